/*
 * Supplies the parts of the singleton template that depend on the running engine: the node to
 * search from, the node a new instance is put on, and a readable type name. Without a current
 * runtime both node functions return null, so Instance() skips its search and then throws.
 */
#include "ui/SceneSingleton.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include <cstdlib>
#include <memory>

#include "engine/Runtime.h"
#include "engine/SceneManager.h"

namespace scene_singleton_detail {

engine::Node* CanvasRoot() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? &runtime->Canvas() : nullptr;
}

engine::Node* CreateHolder(const std::string& typeName) {
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return nullptr;
    engine::Node& holder = runtime->Scenes().Persistent().AddChild(typeName);
    holder.SetSizeDelta({0, 0});
    return &holder;
}

std::string Demangle(const char* mangled) {
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
#else
    return mangled;
#endif
}

} // namespace scene_singleton_detail
