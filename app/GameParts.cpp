#include "app/GameParts.h"

#include "gameplay/GameScreenBuilder.h"

std::vector<GamePart> GameParts::Default() {
    // Until the main screen brings its part, the shell's stand-in (PackButtonsScreen) takes
    // its place.
    return {GameScreenBuilder::Part()};
}
