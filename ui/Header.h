#pragma once
// The bar at the top of a screen: on the main screen the game's title with the settings
// button; on the game screen the back button with the open pack's icon and name and the
// level number; on both the coin counter, which opens the coin store. Groups fade in and
// out; a group that is hidden takes no taps, so none of its buttons can be used while it
// cannot be seen.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/IInitialized.h"
#include "ui/ScreensControllers.h"
#include "ui/SequenceInterrupter.h"

#include "engine/Texture.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}
class ManagerSingletons;
class MoneyAmountText;
class UiBuilder;

class Header : public engine::Component, public IInitialized {
public:
    // Scene-wired parts (set by Build).
    ScreensControllers::Screens ServedScreen = ScreensControllers::Screens::Main;
    std::string TitleLevelTemp = "{0} {1}"; // {0} the localized "level_text", {1} the number
    engine::CanvasGroup* TitleAndSetting = nullptr;
    engine::CanvasGroup* BackAndPack = nullptr;
    engine::Node* CurrentLevelElement = nullptr;
    engine::Text* LevelText = nullptr;
    engine::Text* NamePackText = nullptr;
    engine::Image* ImagePackController = nullptr;
    engine::Node* PicturePack = nullptr;
    engine::Text* CoinsText = nullptr;
    MoneyAmountText* CoinsCounter = nullptr; // follows the balance with a pulse
    float DurationDoScaleBackAndPack = 0.25f;
    ::ManagerSingletons* ManagerSingletons = nullptr;

    engine::Event<> OnShowStore;

    // Builds a header at the top of a screen. Paths: Header/Coins, Header/BackAndPack/Back,
    // Header/BackAndPack/PackIcon, Header/BackAndPack/PackName, Header/TitleAndSetting/Title,
    // Header/TitleAndSetting/Settings, Header/Level/Text.
    static Header& Build(engine::Node& screen, UiBuilder& ui, ScreensControllers::Screens served);

    void Initialized() override;
    void SetScreen(ScreensControllers::Screens screen);
    void SetGame(int level);
    // The pack's name and picture (invalid: no picture) in the game screen's header.
    void SetGame(const std::string& namePack, const engine::Sprite& imagePack);
    void SetProgress(const std::string& namePack);
    void DefaultValueInStateGame(bool durationMoment, std::function<void()> action, bool backAndPack);
    void TitleDoFade(bool open, bool durationMoment);
    void SetAction(std::function<void()> back) { _back = std::move(back); }
    void SetSequenceInterrupter(SequenceInterrupter* lock) { _lock = lock ? lock : &_ownLock; }
    SequenceInterrupter& Lock() { return *_lock; }

    void SettingButton();
    void BackButton();
    void MoneyOnClick();

    // Shows or hides a group at once; hidden, it takes no taps.
    static void SetGroupShown(engine::CanvasGroup& group, bool shown);
    // Fades a group; taps stop as a fade-out starts and resume as a fade-in starts.
    void FadeGroup(engine::CanvasGroup& group, bool open, float duration, std::function<void()> done = {});
    void RefreshCoins();

private:
    ScreensControllers::Screens _screen = ScreensControllers::Screens::Main;
    std::function<void()> _back;
    SequenceInterrupter _ownLock;
    SequenceInterrupter* _lock = &_ownLock;
};
