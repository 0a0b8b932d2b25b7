#pragma once
// Single instance of a scene component. A T registers itself when it is made (the first one
// wins) and unregisters when it is destroyed. Instance() returns it; when there is none it
// looks through the loaded scenes for a T, and when there is none there either it creates a
// node named "(singleton) " + the type's name under the persistent root (which survives scene
// changes) and adds a T to it. T needs a public parameterless constructor for that last case.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Node.h"

namespace scene_singleton_detail {
// The node a new instance goes on; null when no runtime is running.
engine::Node* CreateHolder(const std::string& typeName);
engine::Node* CanvasRoot();
std::string Demangle(const char* mangled);

template <typename T>
T* FindIn(engine::Node& node) {
    if (node.IsDestroyed()) return nullptr;
    if (auto* c = node.GetComponent<T>()) return c;
    for (auto& child : node.Children())
        if (T* found = FindIn<T>(*child)) return found;
    return nullptr;
}
} // namespace scene_singleton_detail

template <typename T>
class SceneSingleton : public engine::Component {
public:
    static T& Instance() {
        if (_instance) return *static_cast<T*>(_instance);
        if (engine::Node* root = scene_singleton_detail::CanvasRoot())
            if (T* found = scene_singleton_detail::FindIn<T>(*root)) {
                _instance = found;
                return *found;
            }
        if constexpr (std::is_default_constructible_v<T>) {
            engine::Node* holder = scene_singleton_detail::CreateHolder(
                "(singleton) " + scene_singleton_detail::Demangle(typeid(T).name()));
            if (holder) return holder->AddComponent<T>(); // registers itself
        }
        // No runtime: a programmer error.
        throw std::logic_error("no scene to hold " + scene_singleton_detail::Demangle(typeid(T).name()));
    }
    // The instance if there is one, without looking or creating.
    static T* InstanceOrNull() { return static_cast<T*>(_instance); }

protected:
    // The base registers, not the T: while this runs the T is not made yet (and while the
    // destructor runs it is gone), so the pointer is kept as the base and turned into a T only
    // when read, once the T is whole.
    SceneSingleton() {
        if (!_instance) _instance = this;
    }
    ~SceneSingleton() override {
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline SceneSingleton* _instance = nullptr;
};
