#pragma once
// Keyed state storage: whole records kept in memory under a text key and written to the
// preferences store as JSON text on Save() (the app going to the background or quitting).
// A record is read from the store when first asked for; from then on everyone who asks with
// a creator shares the same object and changes it in place.
//
// A record type T provides
//     void ToJson(engine::Json& out) const;      // its fields by name
//     void FromJson(const engine::Json& in);     // overwrites the fields the text holds
// and may provide the hooks void OnStateSaving() (before writing) and void OnStateLoaded()
// (after reading). JsonFields has readers for the usual field types.
//
// Stored text that does not parse as a JSON object counts as no stored record (logged).
// An empty key or a null record is a programmer error: std::invalid_argument.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/JsonFwd.h"

namespace engine {
class Prefs;
}

namespace storage_detail {
// The record's JSON text (written through write).
std::string Dump(const std::function<void(engine::Json&)>& write);
// Parses text and hands the object to fill; false (logged) when the text is not a JSON
// object or fill throws.
bool Load(const std::string& key, const std::string& text, const std::function<void(const engine::Json&)>& fill);
// The text stored under key ("" when absent or not a text), and its write.
std::string ReadText(const engine::Prefs& prefs, const std::string& key);
void WriteText(engine::Prefs& prefs, const std::string& key, const std::string& text);
// Logs that a record of another type took over a key.
void LogReplaced(const std::string& key);

template <typename T>
void CallSaving(T& state) {
    if constexpr (requires { state.OnStateSaving(); }) state.OnStateSaving();
}
template <typename T>
void CallLoaded(T& state) {
    if constexpr (requires { state.OnStateLoaded(); }) state.OnStateLoaded();
}
} // namespace storage_detail

// One stored record.
class ISaveStateContainer {
public:
    virtual ~ISaveStateContainer() = default;
    virtual const std::string& Key() const = 0;
    virtual const std::type_info& StateType() const = 0;
    // Runs the saving hook, converts the record to JSON text and stores it under its key.
    virtual void Save() = 0;

    template <typename T>
    bool IsForState() const {
        return StateType() == typeid(T);
    }
};

// The container used: the record as JSON text in the preferences store.
template <typename T>
class SaveStatePrefs final : public ISaveStateContainer {
public:
    SaveStatePrefs(engine::Prefs& prefs, std::string key, std::shared_ptr<T> state)
        : _prefs(prefs), _key(std::move(key)), _state(std::move(state)) {
        if (_key.empty()) throw std::invalid_argument("key is empty");
        if (!_state) throw std::invalid_argument("state");
    }
    const std::string& Key() const override { return _key; }
    const std::type_info& StateType() const override { return typeid(T); }
    void Save() override;

    const std::shared_ptr<T>& GetState() const { return _state; }
    void UpdateState(std::shared_ptr<T> state) {
        if (!state) throw std::invalid_argument("state");
        _state = std::move(state);
    }

private:
    engine::Prefs& _prefs;
    std::string _key;
    std::shared_ptr<T> _state;
};

class StorageKey {
public:
    explicit StorageKey(engine::Prefs& prefs) : _prefs(prefs) {}
    StorageKey(const StorageKey&) = delete;
    StorageKey& operator=(const StorageKey&) = delete;

    // The record kept under key when it is a T; else the stored record (read into a new T,
    // OnStateLoaded run); else what stateCreator makes (if given). Null when there is still
    // none (nothing is kept then). The record found or made is kept under key, replacing any
    // container of another type.
    template <typename T>
    std::shared_ptr<T> GetState(const std::string& key, const std::function<std::shared_ptr<T>()>& stateCreator);

    // Always reads the store: the stored text (when readable) overwrites the fields it holds
    // in state, the others keep their given values; then state is kept under key.
    template <typename T>
    std::shared_ptr<T> GetState(const std::string& key, std::shared_ptr<T> state);

    // Keeps state under key (written at the next Save()); a record of another type kept
    // under the key is replaced (logged).
    template <typename T>
    void SaveState(const std::string& key, std::shared_ptr<T> state);

    // Writes every kept record.
    void Save();

    // The text stored under key ("" when absent or not a text).
    std::string ReadText(const std::string& key) const { return storage_detail::ReadText(_prefs, key); }
    size_t Count() const { return _containers.size(); }

private:
    template <typename T>
    std::shared_ptr<T> Load(const std::string& key);
    template <typename T>
    void Keep(const std::string& key, std::shared_ptr<T> state);

    engine::Prefs& _prefs;
    std::map<std::string, std::unique_ptr<ISaveStateContainer>> _containers;
};

// --- template bodies -----------------------------------------------------------------------

template <typename T>
void SaveStatePrefs<T>::Save() {
    storage_detail::CallSaving(*_state);
    const std::string text = storage_detail::Dump([this](engine::Json& out) { _state->ToJson(out); });
    storage_detail::WriteText(_prefs, _key, text);
}

template <typename T>
std::shared_ptr<T> StorageKey::Load(const std::string& key) {
    if (key.empty()) throw std::invalid_argument("key");
    const std::string text = ReadText(key);
    if (text.empty()) return nullptr;
    auto state = std::make_shared<T>();
    if (!storage_detail::Load(key, text, [&](const engine::Json& in) { state->FromJson(in); })) return nullptr;
    storage_detail::CallLoaded(*state);
    return state;
}

template <typename T>
void StorageKey::Keep(const std::string& key, std::shared_ptr<T> state) {
    _containers[key] = std::make_unique<SaveStatePrefs<T>>(_prefs, key, std::move(state));
}

template <typename T>
std::shared_ptr<T> StorageKey::GetState(const std::string& key,
                                        const std::function<std::shared_ptr<T>()>& stateCreator) {
    auto it = _containers.find(key);
    if (it != _containers.end() && it->second->template IsForState<T>())
        return static_cast<SaveStatePrefs<T>&>(*it->second).GetState();
    std::shared_ptr<T> state = Load<T>(key);
    if (!state && stateCreator) state = stateCreator();
    if (!state) return nullptr;
    Keep(key, state);
    return state;
}

template <typename T>
std::shared_ptr<T> StorageKey::GetState(const std::string& key, std::shared_ptr<T> state) {
    if (!state) throw std::invalid_argument("state");
    if (key.empty()) throw std::invalid_argument("key");
    const std::string text = ReadText(key);
    if (!text.empty() && storage_detail::Load(key, text, [&](const engine::Json& in) { state->FromJson(in); }))
        storage_detail::CallLoaded(*state);
    Keep(key, state);
    return state;
}

template <typename T>
void StorageKey::SaveState(const std::string& key, std::shared_ptr<T> state) {
    if (!state) throw std::invalid_argument("state");
    auto it = _containers.find(key);
    if (it != _containers.end() && it->second->template IsForState<T>()) {
        static_cast<SaveStatePrefs<T>&>(*it->second).UpdateState(std::move(state));
        return;
    }
    if (it != _containers.end()) storage_detail::LogReplaced(key);
    Keep(key, std::move(state));
}
