#pragma once
// Asking friends for help: the share picture of the level in hand is written to
// "{data}/share_screenshot.png" (atomically: a reader never sees a half-written or mixed
// file) and handed to the platform's share sheet with the localised text and subject and the
// store link. The link is the store page with the referrer "utm_source=ask_friends&
// utm_campaign={interface language}" percent-encoded, then a blank and the other store's page
// (Setting::urlIosStore). Started by the game screen's Ask friends button and the stuck
// dialog's; node "Share" under the scene root.
#include <optional>
#include <string>

#include "app/ScreenshotController.h"
#include "engine/Node.h"
#include "ui/GamePart.h"

class ManagerSingletons;

class ShareManager : public engine::Component {
public:
    static constexpr const char* FileName = "share_screenshot.png";

    static GamePart Part();

    ScreenshotController screenshotController;

    void AskFriends();
    // The link of the share text for a store page, an interface language and the other store.
    static std::string StoreLink(const std::string& storePage, const std::string& language, const std::string& iosStore);
    std::string FilePath() const;

private:
    void Share(const std::optional<engine::ImageRgba>& image);

    ManagerSingletons* _context = nullptr;
    std::string _dataDir;
};
