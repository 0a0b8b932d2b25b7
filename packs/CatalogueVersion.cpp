/*
 * Turns dotted text into a list of numbers, back into text, and orders two such lists.
 */
#include "packs/CatalogueVersion.h"

#include <algorithm>
#include <climits>

// Cuts the text at each dot and checks every piece before adding it. A trailing dot, as in "1.",
// leaves an empty last piece and is refused.
std::optional<CatalogueVersion> CatalogueVersion::Parse(std::string_view text) {
    CatalogueVersion version;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Ten characters at most keep value far inside long long, so the INT_MAX test below can be
        // made after the loop: "2147483648" is read whole and then refused.
        if (part.empty() || part.size() > 10) return std::nullopt;
        long long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value > INT_MAX) return std::nullopt;
        version._components.push_back(static_cast<int>(value));
        if (version._components.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (version._components.size() < 2) return std::nullopt;
    return version;
}

std::string CatalogueVersion::ToString() const {
    std::string text;
    for (size_t i = 0; i < _components.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(_components[i]);
    }
    return text;
}

// For "1.5" and "1.10" the first parts tie and 5 < 10 decides.
std::strong_ordering CatalogueVersion::operator<=>(const CatalogueVersion& other) const {
    const size_t n = std::min(_components.size(), other._components.size());
    for (size_t i = 0; i < n; ++i)
        if (auto c = _components[i] <=> other._components[i]; c != 0) return c;
    return _components.size() <=> other._components.size();
}
