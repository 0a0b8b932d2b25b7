/*
 * Keeps destroy callbacks and runs them in reverse.
 */
#include "app/Singleton.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Registry() {
    static std::vector<std::function<void()>> destroyers;
    return destroyers;
}
} // namespace

void Singletons::Register(std::function<void()> destroy) { Registry().push_back(std::move(destroy)); }

void Singletons::DestroyAll() {
    // Taken out first, so a registration made during the walk cannot invalidate its iterators.
    auto all = std::move(Registry());
    Registry().clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)();
}
