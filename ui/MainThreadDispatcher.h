#pragma once
// The queue through which code running on another thread (an SDK's callback, a worker) hands
// work to the main thread. Enqueue is safe from any thread; the actions run on the main
// thread, in the order queued, at the start of the next frame. It is a scene singleton that
// survives scene changes, over the engine's own queue.
//
// Instance() may be called from any thread once the start-up has created the dispatcher; it
// never creates one from a worker thread.
#include <atomic>
#include <functional>
#include <memory>

#include "ui/SceneSingleton.h"

namespace engine {
class MainThreadDispatcher;
}

class MainThreadDispatcher : public SceneSingleton<MainThreadDispatcher> {
public:
    // Over the running engine's queue.
    MainThreadDispatcher();
    explicit MainThreadDispatcher(engine::MainThreadDispatcher& queue);
    ~MainThreadDispatcher() override;

    // Any thread. An action queued after the dispatcher is gone is dropped.
    void Enqueue(std::function<void()> action);

    // Any thread: the created dispatcher, or null before the start-up made one (or after it
    // went away).
    static MainThreadDispatcher* Current() { return _current.load(); }

    // A sink that may outlive the dispatcher: it forwards while the dispatcher lives and drops
    // afterwards. Handy for SDK callbacks that may come late.
    std::function<void(std::function<void()>)> Poster() const;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    static inline std::atomic<MainThreadDispatcher*> _current{nullptr};
};
