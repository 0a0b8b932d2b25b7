/*
 * Builds the settings card and answers its buttons. SetUp lays out the card, appends further rows
 * below it and subscribes to the games service and the language change; RefreshTexts then writes
 * the labels, and does so again whenever the language changes. Apart from copying the player id,
 * the button actions run inside the shared SequenceInterrupter and release it as their last step.
 * For a signed-out player the wanted games view waits in _pendingView until OnLoadEnd opens or
 * forgets it.
 */
#include "ui/SettingsDialog.h"

#include "engine/Button.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "localization/LanguageManager.h"
#include "model/Setting.h"
#include "persistence/SaveManager.h"
#include "platform/IAdsService.h"
#include "platform/IConsentService.h"
#include "platform/PlatformServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/CreditsDialog.h"
#include "ui/DialogController.h"
#include "ui/DialogFrame.h"
#include "ui/IMainScreen.h"
#include "ui/IPlayService.h"
#include "ui/LoadingView.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

#ifndef GLIMMO_VERSION
// Only a fallback: a build that defines GLIMMO_VERSION keeps its own value.
#define GLIMMO_VERSION "0.0.0"
#endif

// Chains three steps: the copied text is typed over the label, a pause follows, and the id is
// typed back; only then does _animating clear. With the default times that takes 0.3 + 0.8 + 0.3 =
// 1.4 seconds, during which taps are ignored. The id is read from the label itself, so a tap let
// through in that time would copy half-typed text instead of the id.
void ClipboardTextController::OnClick() {
    if (_animating || !label) return;
    const std::string id = label->GetText();
    if (Copy) Copy(id);
    _animating = true;
    engine::Text* text = label;
    // The callbacks below hold a plain this, so they test this weak pointer before they touch a
    // member; it expires together with the component.
    std::weak_ptr<int> life = _life;
    const std::string copied = CopiedText ? CopiedText() : std::string("Copied!");
    const float duration = animDuration;
    engine::tw::Typewriter(*text, copied, animDuration)->SetUpdate(true)->OnComplete([this, life, text, id, duration] {
        if (life.expired()) return;
        engine::TweenManager* tweens = engine::TweenManager::Current();
        if (!tweens) return;
        tweens->DelayedCall(pauseDuration, [this, life, text, id, duration] {
            if (life.expired()) return;
            engine::tw::Typewriter(*text, id, duration)->SetUpdate(true)->OnComplete([this, life] {
                if (!life.expired()) _animating = false;
            });
        }, true)->SetOwner(text->GetNode().Lifetime());
    });
}

std::string SettingsDialog::VersionText(const std::string& appVersion, const std::string& catalogueVersion) {
    return "v " + appVersion + "(" + catalogueVersion + ")";
}

std::string SettingsDialog::SoundLabel() const {
    // A missing Sounds counts as switched off.
    const bool on = ManagerSingletons->Sounds && ManagerSingletons->Sounds->Activity();
    return ManagerSingletons->LocaleString(on ? "setting_sound_on" : "setting_sound_off");
}

