/*
 * Forwards actions to the engine's queue through a small shared block that holds the queue pointer
 * and its mutex. Posters keep that block alive, so a late call finds a null queue instead of a
 * destroyed dispatcher.
 */
#include "ui/MainThreadDispatcher.h"

#include <mutex>

#include "engine/MainThreadDispatcher.h"
#include "engine/Runtime.h"

struct MainThreadDispatcher::Shared {
    std::mutex Mutex;
    engine::MainThreadDispatcher* Queue = nullptr; // null once the dispatcher is gone
};

MainThreadDispatcher::MainThreadDispatcher() : MainThreadDispatcher(engine::Runtime::Current()->Dispatcher()) {}

MainThreadDispatcher::MainThreadDispatcher(engine::MainThreadDispatcher& queue) : _shared(std::make_shared<Shared>()) {
    _shared->Queue = &queue;
    MainThreadDispatcher* expected = nullptr;
    // The first dispatcher made stays current; a later one leaves it in place.
    _current.compare_exchange_strong(expected, this);
}

MainThreadDispatcher::~MainThreadDispatcher() {
    {
        // Waits for a forward in progress, so no thread uses the queue through this block once the
        // destructor has passed here.
        std::lock_guard<std::mutex> lock(_shared->Mutex);
        _shared->Queue = nullptr;
    }
    MainThreadDispatcher* self = this;
    // Clears the pointer only if it is this dispatcher, so destroying a second one leaves the
    // first current.
    _current.compare_exchange_strong(self, nullptr);
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(_shared->Mutex);
    if (_shared->Queue && action) _shared->Queue->Enqueue(std::move(action));
}

std::function<void(std::function<void()>)> MainThreadDispatcher::Poster() const {
    // The lambda captures the block, not this.
    std::shared_ptr<Shared> shared = _shared;
    return [shared](std::function<void()> action) {
        std::lock_guard<std::mutex> lock(shared->Mutex);
        if (shared->Queue && action) shared->Queue->Enqueue(std::move(action));
    };
}
