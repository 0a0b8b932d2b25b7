#pragma once
// The platform's side of the game's store listing: opening the review of the game.
#include <string>

class IPlatformConfig {
public:
    virtual ~IPlatformConfig() = default;
    // Opens the store's review of the game; false when there is no store page or the platform
    // refused it.
    virtual bool ProcessPlatformReview() = 0;
    // The store page the review opens.
    virtual std::string UrlRate() const = 0;
};
