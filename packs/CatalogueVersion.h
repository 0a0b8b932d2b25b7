#pragma once
// A catalogue version in dotted form: two to four non-negative whole numbers separated by
// dots ("1.5", "1.10.0", "2.0.1.7"). Versions compare component by component as numbers, so
// "1.5" is below "1.10"; where one version has fewer components and the others are equal,
// the shorter one is the lower ("1.0" < "1.0.0").
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CatalogueVersion {
public:
    // nullopt for anything else: empty parts, signs, spaces, letters, more than four parts,
    // a part beyond 32 bits.
    static std::optional<CatalogueVersion> Parse(std::string_view text);

    const std::vector<int>& Components() const { return _components; }
    std::string ToString() const;

    std::strong_ordering operator<=>(const CatalogueVersion& other) const;
    bool operator==(const CatalogueVersion& other) const = default;

private:
    std::vector<int> _components;
};