void SettingsDialog::SetUp(std::function<void()> close) {
    using P = ColorsPaletteController;
    _close = std::move(close);
    // However it closes (its close button, the back key, the service), the caller hears of it.
    if (_close) OnClose.SubscribeForever(_close);
    ::ManagerSingletons& context = *ManagerSingletons;
    // Stays empty without a main controller, which leaves the brackets of the version text empty.
    std::string catalogue;
    if (context.MainController) catalogue = context.MainController->CatalogueVersion();
    std::string id = context.SaveManager() ? context.SaveManager()->PlayerUniqueGuid() : std::string();
    // Language starts without a label because RefreshTexts fills it in with the language's name.
    // PlayerId has no action here; its button gets the copy handler further down.
    std::vector<DialogFrame::ButtonSpec> buttons = {
        {"Sound", SoundLabel(), P::Primary, [this] { Sound(!(ManagerSingletons->Sounds && ManagerSingletons->Sounds->Activity())); }},
        {"Language", "", P::Info, [this] { OnLanguageClick(); }},
        {"Achievements", context.LocaleString("setting_achievements"), P::Success, [this] { OnAchievementsClick(); }},
        {"Leaderboard", context.LocaleString("setting_leaderboard"), P::Success, [this] { OnLeaderClick(); }},
        {"PlayerId", id, P::Frame, {}},
        {"Rate", context.LocaleString("setting_rate"), P::Accent, [this] { OnRaClick(); }},
    };
    DialogFrame::Layout(*this, context.Ui(), context.LocaleString("setting_title"),
                        VersionText(GLIMMO_VERSION, catalogue), buttons, true, [this] { Close(false); });
    // The credits, under the other buttons.
    if (!ContentElement->FindChild("Credits")) {
        const engine::Vec2 card = ContentElement->Size();
        engine::Node& credits = context.Ui().TextButton(*ContentElement, "Credits", "", P::PrimaryDark, P::Surface,
                                                        {540, 96});
        // Each added row is placed from the card's current height, which then grows by the row and
        // a gap of 16. On a card 1000 high the credits go to y = -(1000 - 40 + 16) = -976 and the
        // card becomes 1000 + 16 + 96 = 1112; the links then go to -1088 and the card becomes
        // 1208. A new row must therefore read the size after the previous SetSize, and enlarge the
        // card itself, or rows overlap.
        credits.Place({0.5f, 1}, {0, -(card.y - 40 + 16)}, {540, 96}, {0.5f, 1});
        ContentElement->SetSize({card.x, card.y + 16 + 96});
        DialogController* dialogs = context.DialogController;
        ::SequenceInterrupter* lock = &SequenceInterrupter;
        ::ManagerSingletons* ctx = &context;
        // The lock covers only the call that opens the credits: it is free again once Open
        // returns, even if that dialog still shows.
        credits.GetComponent<engine::Button>()->OnClick.SubscribeForever([lock, dialogs, ctx] {
            lock->ButtonInPressed([lock, dialogs, ctx] {
                if (ctx->Sounds) ctx->Sounds->OkOnClick();
                if (dialogs) CreditsDialog::Open(*dialogs);
                lock->NotPressed();
            });
        });
    }
    // The outside links, side by side under the other buttons.
    if (!ContentElement->FindChild("Links") && context.Setting) {
        const engine::Vec2 card = ContentElement->Size();
        engine::Node& links = ContentElement->AddChild("Links");
        links.Place({0.5f, 1}, {0, -(card.y - 40 + 16)}, {540, 80}, {0.5f, 1});
        ContentElement->SetSize({card.x, card.y + 16 + 80});
        const std::pair<const char*, std::string> targets[] = {{"Privacy", context.Setting->urlPrivacyPolicy},
                                                                {"Terms", context.Setting->urlTerms}};
        // The two links sit at x = -135 and -135 + 270 = 135, one on each side of the middle;
        // being 262 wide, they leave a gap of 8.
        float x = -135;
        for (const auto& [name, address] : targets) {
            engine::Node& link = context.Ui().TextButton(links, name, "", P::Background, P::PrimaryDark, {262, 80});
            link.Place({0.5f, 0.5f}, {x, 0}, {262, 80});
            x += 270;
            // The handler outlives the local targets array, so it keeps its own copy of the
            // address.
            const std::string target = address;
            link.GetComponent<engine::Button>()->OnClick.SubscribeForever([this, target] { ClickLink(target); });
        }
    }
    // The privacy options, once the player has answered the consent form.
    IConsentService* consent = context.Platform().Consent.get();
    // Checked once, while the dialog is being set up: consent obtained later does not add the row
    // to an open dialog.
    if (consent && consent->Status() == ConsentStatus::Obtained && !ContentElement->FindChild("Privacy")) {
        const engine::Vec2 card = ContentElement->Size();
        // This row opens the consent form's options; the link to the privacy policy has the same
        // name but lies under Links, so the two are told apart by path.
        engine::Node& privacy = context.Ui().TextButton(*ContentElement, "Privacy", "", P::Frame, P::TextDark, {540, 96});
        privacy.Place({0.5f, 1}, {0, -(card.y - 40 + 16)}, {540, 96}, {0.5f, 1});
        ContentElement->SetSize({card.x, card.y + 16 + 96});
        ::SequenceInterrupter* lock = &SequenceInterrupter;
        ::ManagerSingletons* ctx = &context;
        privacy.GetComponent<engine::Button>()->OnClick.SubscribeForever([lock, ctx, consent] {
            lock->ButtonInPressed([lock, ctx, consent] {
                // The form may answer after this dialog has gone, so the callback uses the context
                // and the consent service, not the dialog, and checks that the context's node
                // still lives before it reads ctx.
                std::weak_ptr<void> alive = ctx->GetNode().Lifetime();
                consent->ShowPrivacyOptionsForm([ctx, consent, alive](const std::optional<std::string>& error) {
                    // Goes through the dispatcher when there is one, so that the save and the ad
                    // calls do not depend on the thread the form answers on. An error leaves the
                    // stored time and the ad flags as they were.
                    auto apply = [ctx, consent, alive, error] {
                        if (alive.expired() || error) return;
                        // A changed answer starts the refusal cooldown afresh; the ad SDK hears it.
                        if (ctx->SaveManager()) ctx->SaveManager()->SetLastRejectConsentTime(std::nullopt);
                        if (IAdsService* ads = ctx->Platform().Ads.get()) {
                            // One answer sets both flags, as opposites: consent gives true and
                            // false, a refusal false and true.
                            ads->SetHasUserConsent(consent->HasConsent());
                            ads->SetDoNotSell(!consent->HasConsent());
                        }
                    };
                    if (MainThreadDispatcher* d = MainThreadDispatcher::Current()) d->Enqueue(apply);
                    else apply();
                });
                // Released as soon as the form has been asked for, not from its callback.
                lock->NotPressed();
            });
        });
    }
    if (engine::Text* body = DialogFrame::BodyText(*this)) {
        body->SetFontSize(UiBuilder::Caption);
        body->SetColor(context.Ui().Color(P::TextMuted));
    }
    // The player id reads as text on a light field; a tap copies it.
    if (engine::Node* idNode = ContentElement->FindChild("PlayerId")) {
        auto* label = idNode->FindChild("Label")->GetComponent<engine::Text>();
        label->SetColor(context.Ui().Color(P::TextDark));
        auto& clip = idNode->AddComponent<ClipboardTextController>();
        clip.label = label;
        DialogController* dialogs = context.DialogController;
        clip.Copy = [dialogs](const std::string& text) {
            if (dialogs && dialogs->CopyText) dialogs->CopyText(text);
        };
        ::ManagerSingletons* ctx = &context;
        clip.CopiedText = [ctx] { return ctx->LocaleString("copied"); };
        ClipboardTextController* clipPtr = &clip;
        // Works outside the shared lock: the clip's own _animating flag drops repeated taps, and
        // the other buttons stay usable while the label animates.
        idNode->GetComponent<engine::Button>()->OnClick.SubscribeForever([clipPtr] { clipPtr->OnClick(); });
    }
    // The loading view covers the card while the games service signs in and reads the cloud.
    if (engine::Node* card = ContentElement; card && !card->FindChild("Loading"))
        _loading = &LoadingView::Build(*card, context.Ui(), context.LocaleString("loading"));
    // This subscription and the language one below capture this, so both are kept in
    // _subscriptions, which Close clears.
    if (IPlayService* play = context.PlayService())
        _subscriptions += play->LoadEnd().Subscribe([this] { OnLoadEnd(); });
    // Has to come after the rows are built, since it skips a row it cannot find and the added ones
    // still have empty labels.
    RefreshTexts();
    if (::LanguageManager* languages = context.LanguageManager())
        _subscriptions += languages->OnCurrentLanguageChange.Subscribe([this] { RefreshTexts(); });
}

