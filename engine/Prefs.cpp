/*
 * Keeps typed key-value preferences in an SQLite table with a full copy in memory. Open loads
 * every usable row into the map, and reads are answered from the map alone. A write goes to the
 * database first and changes the map only when that succeeds, so the two stay in step.
 * WriteTogether wraps several writes in one transaction and puts back a saved copy of the map if
 * it is rolled back.
 */
#include "engine/Prefs.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <variant>

namespace engine {
namespace {

constexpr const char* Tag = "Prefs";
// A statement that meets another connection's lock can block the caller for about this long before
// SQLite reports busy.
constexpr int BusyTimeoutMs = 200;

// The value column has no declared type, so SQLite keeps each value in the storage class it
// was bound with (INTEGER, REAL or TEXT): that is the type of the key.
constexpr const char* CreateSql =
    "CREATE TABLE IF NOT EXISTS prefs (name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* LoadSql = "SELECT name, value FROM prefs";
constexpr const char* UpsertSql = "INSERT OR REPLACE INTO prefs (name, value) VALUES (?1, ?2)";
constexpr const char* DeleteSql = "DELETE FROM prefs WHERE name = ?1";
constexpr const char* DeleteAllSql = "DELETE FROM prefs";

using Value = std::variant<int64_t, double, std::string>;

// Only Corrupt makes Open move the file aside; Locked and Failed leave it where it is.
enum class OpenResult { Ok, Locked, Corrupt, Failed };

// SQLite's extended codes carry the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
OpenResult Classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK: return OpenResult::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return OpenResult::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return OpenResult::Corrupt;
    default: return OpenResult::Failed;
    }
}

bool SameValue(const Value& a, const Value& b) {
    // The type is part of the value: the integer 1 and the float 1.0 differ, so changing a key's
    // type is written out.
    if (a.index() != b.index()) return false;
    if (const auto* d = std::get_if<double>(&a)) {
        // Bitwise, so that 0.0 and -0.0 count as different values.
        const double other = std::get<double>(b);
        return std::memcmp(d, &other, sizeof(double)) == 0;
    }
    return a == b;
}

// Owns one prepared statement. Finalizing null does nothing, so Reset can be called again by the
// destructor after Close.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    void Reset() {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    ~Statement() { Reset(); }
};

// Leaving the exclusive locking mode releases the lock at the end of the next access.
void EndExclusiveMode(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
}

} // namespace

struct Prefs::Impl {
    std::string path;
    sqlite3* db = nullptr;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    // Looked up by std::string_view as well as by std::string, so a read copies no key.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values;
    bool inTransaction = false;
    bool failedInTransaction = false; // a write inside the open transaction failed
    int64_t writeCount = 0;
    bool holdingLock = false;
    bool lockBlocksReaders = false;

    ~Impl() { Close(); }

    // Leaves the object ready for another TryOpen, which Open relies on after moving a corrupt
    // file. Clearing the map drops rows from a load that broke off halfway. When Load fails, its
    // own statement is still alive here; sqlite3_close_v2 accepts that and finishes closing once
    // the statement is finalized.
    void Close() {
        upsert.Reset();
        remove.Reset();
        removeAll.Reset();
        if (db) sqlite3_close_v2(db); // closes once the last statement is finalized
        db = nullptr;
        values.clear();
    }

    // The message must be read before Close, because it belongs to the connection. The result is
    // never Ok, even if rc was, so callers can return it directly as a failure.
    OpenResult Fail(int rc, const char* step, std::string* error) {
        if (error) {
            *error = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        }
        const OpenResult result = Classify(rc);
        Close();
        return result == OpenResult::Ok ? OpenResult::Failed : result;
    }

