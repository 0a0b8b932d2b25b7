#pragma once
// The advertising layer's small vocabularies: ad formats, a provider's load state, the outcome
// of a show, the events of a show, and the banner's positions.

enum class AdTypes { Banner = 0, Interstitial = 1, Rewarded = 2, OfferWall = 3, Survey = 4, Audio = 5, AppOpen = 6 };
enum class AdStates { Idle = 0, Loading = 1, Ready = 2, NotReady = 3 };
enum class AdResults { Success = 0, NoInternet = 1, NoAdvertise = 2, Fail = 3, GlobalError = 4 };
enum class AdEvents { StartShow = 0, Shown = 1, Clicked = 2, Hide = 3 };
enum class AdBannerPosition {
    None = -1,
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8
};
