#pragma once
// Parameterless (or typed) callback lists. Listeners are called in subscription order; a
// Subscription unsubscribes when it is destroyed, so a destroyed listener is never called.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : _cancel(std::move(other._cancel)) { other._cancel = nullptr; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _cancel = std::move(other._cancel);
            other._cancel = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
        if (_cancel) {
            auto cancel = std::move(_cancel);
            _cancel = nullptr;
            cancel();
        }
    }

private:
    std::function<void()> _cancel;
};

// A list of subscriptions owned together (a component's listeners).
class Subscriptions {
public:
    void Add(Subscription s) { _items.push_back(std::move(s)); }
    Subscriptions& operator+=(Subscription s) { Add(std::move(s)); return *this; }
    void Clear() { _items.clear(); }

private:
    std::vector<Subscription> _items;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribe; keep the returned Subscription alive as long as the listener lives.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto id = ++_state->nextId;
        _state->handlers.push_back({id, std::move(handler)});
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                auto& h = s->handlers;
                auto it = std::find_if(h.begin(), h.end(), [id](const Entry& e) { return e.id == id; });
                if (it != h.end()) it->handler = nullptr; // removed lazily so Invoke stays valid
                s->dirty = true;
            }
        });
    }

    // Subscribe for the owner's whole life (the owner outlives the event or never dies).
    void SubscribeForever(Handler handler) {
        auto id = ++_state->nextId;
        _state->handlers.push_back({id, std::move(handler)});
    }

    void Invoke(Args... args) {
        auto state = _state; // keep alive if a handler destroys the owner of this event
        ++state->depth;
        const size_t count = state->handlers.size(); // listeners added during the call wait
        for (size_t i = 0; i < count && i < state->handlers.size(); ++i) {
            auto handler = state->handlers[i].handler; // copy: the handler may unsubscribe itself
            if (handler) handler(args...);
        }
        if (--state->depth == 0 && state->dirty) {
            auto& h = state->handlers;
            h.erase(std::remove_if(h.begin(), h.end(), [](const Entry& e) { return !e.handler; }), h.end());
            state->dirty = false;
        }
    }

    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(_state->handlers.begin(), _state->handlers.end(),
                                                 [](const Entry& e) { return static_cast<bool>(e.handler); }));
    }

private:
    struct Entry {
        unsigned long long id;
        Handler handler;
    };
    struct State {
        std::vector<Entry> handlers;
        unsigned long long nextId = 0;
        int depth = 0;
        bool dirty = false;
    };
    std::shared_ptr<State> _state;
};

} // namespace engine
