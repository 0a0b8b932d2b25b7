#include "picture/modes/PanelClicksView.h"
