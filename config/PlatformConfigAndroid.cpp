/*
 * Opens the store page from the settings for a review, and logs and returns false when the page or
 * the opener is missing.
 */
#include "config/PlatformConfigAndroid.h"

#include "engine/Log.h"
#include "model/Setting.h"
#include "platform/IUrlOpener.h"

std::string PlatformConfigAndroid::UrlRate() const { return _setting.urlPlayMarket; }

bool PlatformConfigAndroid::ProcessPlatformReview() {
    const std::string page = UrlRate();
    if (page.empty() || !_opener) {
        engine::Log::Write("PlatformConfig", "no store page to review the game on");
        return false;
    }
    return _opener->OpenReview(page);
}
