#include "picture/modes/PanelVacuumView.h"
