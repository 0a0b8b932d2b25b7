/*
 * Builds the bar at the top of a screen and switches its parts to suit what is shown. One layout
 * serves all screens: Build creates the back and pack group, the title group, the level number and
 * the coin counter, and Initialized then hides what the served screen does not start with. Later
 * calls show, fade or fill these parts. The button handlers share one lock, which they take
 * through ButtonInPressed and give back with NotPressed, for dialogs only through a callback
 * passed to them.
 */
#include "ui/Header.h"

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "persistence/MoneyManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/ManagerSingletons.h"
#include "ui/MoneyAmountText.h"
#include "ui/MoneyAnimationController.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
constexpr float Height = 136;

// Replaces {0} and {1} in a single pass: "{0} {1}" with "Level" and "12" gives "Level 12".
// Inserted text is not scanned again, so braces inside a translated word stay as they are, and
// other placeholders such as {2} are copied unchanged.
std::string Format(const std::string& pattern, const std::string& a0, const std::string& a1) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            out += pattern[i + 1] == '0' ? a0 : a1;
            // Skips the digit and the closing brace; the loop's own increment steps past the
            // opening one.
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
} // namespace

// The handlers below capture the header by reference. That holds because the header is a component
// of the root node and the buttons are nodes beneath it.
Header& Header::Build(engine::Node& screen, UiBuilder& ui, ScreensControllers::Screens served) {
    engine::Node& root = screen.AddChild("Header");
    root.SetAnchors({0, 1}, {1, 1});
    root.SetPivot({0.5f, 1});
    root.SetSizeDelta({0, Height});
    root.SetAnchoredPosition({0, 0});
    Header& header = root.AddComponent<Header>();
    header.ServedScreen = served;

    engine::Node& bar = root.AddChild("Bar");
    bar.SetAnchors({0, 0}, {1, 1});
    bar.SetSizeDelta({0, 0});
    bar.AddComponent<engine::Image>(ui.Color(P::Surface));
    engine::Node& edge = bar.AddChild("Edge"); // a soft line under the bar
    edge.SetAnchors({0, 0}, {1, 0});
    edge.SetPivot({0.5f, 1});
    edge.SetSizeDelta({0, 6});
    edge.AddComponent<engine::Image>(ui.Color(P::Shade).WithAlpha(0.08f)).SetRaycastTarget(false);

    // Back, pack icon and pack name (game screen).
    engine::Node& back = root.AddChild("BackAndPack");
    back.Stretch();
    header.BackAndPack = &back.AddComponent<engine::CanvasGroup>(1.f);
    engine::Node& backButton = ui.IconButton(back, "Back", UiBuilder::Icon::Back, P::Primary, P::Surface);
    backButton.Place({0, 0.5f}, {20, 0}, {88, 88}, {0, 0.5f});
    backButton.GetComponent<engine::Button>()->OnClick.SubscribeForever([&header] { header.BackButton(); });
    engine::Node& icon = back.AddChild("PackIcon");
    icon.Place({0, 0.5f}, {122, 0}, {76, 76}, {0, 0.5f});
    header.ImagePackController = &icon.AddComponent<engine::Image>();
    header.ImagePackController->SetPreserveAspect(true);
    header.ImagePackController->SetRaycastTarget(false);
    header.PicturePack = &icon;
    ui.RoundCorners(icon, 18, P::Surface);
    engine::Node& name = ui.Label(back, "PackName", "", UiBuilder::Body, P::TextDark, true);
    // From the left edge, the back button covers 20 to 108, the icon 122 to 198 and the name 210
    // to 366. The level number reaches 186 + 156 = 342 in from the right edge, so the two meet if
    // the header is narrower than 708.
    name.Place({0, 0.5f}, {210, 0}, {156, 96}, {0, 0.5f});
    header.NamePackText = name.GetComponent<engine::Text>();
    header.NamePackText->SetAlignment(engine::Text::HAlign::Left);

    // Title and settings (main screen).
    engine::Node& title = root.AddChild("TitleAndSetting");
    title.Stretch();
    header.TitleAndSetting = &title.AddComponent<engine::CanvasGroup>(1.f);
    engine::Node& settings = ui.IconButton(title, "Settings", UiBuilder::Icon::Settings, P::Background, P::Primary);
    settings.Place({0, 0.5f}, {20, 0}, {88, 88}, {0, 0.5f});
    settings.GetComponent<engine::Button>()->OnClick.SubscribeForever([&header] { header.SettingButton(); });
    engine::Node& titleText = ui.Label(title, "Title", "Glimmo", UiBuilder::Display, P::Primary, true);
    titleText.Place({0.5f, 0.5f}, {-20, 0}, {320, 96});

    // Level number (game screen).
    engine::Node& level = root.AddChild("Level");
    // A clear gap before the coin counter, so a long word never runs into it.
    level.Place({1, 0.5f}, {-186, 0}, {156, 80}, {1, 0.5f});
    header.CurrentLevelElement = &level;
    engine::Node& levelText = ui.Label(level, "Text", "", UiBuilder::Heading, P::PrimaryDark, true);
    levelText.Stretch();
    header.LevelText = levelText.GetComponent<engine::Text>();
    // "Уровень 12" stays on one line: it shrinks instead of wrapping.
    header.LevelText->SetWrap(false);
    header.LevelText->SetBestFit(true, 24);

    // Coin counter: a pill with the coin and the balance.
    engine::Node& coins = ui.Card(root, "Coins", P::Background, 36);
    // The pill's left edge is 20 + 150 = 170 from the right side, which leaves 16 up to the level
    // number at 186. Widening the pill means moving the level number as well.
    coins.Place({1, 0.5f}, {-20, 0}, {150, 80}, {1, 0.5f});
    coins.AddComponent<engine::Button>().OnClick.SubscribeForever([&header] { header.MoneyOnClick(); });
    engine::Node& coin = coins.AddChild("Icon");
    coin.Place({0, 0.5f}, {8, 0}, {54, 54}, {0, 0.5f});
    engine::Sprite coinArt = ui.Picture(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/coin.png"));
    // The coin picture keeps its own colours. If it can't be loaded, the built-in icon tinted with
    // the coin colour takes its place, so the counter has a symbol either way.
    if (coinArt.Valid()) coin.AddComponent<engine::Image>(coinArt).SetPreserveAspect(true);
    else coin.AddComponent<engine::Image>(ui.IconSprite(UiBuilder::Icon::Coin), ui.Color(P::Coin));
    coin.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Node& amount = ui.Label(coins, "Amount", "0", UiBuilder::Heading, P::TextDark, true);
    // Inside the 150 wide pill the coin ends at 62 and the amount covers 66 to 136. Right
    // alignment makes longer numbers grow towards the coin.
    amount.Place({1, 0.5f}, {-14, 0}, {70, 64}, {1, 0.5f});
    header.CoinsText = amount.GetComponent<engine::Text>();
    header.CoinsText->SetAlignment(engine::Text::HAlign::Right);
    // The amount pulses on every change of the balance and changes at the pulse's peak. The
    // label pulses, not the pill: the pill is a button, whose press scale would fight a pulse.
    header.CoinsCounter = &coins.AddComponent<MoneyAmountText>();
    header.CoinsCounter->Label = header.CoinsText;
    header.CoinsCounter->MoneyAnimation = &coins.AddComponent<MoneyAnimationController>();
    header.CoinsCounter->MoneyAnimation->AnimatedElement = &amount;
    return header;
}

// Stops tweens on the group's node first, since a fade still running would overwrite the alpha set
// here. Input is switched along with the alpha, because a transparent group could otherwise still
// take taps.
void Header::SetGroupShown(engine::CanvasGroup& group, bool shown) {
    engine::tw::Kill(group.GetNode());
    group.SetAlpha(shown ? 1.f : 0.f);
    group.SetInteractable(shown);
    group.SetBlocksInput(shown);
}

// Input changes at the start of the fade, not at its end: a group that is fading out no longer
// reacts to taps. With a duration of 0 or less, done runs before this method returns; otherwise it
// runs when the tween completes, so callers must cope with both.
void Header::FadeGroup(engine::CanvasGroup& group, bool open, float duration, std::function<void()> done) {
    engine::tw::Kill(group.GetNode());
    group.SetInteractable(open);
    group.SetBlocksInput(open);
    if (duration <= 0) {
        group.SetAlpha(open ? 1.f : 0.f);
        if (done) done();
        return;
    }
    auto tween = engine::tw::Fade(group, open ? 1.f : 0.f, duration);
    if (done) tween->OnComplete(done);
}

void Header::Initialized() {
    if (!ManagerSingletons) ManagerSingletons = ManagerSingletons::InstanceOrNull();
    // The title group starts hidden on every screen, the main one included; TitleDoFade brings it
    // in.
    if (TitleAndSetting) SetGroupShown(*TitleAndSetting, false);
    SetScreen(ServedScreen);
    if (CoinsCounter) CoinsCounter->SetMoney(ManagerSingletons ? ManagerSingletons->Money() : nullptr);
    // Writes the starting balance straight into the label, so the first amount shown does not
    // depend on a change of the balance.
    RefreshCoins();
}

void Header::RefreshCoins() {
    if (!CoinsText) return;
    int money = ManagerSingletons && ManagerSingletons->Money() ? ManagerSingletons->Money()->Money() : 0;
    CoinsText->SetText(std::to_string(money));
}

// Only hides things. Progress keeps the back and pack group but drops the icon, Main removes the
// whole group, and Game leaves everything alone because the SetGame overloads show their parts
// once there is data for them.
void Header::SetScreen(ScreensControllers::Screens screen) {
    _screen = screen;
    switch (screen) {
    case ScreensControllers::Screens::Progress:
        if (CurrentLevelElement) CurrentLevelElement->SetActive(false);
        if (PicturePack) PicturePack->SetActive(false);
        break;
    case ScreensControllers::Screens::Main:
        if (BackAndPack) {
            SetGroupShown(*BackAndPack, false);
            BackAndPack->GetNode().SetActive(false);
        }
        if (CurrentLevelElement) CurrentLevelElement->SetActive(false);
        break;
    case ScreensControllers::Screens::Game: break;
    }
}

// Does nothing on a header that serves another screen. Without a context the English word is used.
void Header::SetGame(int level) {
    if (ServedScreen != ScreensControllers::Screens::Game || !LevelText) return;
    std::string word = ManagerSingletons ? ManagerSingletons->LocaleString("level_text") : "Level";
    LevelText->SetText(Format(TitleLevelTemp, word, std::to_string(level)));
    if (CurrentLevelElement) CurrentLevelElement->SetActive(true);
}

void Header::SetGame(const std::string& namePack, const engine::Sprite& imagePack) {
    if (ServedScreen != ScreensControllers::Screens::Game) return;
    if (NamePackText) {
        NamePackText->SetText(namePack);
        // SetProgress and DefaultValueInStateGame can leave the name's alpha at 0, so it is made
        // opaque again here; otherwise the new name could stay invisible.
        NamePackText->SetColor(NamePackText->GetColor().WithAlpha(1));
    }
    if (ImagePackController) {
        ImagePackController->SetSprite(imagePack);
        // Without a valid sprite the icon's node is switched off, so no blank square appears. This
        // also undoes the hiding done by SetScreen for Progress.
        if (PicturePack) PicturePack->SetActive(imagePack.Valid());
    }
    if (BackAndPack) {
        BackAndPack->GetNode().SetActive(true);
        SetGroupShown(*BackAndPack, true);
    }
}

void Header::SetProgress(const std::string& namePack) {
    if (!NamePackText || !BackAndPack) return;
    NamePackText->SetText(namePack);
    // The group is activated and faded in only if it is practically invisible. If it is already
    // showing, it stays as it is and just the name fades in anew, so repeated calls do not make
    // the back button flicker.
    if (BackAndPack->Alpha() < 0.01f) {
        BackAndPack->GetNode().SetActive(true);
        FadeGroup(*BackAndPack, true, DurationDoScaleBackAndPack);
    }
    NamePackText->SetColor(NamePackText->GetColor().WithAlpha(0));
    engine::tw::Fade(*NamePackText, 1, DurationDoScaleBackAndPack);
}

// Takes one of three routes: fade out the whole group, fade out only the name, or clear the name
// at once. Each hands on the action, which runs after the fade, or before this method returns when
// durationMoment is set or there is nothing to fade.
void Header::DefaultValueInStateGame(bool durationMoment, std::function<void()> action, bool backAndPack) {
    float duration = durationMoment ? 0.f : DurationDoScaleBackAndPack;
    if (backAndPack && BackAndPack) {
        engine::CanvasGroup* group = BackAndPack;
        FadeGroup(*group, false, duration, [group, action] {
            // Deactivated only once the fade is over, as an inactive node would vanish at once
            // instead of fading.
            group->GetNode().SetActive(false);
            if (action) action();
        });
        return;
    }
    if (NamePackText && duration > 0) {
        engine::tw::Fade(*NamePackText, 0, duration)->OnComplete([action] {
            if (action) action();
        });
        return;
    }
    if (NamePackText) NamePackText->SetColor(NamePackText->GetColor().WithAlpha(0));
    if (action) action();
}

void Header::TitleDoFade(bool open, bool durationMoment) {
    if (!TitleAndSetting) return;
    FadeGroup(*TitleAndSetting, open, durationMoment ? 0.f : DurationDoScaleBackAndPack);
}

// The lock stays taken while the settings dialog is open and is released by the close callback.
// That callback holds the lock's own pointer and not the header, so the lock has to outlive the
// dialog.
void Header::SettingButton() {
    _lock->ButtonInPressed([this] {
        if (!ManagerSingletons) return;
        if (ManagerSingletons->Sounds) ManagerSingletons->Sounds->SettingOnClick();
        SequenceInterrupter* lock = _lock;
        ManagerSingletons->DialogController->ShowSettingDialog([lock] { lock->NotPressed(); });
    });
}

void Header::BackButton() {
    _lock->ButtonInPressed([this] {
        if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->BackOnClick();
        // No dialog opens here, so the lock is released right away, and before _back runs:
        // whatever _back starts finds the lock free.
        _lock->NotPressed();
        if (_back) _back();
    });
}

void Header::MoneyOnClick() {
    _lock->ButtonInPressed([this] {
        if (!ManagerSingletons) return;
        if (ManagerSingletons->Sounds) ManagerSingletons->Sounds->OkOnClick();
        // Listeners hear about the store before its dialog is made.
        OnShowStore.Invoke();
        ::DialogController* dialogs = ManagerSingletons->DialogController;
        SequenceInterrupter* lock = _lock;
        // Place "header_money_onClick" is value 0 of the coin store's places.
        dialogs->ShowBuyMoneyDialog(
            0, {}, [dialogs] { dialogs->TrackDialog("shop", "", false); }, [lock] { lock->NotPressed(); });
    });
}
