#pragma once
// The local store's own record of purchases, kept in a JSON file beside the game's data so
// that what the store delivered survives the game going down: a purchase is written as
// delivered before the game hears of it, and only FinishTransaction marks it finished.
// Unfinished ones (delivered or pending) are what the store hands over again at the next
// start. Every change is written at once, atomically; an unreadable file is set aside and
// the ledger starts empty.
#include <mutex>
#include <string>
#include <vector>

class StoreLedger {
public:
    enum class State { Pending, Delivered, Finished };
    struct Entry {
        std::string TransactionId;
        std::string ProductId;
        State EntryState = State::Delivered;
    };

    static constexpr const char* FileName = "store-ledger.json";

    // An empty path keeps the ledger in memory only.
    explicit StoreLedger(std::string path);

    // Records a new purchase in the given state and returns its transaction id.
    std::string Add(const std::string& productId, State state);
    // Marks the transaction finished; false when it is unknown or already finished.
    bool Finish(const std::string& transactionId);
    // Turns every pending entry into a delivered one and returns all unfinished entries.
    std::vector<Entry> TakeUnfinished();
    std::vector<Entry> Entries() const;

    static const char* StateName(State state);

private:
    void Load();
    void Save() const;

    std::string _path;
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    long long _next = 1;
    std::string _stamp; // when the ledger was started
};
