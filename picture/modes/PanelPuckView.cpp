#include "picture/modes/PanelPuckView.h"
