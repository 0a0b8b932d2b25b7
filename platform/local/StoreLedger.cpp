/*
 * Holds the purchases in a vector and mirrors them to a JSON file. The constructor loads the file,
 * and afterwards each change is made under the mutex and saved before the call returns. Load and
 * Save take no lock themselves: Load runs only during construction, and Save is called with the
 * mutex already held, where locking again would deadlock.
 */
#include "platform/local/StoreLedger.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace {
// On an unknown word the state is left untouched and the caller gets false.
bool ParseState(const std::string& text, StoreLedger::State& state) {
    if (text == "pending") state = StoreLedger::State::Pending;
    else if (text == "delivered") state = StoreLedger::State::Delivered;
    else if (text == "finished") state = StoreLedger::State::Finished;
    else return false;
    return true;
}
} // namespace

StoreLedger::StoreLedger(std::string path) : _path(std::move(path)) {
    Load();
    // A stamp read from the file is kept, so ids go on under the same prefix. A new one is made
    // only when Load found none.
    if (_stamp.empty())
        _stamp = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
}

const char* StoreLedger::StateName(State state) {
    switch (state) {
    case State::Pending: return "pending";
    case State::Delivered: return "delivered";
    case State::Finished: return "finished";
    }
    return "finished";
}

void StoreLedger::Load() {
    if (_path.empty()) return;
    auto text = engine::Files::ReadFile(_path);
    if (!text) return;
    std::string error;
    auto json = engine::ParseJson(*text, &error);
    const engine::Json* list = json && json->is_object() ? engine::FindMember(*json, "purchases") : nullptr;
    if (!list || !list->is_array()) {
        engine::Log::Write("LocalStore", "ledger unreadable, set aside as " + _path + ".corrupt: " +
                                             (error.empty() ? std::string("no purchase list") : error));
        std::error_code ec;
        // The error_code overload keeps a failed rename from throwing out of the constructor.
        std::filesystem::rename(_path, _path + ".corrupt", ec);
        return;
    }
    // The counter never starts below 1: a stored 0 or -5 becomes 1.
    _next = std::max<long long>(1, engine::GetInt(*json, "next", 1));
    _stamp = engine::GetString(*json, "stamp");
    for (const auto& item : *list) {
        Entry e{engine::GetString(item, "transaction"), engine::GetString(item, "product"), State::Finished};
        // The Finished given above is only a placeholder; ParseState overwrites it or the entry is
        // skipped.
        if (e.TransactionId.empty() || e.ProductId.empty() || !ParseState(engine::GetString(item, "state"), e.EntryState)) {
            engine::Log::Write("LocalStore", "ledger entry skipped: it lacks a transaction, a product or a state");
            continue;
        }
        _entries.push_back(std::move(e));
    }
}

void StoreLedger::Save() const {
    if (_path.empty()) return;
    engine::Json json = engine::Json::object();
    json["stamp"] = _stamp;
    json["next"] = _next;
    json["purchases"] = engine::Json::array();
    for (const Entry& e : _entries)
        json["purchases"].push_back(
            {{"transaction", e.TransactionId}, {"product", e.ProductId}, {"state", StateName(e.EntryState)}});
    if (!engine::Files::WriteFileAtomic(_path, engine::DumpJson(json)))
        engine::Log::Write("LocalStore", "cannot write the ledger " + _path);
}

// With stamp 1700000000000 and counter 7 the id is "local-1700000000000-7". The counter is saved
// as 8 together with the entry, so a restart does not hand out 7 again.
std::string StoreLedger::Add(const std::string& productId, State state) {
    std::lock_guard lock(_mutex);
    // The ledger's birth stamp keeps ids unique even when a lost ledger is started afresh,
    // so a new purchase never looks like one the game has already credited.
    std::string id = "local-" + _stamp + "-" + std::to_string(_next++);
    _entries.push_back({id, productId, state});
    Save();
    return id;
}

bool StoreLedger::Finish(const std::string& transactionId) {
    std::lock_guard lock(_mutex);
    for (Entry& e : _entries) {
        if (e.TransactionId != transactionId) continue;
        // Finishing twice changes nothing and writes nothing.
        if (e.EntryState == State::Finished) return false;
        e.EntryState = State::Finished;
        Save();
        return true;
    }
    return false;
}

std::vector<StoreLedger::Entry> StoreLedger::TakeUnfinished() {
    std::lock_guard lock(_mutex);
    std::vector<Entry> out;
    bool changed = false;
    // A pending entry becomes delivered and then passes the second test too, so it is returned in
    // this same call. Delivered entries come back on every call until Finish marks them.
    for (Entry& e : _entries) {
        if (e.EntryState == State::Pending) {
            e.EntryState = State::Delivered;
            changed = true;
        }
        if (e.EntryState == State::Delivered) out.push_back(e);
    }
    if (changed) Save();
    return out;
}

std::vector<StoreLedger::Entry> StoreLedger::Entries() const {
    std::lock_guard lock(_mutex);
    // The copy is made while the lock is held, so the caller can walk it freely.
    return _entries;
}
