#pragma once
// The shell's tests run the game without its main screen and level flow parts. This part,
// added after the others, puts plain stand-ins (PackButtonsScreen, GameScreenPreview) where no
// part registered a main screen or a level flow, so the screens can be switched and the
// header, dialogs and back key exercised.
#include "ui/GamePart.h"

namespace glimmo_test {
GamePart ShellStandIns();
}
