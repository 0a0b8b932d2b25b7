#pragma once
// The advertising layer's small vocabularies: ad formats, a provider's load state, the outcome
// of a show, the events of a show, and the banner's positions (AdBannerPosition, which the
// SDK's interface names).
#include "platform/IAdsService.h"

enum class AdTypes { Banner = 0, Interstitial = 1, Rewarded = 2, OfferWall = 3, Survey = 4, Audio = 5, AppOpen = 6 };
enum class AdStates { Idle = 0, Loading = 1, Ready = 2, NotReady = 3 };
enum class AdResults { Success = 0, NoInternet = 1, NoAdvertise = 2, Fail = 3, GlobalError = 4 };
enum class AdEvents { StartShow = 0, Shown = 1, Clicked = 2, Hide = 3 };
