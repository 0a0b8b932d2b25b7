#pragma once
// The settings dialog ("Dialogs/SettingDialog"), opened by the header's settings button: the
// application and catalogue versions ("Content/Body", "v 0.1.0(1.0.0)"), the sound switch
// ("Content/Sound"), the language choice ("Content/Language", labelled with the language in
// use), the games service's achievements and leaderboard ("Content/Achievements",
// "Content/Leaderboard"; signed out, they sign in first behind the loading view
// "Content/Loading"), the player's id ("Content/PlayerId"), which a tap copies to the system
// clipboard, the rate dialog ("Content/Rate") and the outside links ("Content/Links/Privacy",
// "Content/Links/Terms", opened through the platform's address opener).
#include <functional>
#include <string>

#include "engine/Event.h"
#include "ui/Dialog.h"

namespace engine {
class Text;
}
class LoadingView;

// Copies the player id's text and plays "copied" on the label, then the id again.
class ClipboardTextController : public engine::Component {
public:
    engine::Text* label = nullptr;
    float animDuration = 0.3f;
    float pauseDuration = 0.8f;
    std::function<void(const std::string&)> Copy;
    std::function<std::string()> CopiedText;

    void OnClick();
    bool IsAnimating() const { return _animating; }

private:
    bool _animating = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class SettingsDialog : public Dialog {
public:
    // Fills the dialog; close runs when it has closed (the header's lock).
    void SetUp(std::function<void()> close);
    void Close(bool fromController) override;
    void Sound(bool value);
    void OnLanguageClick();
    void OnAchievementsClick();
    void OnLeaderClick();
    void OnRaClick();
    void ClickLink(const std::string& link);
    // Whether the loading view shows (until the games service's loading ends).
    bool IsLoading() const;

    static std::string VersionText(const std::string& appVersion, const std::string& catalogueVersion);

private:
    std::string SoundLabel() const;
    void RefreshTexts();
    void OpenGamesView(bool leaderboard);
    void OnLoadEnd();
    enum class PendingView { None, Achievements, Leaderboard };
    std::function<void()> _close;
    LoadingView* _loading = nullptr;
    PendingView _pendingView = PendingView::None;
    engine::Subscriptions _subscriptions;
};
