#pragma once
// The bottom buttons of the game screen: the coin hint ("Game/Buttons/Hint"), the video hint
// ("Game/Buttons/Video", run by HintAdButtonController), the shuffle ("Game/Buttons/Shuffle")
// and ask friends ("Game/Buttons/AskFriends"). They are enabled when a level starts and
// disabled on the solved word; the coin hint shows its price except in the tutorial pack,
// where hints are free.
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/IInitialized.h"

namespace engine {
class Button;
}
class ButtonHint;
class GameController;
class HintController;
class ManagerSingletons;
struct Setting;

class GameButtonController : public engine::Component, public IInitialized {
public:
    GameController* gameController = nullptr;
    HintController* hintController = nullptr;
    ManagerSingletons* managerSingletons = nullptr;
    std::vector<engine::Button*> buttonsBottom;
    ButtonHint* buttonHintCoin = nullptr;
    engine::Button* buttonShuffle = nullptr;
    engine::Button* buttonAskFriends = nullptr;
    engine::Button* buttonVideo = nullptr;

    // Starts the ask-friends share with its place ("game" or "stuckDialog"); the share sheet
    // comes with its own screen, until then a dialog with the share text.
    std::function<void(const std::string& place)> AskFriends;
    // Reports full progress on the sharing achievement (the games service's).
    std::function<void()> ReportShareAchievement;

    // Subscribes to the flow and wires the buttons.
    void Bind();
    // The price and the labels (the string tables are in by now); labels follow the language.
    void Initialized() override;
    void RefreshTexts();

    void HintCoinOnClick();
    void ShuffleOnClick();
    void AskFriendsOnClick();
    // The share click record with its place.
    void TrackShare(const std::string& place);

private:
    void SetButtonsEnabled(bool on);
    engine::Subscriptions _subscriptions;
};
