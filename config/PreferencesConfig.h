#pragma once
// A preferences accessor that puts one fixed prefix in front of every key; remote values
// keep their stored copies through it.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace engine {
class Prefs;
}

// A boxed remote value: a flag, a whole number or a text.
using RemoteValue = std::variant<bool, int, std::string>;

class PreferencesConfig {
public:
    PreferencesConfig(engine::Prefs& prefs, std::string prefix);

    const std::string& Prefix() const { return _prefix; }
    bool HasKey(const std::string& key) const;
    // Whether the whole number under prefix+key equals 1; def when absent.
    bool GetBool(const std::string& key, bool def) const;
    void SetBool(const std::string& key, bool value);
    // def when absent or not a whole number.
    int64_t GetInt(const std::string& key, int64_t def) const;
    void SetInt(const std::string& key, int64_t value);
    // def when absent or not a text.
    std::string GetString(const std::string& key, const std::string& def) const;
    void SetString(const std::string& key, const std::string& value);
    // Stores a whole number with SetInt and a text with SetString; nothing for an absent
    // value, and flags are skipped too.
    void SetObject(const std::string& key, const std::optional<RemoteValue>& value);

private:
    engine::Prefs& _prefs;
    std::string _prefix;
};
