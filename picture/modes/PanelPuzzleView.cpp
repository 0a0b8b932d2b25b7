#include "picture/modes/PanelPuzzleView.h"
