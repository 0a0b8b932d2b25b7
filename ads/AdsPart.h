#pragma once
// Plugs the advertising layer into the main scene: the ads manager over the platform's ad
// network with the settings file's unit ids, its rules over the remote ad settings, the
// banner seam for the dialogs, and the ad records.
#include "ui/GamePart.h"

struct AdsPart {
    static GamePart Part();
};
