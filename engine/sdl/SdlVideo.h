#pragma once
#include <string>

namespace engine {

// Counts users of SDL's video subsystem so it starts once and stops with its last user.
class SdlVideo {
public:
    static bool Acquire(std::string* error);
    static void Release();
};

} // namespace engine
