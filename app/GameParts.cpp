#include "app/GameParts.h"

std::vector<GamePart> GameParts::Default() {
    // Until the level flow and the main screen bring their parts, the shell's stand-ins
    // (PackButtonsScreen, GameScreenPreview) take their places.
    return {};
}
