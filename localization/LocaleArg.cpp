/*
 * Turns an argument into text that is the same in each interface language.
 */
#include "localization/LocaleArg.h"

#include <charconv>
#include <cmath>

std::string LocaleArg::InvariantText() const {
    switch (_kind) {
    case Kind::Integer:
        return std::to_string(_integer);
    case Kind::Real: {
        // NaN and the infinities get fixed words here, so to_chars sees only finite, non-zero
        // values.
        if (std::isnan(_real)) return "NaN";
        if (std::isinf(_real)) return _real < 0 ? "-Infinity" : "Infinity";
        if (_real == 0) return "0"; // also -0.0
        char buffer[64];
        // Float precision matters: 0.1f prints "0.1", but widened to double it would print
        // "0.10000000149011612".
        auto result = _single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(_real))
                              : std::to_chars(buffer, buffer + sizeof buffer, _real);
        return std::string(buffer, result.ptr);
    }
    case Kind::Text:
        break;
    }
    return _text;
}
