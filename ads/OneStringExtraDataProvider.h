#pragma once
// The custom data sent with every full-screen show: key/value pairs in the order they were
// first set, written as "k:v;k:v".
#include <string>
#include <utility>
#include <vector>

class OneStringExtraDataProvider {
public:
    explicit OneStringExtraDataProvider(std::string keyValueSeparator = ":", std::string pairSeparator = ";")
        : _kv(std::move(keyValueSeparator)), _pair(std::move(pairSeparator)) {}

    // Stores the pair (a key already holding the value changes nothing) and rebuilds the text.
    void SetExtraData(const std::string& key, const std::string& value);
    const std::string& GetExtraData() const { return _text; }

private:
    std::string _kv, _pair;
    std::vector<std::pair<std::string, std::string>> _data;
    std::string _text;
};
