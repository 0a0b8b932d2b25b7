#pragma once
// Single instance of a plain object: the first access to Instance() creates it through T's
// non-public parameterless constructor (T befriends Singleton<T>); later accesses return it.
// Every instance made this way is destroyed by Singletons::DestroyAll(), which the start-up
// calls when the game (or a test's game) shuts down, so no instance outlives its run.
//
//   class LanguageTable : public Singleton<LanguageTable> {
//       friend class Singleton<LanguageTable>;
//       LanguageTable() = default;
//   };
#include <functional>
#include <memory>

class Singletons {
public:
    // Destroys every instance, newest first.
    static void DestroyAll();
    // Registers the destruction of one instance (Singleton<T> does this).
    static void Register(std::function<void()> destroy);
};

template <typename T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) {
            _instance.reset(new T());
            Singletons::Register([] { _instance.reset(); });
        }
        return *_instance;
    }
    static bool HasInstance() { return _instance != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::unique_ptr<T> _instance;
};
