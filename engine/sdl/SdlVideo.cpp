/*
 * Starts SDL's video and event subsystems for the first user and stops them after the last; a
 * failed Acquire adds no user, so needs no Release.
 */
#include "engine/sdl/SdlVideo.h"

#include <SDL.h>

namespace engine {
namespace {
int g_users = 0;
}

bool SdlVideo::Acquire(std::string* error) {
    if (g_users == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    ++g_users;
    return true;
}

void SdlVideo::Release() {
    if (g_users > 0 && --g_users == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

} // namespace engine
