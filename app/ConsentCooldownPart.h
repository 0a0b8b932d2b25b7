#pragma once
// Once per run, when the remote values first arrive, a consent the player refused is
// remembered and, after RejectConsentCooldownDays, reset so that the next start asks again
// (DataPrivacyManager::TrackConsentStatus).
#include "ui/GamePart.h"

struct ConsentCooldownPart {
    static GamePart Part();
};
