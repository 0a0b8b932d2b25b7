#pragma once
// The platform key-value preferences store, kept in one SQLite database file.
//
// One key space: a key holds one value, an integer, a float or a string. Setting a value of
// another type replaces the old one, and a getter of the wrong type returns its default
// (GetInt on a key that holds a string returns def). Every write is committed at once; a write
// that would change nothing is skipped. All values are mirrored in memory when the store is
// opened, so reads never touch the disk; the mirror assumes this object is the only writer of
// its file. Not thread-safe: use one store from the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Opens (or creates) the store at path. Returns nullptr and a readable reason in *error
    // when the database is locked by another connection (the caller may retry) or cannot be
    // opened. A file that is not a database, or a corrupt one, is moved aside to
    // path + ".corrupt" (logged) and a fresh store is started in its place.
    static std::unique_ptr<Prefs> Open(const std::string& path, std::string* error = nullptr);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Reads look keys up without copying them, so a read of a stored number or flag never
    // allocates.
    int64_t GetInt(std::string_view key, int64_t def = 0) const;
    double GetFloat(std::string_view key, double def = 0.0) const;
    std::string GetString(std::string_view key, const std::string& def = {}) const;
    // The stored text of key without a copy, or null when key holds no text; valid until the
    // next write to this store.
    const std::string* FindString(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // Each returns false when the write failed (logged; the stored value is unchanged, and so
    // is what the getters return). A skipped no-op write counts as success.
    bool SetInt(const std::string& key, int64_t value);
    bool SetFloat(const std::string& key, double value); // NaN is refused
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Runs writes as one transaction: every write it makes reaches the file, or none does
    // (writes returned false, a write failed, or the commit failed), so a kill in between
    // never leaves half of them. On failure the values the getters return are those from
    // before. Nested calls join the outer transaction.
    bool WriteTogether(const std::function<bool()>& writes);

    const std::string& Path() const;
    // How many writes reached the database since Open (skipped no-op writes do not count).
    int64_t WriteCount() const;

    // Test hook: holds the database lock as another process in the middle of a write would,
    // until EndHoldLockForTest. Other stores then fail to write; with blockReaders they also
    // fail to open, and that needs this store to be the only one open on the file.
    bool BeginHoldLockForTest(bool blockReaders = true);
    void EndHoldLockForTest();

private:
    struct Impl;
    explicit Prefs(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
