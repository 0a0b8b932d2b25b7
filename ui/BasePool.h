#pragma once
// A pool of reusable scene objects. When the pool is made it creates defaultCount objects from
// its template and keeps them, inactive, under its parent element. Pop() hands out the top
// idle object (or a new one when none is idle) and activates it; Push() deactivates an object
// and keeps it for the next Pop(). Concrete pools say how an object is parented and
// (de)activated by overriding OnPop / OnPush.
//
// T is the object's component; the template builds one object under the given parent and
// returns that component.
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Node.h"

template <typename T>
class BasePool {
public:
    using Template = std::function<T&(engine::Node& parent)>;

    // A missing template is a programmer error: std::invalid_argument naming "gamePrefab".
    BasePool(Template gamePrefab, engine::Node& parentElement, int defaultCount)
        : _template(std::move(gamePrefab)), _parent(&parentElement), _parentLife(parentElement.Lifetime()) {
        if (!_template) throw std::invalid_argument("gamePrefab");
        _defaultCount = defaultCount;
    }
    virtual ~BasePool() = default;
    BasePool(const BasePool&) = delete;
    BasePool& operator=(const BasePool&) = delete;

    // Creates the starting objects (separate from the constructor so overrides take part).
    void Fill() {
        for (int i = 0; i < _defaultCount; ++i) {
            T& item = Create();
            OnPush(item);
            _stack.push_back(Entry{&item, item.GetNode().Lifetime()});
        }
    }

    T& Pop() {
        while (!_stack.empty()) {
            Entry e = _stack.back();
            _stack.pop_back();
            if (e.Life.expired()) continue; // destroyed from outside meanwhile
            OnPop(*e.Item);
            return *e.Item;
        }
        T& item = Create();
        OnPop(item);
        return item;
    }

    void Push(T& item) {
        if (item.GetNode().IsDestroyed()) return;
        for (const Entry& e : _stack)
            if (e.Item == &item) return; // already idle
        OnPush(item);
        _stack.push_back(Entry{&item, item.GetNode().Lifetime()});
    }

    size_t IdleCount() const {
        size_t n = 0;
        for (const Entry& e : _stack)
            if (!e.Life.expired()) ++n;
        return n;
    }
    size_t CreatedCount() const { return _created; }
    engine::Node& ParentElement() const { return *_parent; }
    bool Contains(const T& item) const {
        for (const Entry& e : _stack)
            if (e.Item == &item && !e.Life.expired()) return true;
        return false;
    }

protected:
    // Default: an object waits inactive under the pool's element and is handed out active
    // where it is; the taker reparents it.
    virtual void OnPop(T& item) { item.GetNode().SetActive(true); }
    virtual void OnPush(T& item) {
        item.GetNode().SetActive(false);
        if (!_parentLife.expired() && item.GetNode().Parent() != _parent) item.GetNode().SetParent(*_parent);
    }
    virtual void OnCreate(T&) {}

    T& Create() {
        T& item = _template(*_parent);
        ++_created;
        OnCreate(item);
        return item;
    }

private:
    struct Entry {
        T* Item;
        std::weak_ptr<void> Life;
    };
    Template _template;
    engine::Node* _parent;
    std::weak_ptr<void> _parentLife;
    int _defaultCount = 0;
    std::vector<Entry> _stack;
    size_t _created = 0;
};