// Finds each label by its path under the content and passes over a missing one, because Links and
// Privacy are added only under conditions. The player id and the version line are left alone, as
// they do not depend on the language.
void SettingsDialog::RefreshTexts() {
    ::ManagerSingletons& context = *ManagerSingletons;
    if (engine::Text* title = DialogFrame::TitleText(*this)) title->SetText(context.LocaleString("setting_title"));
    auto set = [this](const char* name, const std::string& text) {
        if (engine::Node* node = ContentElement->Find(std::string(name) + "/Label"))
            node->GetComponent<engine::Text>()->SetText(text);
    };
    set("Sound", SoundLabel());
    set("Credits", context.LocaleString("setting_credits"));
    set("Achievements", context.LocaleString("setting_achievements"));
    set("Leaderboard", context.LocaleString("setting_leaderboard"));
    set("Privacy", context.LocaleString("setting_privacy"));
    set("Rate", context.LocaleString("setting_rate"));
    set("Links/Privacy", context.LocaleString("setting_privacy_policy"));
    set("Links/Terms", context.LocaleString("setting_terms"));
    std::string language;
    if (::LanguageManager* languages = context.LanguageManager()) language = languages->InterfaceLanguageName();
    // The table writes the colon as its language does (French puts a fixed space before it).
    set("Language", context.LocaleStringParam("setting_language_value", language));
}

