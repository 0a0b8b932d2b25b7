#include "picture/modes/PanelGridView.h"
