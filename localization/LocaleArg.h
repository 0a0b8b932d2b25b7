#pragma once
// One argument of a localized format: a whole number, a decimal or a text. Numbers keep
// their type so that "{0:N0}" and "{0:D2}" can format them and case tags can pick a form.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class LocaleArg {
public:
    enum class Kind { Integer, Real, Text };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    LocaleArg(T value) : _kind(Kind::Integer), _integer(static_cast<int64_t>(value)) {}
    LocaleArg(double value) : _kind(Kind::Real), _real(value) {}
    LocaleArg(float value) : _kind(Kind::Real), _real(value), _single(true) {}
    LocaleArg(std::string value) : _kind(Kind::Text), _text(std::move(value)) {}
    LocaleArg(std::string_view value) : _kind(Kind::Text), _text(value) {}
    LocaleArg(const char* value) : _kind(Kind::Text), _text(value ? value : "") {}

    Kind GetKind() const { return _kind; }
    int64_t Integer() const { return _integer; }
    double Real() const { return _real; }
    bool IsSingle() const { return _single; }
    const std::string& Text() const { return _text; }

    // Culture-free text: a whole number in decimal ("-12"), a decimal in its shortest form
    // with a point ("2.5", "3" for 3.0), a text as it is. Case tags test this text.
    std::string InvariantText() const;

private:
    Kind _kind;
    int64_t _integer = 0;
    double _real = 0;
    bool _single = false; // came from a float: printed with float precision
    std::string _text;
};

using LocaleArgs = std::vector<LocaleArg>;