    OpenResult TryOpen(std::string* error) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "open", error);
        // Set ahead of the statements below so that they can wait for a lock too.
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        // The first statements read the file header: a locked or foreign file shows here.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "journal mode", error);
        // With a write-ahead log this setting may lose the latest commits in a power cut but keeps
        // the database consistent, in exchange for fewer syncs.
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "synchronous", error);
        rc = sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "create table", error);
        // These three statements are prepared once and reused until Close, hence the persistent
        // flag.
        for (auto [sql, target] : {std::pair{UpsertSql, &upsert}, std::pair{DeleteSql, &remove},
                                   std::pair{DeleteAllSql, &removeAll}}) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &target->stmt, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, "prepare", error);
        }
        return Load(error);
    }

    OpenResult Load(std::string* error) {
        Statement load;
        int rc = sqlite3_prepare_v2(db, LoadSql, -1, &load.stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "prepare", error);
        while ((rc = sqlite3_step(load.stmt)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(load.stmt, 0));
            // The text is fetched before its length, as fetching may convert the value and change
            // the byte count. Using the length keeps keys with zero bytes inside intact.
            std::string key(name ? name : "", static_cast<size_t>(sqlite3_column_bytes(load.stmt, 0)));
            switch (sqlite3_column_type(load.stmt, 1)) {
            case SQLITE_INTEGER: values[std::move(key)] = int64_t{sqlite3_column_int64(load.stmt, 1)}; break;
            case SQLITE_FLOAT: values[std::move(key)] = sqlite3_column_double(load.stmt, 1); break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // SQLite returns a null pointer for a zero-length blob, which becomes an empty
                // string here.
                const auto* text = static_cast<const char*>(sqlite3_column_blob(load.stmt, 1));
                const auto size = static_cast<size_t>(sqlite3_column_bytes(load.stmt, 1));
                values[std::move(key)] = std::string(text ? text : "", text ? size : 0);
                break;
            }
            default: break; // NULL: never written by us; treated as absent
            }
        }
        // The loop ends on anything but a row; only SQLITE_DONE means the whole table was read.
        if (rc != SQLITE_DONE) return Fail(rc, "load", error);
        return OpenResult::Ok;
    }

    // Runs one prepared write and resets it; the bound parameters must outlive the call only.
    bool Run(sqlite3_stmt* stmt, const std::string& key, const char* what) {
        // Clearing the bindings matters because they point straight into the caller's strings. A
        // failure inside a transaction is also remembered, so WriteTogether can roll back even if
        // its callback ignores the false. writeCount counts successful statements and is not
        // lowered by a rollback.
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            Log::Error(Tag, std::string(what) + " '" + key + "' failed: " + sqlite3_errstr(rc));
            if (inTransaction) failedInTransaction = true;
            return false;
        }
        ++writeCount;
        return true;
    }

    bool Set(const std::string& key, Value value) {
        auto it = values.find(key);
        // An unchanged value succeeds without touching the database: setting a key to 5 twice adds
        // one to WriteCount, not two.
        if (it != values.end() && SameValue(it->second, value)) return true;
        sqlite3_stmt* stmt = upsert.stmt;
        // SQLITE_STATIC makes SQLite use these bytes without copying them, so key and value must
        // stay untouched until Run returns. That is why value is moved into the map only
        // afterwards.
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const auto* i = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(stmt, 2, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            sqlite3_bind_double(stmt, 2, *d);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text64(stmt, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (!Run(stmt, key, "set")) return false;
        // Reached only after the database took the write; on failure the map keeps the old value.
        // The iterator is still valid because nothing has changed the map since the lookup.
        if (it != values.end()) {
            it->second = std::move(value);
        } else {
            values.emplace(key, std::move(value));
        }
        return true;
    }

    template <typename T>
    const T* Find(std::string_view key) const {
        // A key stored with another type gives null just like a missing one, so GetInt on a key
        // holding 2.5 returns the default.
        auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

Prefs::Prefs(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
Prefs::~Prefs() = default;

std::unique_ptr<Prefs> Prefs::Open(const std::string& path, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    std::string reason;
    OpenResult result = impl->TryOpen(&reason);
    if (result == OpenResult::Corrupt) {
        // A player cannot repair a database: keep the old file for inspection, start afresh.
        std::error_code ec;
        // TryOpen has already closed its connection on failure, so the file is no longer held open
        // by this object when it is renamed.
        std::filesystem::rename(path, path + ".corrupt", ec);
        if (ec) {
            Log::Error(Tag, "'" + path + "' is unreadable (" + reason + ") and cannot be moved aside: " + ec.message());
            if (error) *error = "preferences are unreadable and cannot be moved aside: " + ec.message();
            return nullptr;
        }
        // The journal files belong to the old database and must not be applied to the new one.
        std::filesystem::rename(path + "-wal", path + ".corrupt-wal", ec);
        // Errors from these two steps are ignored, as either file may not exist. The -shm file is
        // only an index that SQLite rebuilds.
        std::filesystem::remove(path + "-shm", ec);
        Log::Error(Tag, "'" + path + "' is unreadable (" + reason + "); moved aside to '" + path +
                            ".corrupt', starting with empty preferences");
        // Tried once more only; a second failure of any kind is reported below and returns null.
        result = impl->TryOpen(&reason);
    }
    if (result != OpenResult::Ok) {
        if (result == OpenResult::Locked) reason = "preferences database is locked (" + reason + ")";
        Log::Error(Tag, "cannot open '" + path + "': " + reason);
        if (error) *error = reason;
        return nullptr;
    }
    return std::unique_ptr<Prefs>(new Prefs(std::move(impl)));
}

int64_t Prefs::GetInt(std::string_view key, int64_t def) const {
    const auto* v = _impl->Find<int64_t>(key);
    return v ? *v : def;
}

double Prefs::GetFloat(std::string_view key, double def) const {
    const auto* v = _impl->Find<double>(key);
    return v ? *v : def;
}

std::string Prefs::GetString(std::string_view key, const std::string& def) const {
    const auto* v = _impl->Find<std::string>(key);
    return v ? *v : def;
}

// The pointer leads into the map: a later SetString on the key changes the string under it, and
// deleting the key or rolling back a transaction can leave it dangling.
const std::string* Prefs::FindString(std::string_view key) const { return _impl->Find<std::string>(key); }

bool Prefs::HasKey(std::string_view key) const { return _impl->values.find(key) != _impl->values.end(); }

bool Prefs::SetInt(const std::string& key, int64_t value) { return _impl->Set(key, value); }

bool Prefs::SetFloat(const std::string& key, double value) {
    if (std::isnan(value)) { // SQLite would store NaN as NULL
        Log::Error(Tag, "set '" + key + "' refused: NaN cannot be stored");
        return false;
    }
    return _impl->Set(key, value);
}

bool Prefs::SetString(const std::string& key, const std::string& value) { return _impl->Set(key, value); }

// Deleting a missing key counts as success and writes nothing. As in Set, the map changes only
// after the database has.
bool Prefs::DeleteKey(const std::string& key) {
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return true;
    sqlite3_bind_text64(_impl->remove.stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (!_impl->Run(_impl->remove.stmt, key, "delete")) return false;
    _impl->values.erase(it);
    return true;
}

bool Prefs::DeleteAll() {
    if (_impl->values.empty()) return true;
    // The "*" only fills the key's place in the log message; the statement has no parameters.
    if (!_impl->Run(_impl->removeAll.stmt, "*", "delete")) return false;
    _impl->values.clear();
    return true;
}

// Makes the writes done in the callback succeed or fail as one. A nested call joins the outer
// transaction: a failed write in it still cancels everything, but merely returning false does so
// only if the outer callback passes that on.
bool Prefs::WriteTogether(const std::function<bool()>& writes) {
    if (!writes) return true;
    if (_impl->inTransaction) return writes();
    sqlite3* db = _impl->db;
    // IMMEDIATE takes the write lock at the start, so a busy database is reported before the
    // callback has run rather than halfway through its writes.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error(Tag, std::string("cannot start a transaction: ") + sqlite3_errmsg(db));
        return false;
    }
    // Copies the whole map, so the cost grows with the number of stored preferences, not with the
    // number of writes.
    auto before = _impl->values;
    _impl->inTransaction = true;
    _impl->failedInTransaction = false;
    bool ok = false;
    try {
        ok = writes();
    } catch (...) {
        // The transaction must be ended and the map restored before the exception travels on, or
        // later writes would land in a transaction still open.
        _impl->inTransaction = false;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        _impl->values = std::move(before);
        throw;
    }
    _impl->inTransaction = false;
    // If A is written, B fails and the callback still returns true, ok becomes false here: A is
    // rolled back and the map returns to its earlier copy.
    ok = ok && !_impl->failedInTransaction; // a write that failed takes the others back with it
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (ok) Log::Error(Tag, std::string("transaction not committed: ") + sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    _impl->values = std::move(before);
    return false;
}

const std::string& Prefs::Path() const { return _impl->path; }
int64_t Prefs::WriteCount() const { return _impl->writeCount; }

// Opens a transaction on this object's own connection and leaves it open, so other connections run
// into the lock. Until EndHoldLockForTest, a Set here joins that transaction, while WriteTogether
// fails because SQLite does not nest BEGIN.
bool Prefs::BeginHoldLockForTest(bool blockReaders) {
    if (_impl->holdingLock) return false;
    sqlite3* db = _impl->db;
    // In WAL mode a write transaction stops other writers only; the exclusive locking mode
    // stops readers too, and can only be had while no other connection is open.
    if (blockReaders && sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    if (sqlite3_exec(db, blockReaders ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        // The locking mode was already changed above, so it has to be put back when the
        // transaction cannot start.
        if (blockReaders) EndExclusiveMode(db);
        return false;
    }
    _impl->holdingLock = true;
    _impl->lockBlocksReaders = blockReaders;
    return true;
}

void Prefs::EndHoldLockForTest() {
    if (!_impl->holdingLock) return;
    // The transaction must end first: the lock can be released by the read in EndExclusiveMode
    // only once no transaction is holding it.
    sqlite3_exec(_impl->db, "COMMIT", nullptr, nullptr, nullptr);
    if (_impl->lockBlocksReaders) EndExclusiveMode(_impl->db);
    _impl->holdingLock = false;
}

} // namespace engine
