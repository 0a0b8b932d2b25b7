/*
 * Keeps the pairs in a list and rebuilds the joined text only when a pair changes.
 */
#include "ads/OneStringExtraDataProvider.h"

void OneStringExtraDataProvider::SetExtraData(const std::string& key, const std::string& value) {
    bool found = false;
    for (auto& [k, v] : _data) {
        if (k != key) continue;
        if (v == value) return;
        // Replaced in place, so the key keeps its position.
        v = value;
        found = true;
    }
    if (!found) _data.emplace_back(key, value);
    _text.clear();
    for (const auto& [k, v] : _data) {
        if (!_text.empty()) _text += _pair;
        _text += k + _kv + v;
    }
}