// The wanted state is worked out by the button's handler at the moment of the tap. Asking for the
// state already in force changes nothing, but the label is still written again.
void SettingsDialog::Sound(bool value) {
    SequenceInterrupter.ButtonInPressed([this, value] {
        ::Sounds* sounds = ManagerSingletons->Sounds;
        if (sounds) {
            sounds->CheckOnClick(); // heard only while the sound is still on
            if (value != sounds->Activity()) sounds->SetActivity(value);
        }
        RefreshTexts();
        SequenceInterrupter.NotPressed();
    });
}

void SettingsDialog::OnLanguageClick() {
    SequenceInterrupter.ButtonInPressed([this] {
        ::ManagerSingletons& context = *ManagerSingletons;
        if (context.Sounds) context.Sounds->SettingLanguageOnClick();
        ::LanguageManager* languages = context.LanguageManager();
        // The choice can come after this handler has ended, so the callback holds the language
        // manager and not the dialog. An open dialog gets its new labels through the subscription
        // to OnCurrentLanguageChange.
        context.DialogController->ShowLanguageSettingsTextDialog([languages](const std::string& code) {
            if (languages) languages->SetCurrentLanguage(code);
        });
        SequenceInterrupter.NotPressed();
    });
}

void SettingsDialog::OnRaClick() {
    SequenceInterrupter.ButtonInPressed([this] {
        ::ManagerSingletons& context = *ManagerSingletons;
        if (context.Sounds) context.Sounds->OkOnClick();
        if (context.DialogController) context.DialogController->ShowBeggarSlider({});
        SequenceInterrupter.NotPressed();
    });
}

void SettingsDialog::ClickLink(const std::string& link) {
    SequenceInterrupter.ButtonInPressed([this, link] {
        ::ManagerSingletons& context = *ManagerSingletons;
        if (context.Sounds) context.Sounds->OkOnClick();
        // Without an address opener the tap only plays its sound.
        if (IUrlOpener* urls = context.Platform().Urls.get()) urls->OpenUrl(link);
        SequenceInterrupter.NotPressed();
    });
}

void SettingsDialog::OnAchievementsClick() { OpenGamesView(false); }
void SettingsDialog::OnLeaderClick() { OpenGamesView(true); }

// Signed in, the view opens at once; signed out, the request is stored and a sign-in starts; with
// no games service the tap only plays its sound.
void SettingsDialog::OpenGamesView(bool leaderboard) {
    SequenceInterrupter.ButtonInPressed([this, leaderboard] {
        ::ManagerSingletons& context = *ManagerSingletons;
        if (context.Sounds) context.Sounds->OkOnClick();
        IPlayService* play = context.PlayService();
        if (play && play->IsSignedIn()) {
            if (leaderboard) play->ShowLeaderboard();
            else play->ShowAchievements();
        } else if (play) {
            // Signed out: sign in first; the view asked for opens once the sign-in and the
            // cloud check have ended, if the sign-in succeeded.
            _pendingView = leaderboard ? PendingView::Leaderboard : PendingView::Achievements;
            // The request is stored and the loading view shown before SignIn, so a service that
            // ends its loading within that call still finds both in place.
            if (_loading) _loading->Show();
            play->SignIn();
        }
        // The sign-in may still be running here; from now on the loading view, not the lock,
        // covers the card.
        SequenceInterrupter.NotPressed();
    });
}

// Also runs for a load this dialog did not start: nothing is pending then, and only the loading
// view is hidden. The request is cleared before the sign-in is checked, so a failed sign-in
// forgets it and a later load does not open a view nobody is waiting for.
void SettingsDialog::OnLoadEnd() {
    if (_loading) _loading->Hide();
    const PendingView pending = _pendingView;
    _pendingView = PendingView::None;
    IPlayService* play = ManagerSingletons->PlayService();
    if (!play || !play->IsSignedIn() || pending == PendingView::None) return;
    if (pending == PendingView::Leaderboard) play->ShowLeaderboard();
    else play->ShowAchievements();
}

bool SettingsDialog::IsLoading() const { return _loading && _loading->IsShowing(); }

// With fromController false the dialog closes itself through CloseAndAction; with true it only
// ends its subscriptions. While another action holds the lock, neither happens.
void SettingsDialog::Close(bool fromController) {
    PlayCloseSound();
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        if (!fromController) CloseAndAction({});
        // Cuts the calls from the games service and the language manager, so a sign-in that ends
        // after the close opens no view.
        _subscriptions.Clear();
        SequenceInterrupter.NotPressed();
    });
}
