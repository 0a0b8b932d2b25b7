/*
 * Forwards typed reads and writes to the shared preferences with the prefix put before the key, so
 * that equal names under different prefixes do not collide. Flags are kept as the whole numbers 1
 * and 0.
 */
#include "config/PreferencesConfig.h"

#include "engine/Prefs.h"

PreferencesConfig::PreferencesConfig(engine::Prefs& prefs, std::string prefix) : _prefs(prefs), _prefix(std::move(prefix)) {}

bool PreferencesConfig::HasKey(const std::string& key) const { return _prefs.HasKey(_prefix + key); }

bool PreferencesConfig::GetBool(const std::string& key, bool def) const {
    // Absence is tested separately so that def applies only to a missing key. A key that is
    // present but holds 2, or something other than a number, reads as false.
    if (!HasKey(key)) return def;
    return _prefs.GetInt(_prefix + key, 0) == 1;
}

void PreferencesConfig::SetBool(const std::string& key, bool value) { _prefs.SetInt(_prefix + key, value ? 1 : 0); }

int64_t PreferencesConfig::GetInt(const std::string& key, int64_t def) const { return _prefs.GetInt(_prefix + key, def); }

void PreferencesConfig::SetInt(const std::string& key, int64_t value) { _prefs.SetInt(_prefix + key, value); }

std::string PreferencesConfig::GetString(const std::string& key, const std::string& def) const {
    return _prefs.GetString(_prefix + key, def);
}

void PreferencesConfig::SetString(const std::string& key, const std::string& value) {
    _prefs.SetString(_prefix + key, value);
}

void PreferencesConfig::SetObject(const std::string& key, const std::optional<RemoteValue>& value) {
    if (!value) return;
    if (const int* n = std::get_if<int>(&*value)) SetInt(key, *n);
    else if (const std::string* s = std::get_if<std::string>(&*value)) SetString(key, *s);
    // flags are not stored
}
