#include "ui/SettingsDialog.h"

#include "engine/Button.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "localization/LanguageManager.h"
#include "persistence/SaveManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/CreditsDialog.h"
#include "ui/DialogController.h"
#include "ui/DialogFrame.h"
#include "ui/IMainScreen.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

#ifndef GLIMMO_VERSION
#define GLIMMO_VERSION "0.0.0"
#endif

void ClipboardTextController::OnClick() {
    if (_animating || !label) return;
    const std::string id = label->GetText();
    if (Copy) Copy(id);
    _animating = true;
    engine::Text* text = label;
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
    const bool on = ManagerSingletons->Sounds && ManagerSingletons->Sounds->Activity();
    return ManagerSingletons->LocaleString(on ? "setting_sound_on" : "setting_sound_off");
}

void SettingsDialog::SetUp(std::function<void()> close) {
    using P = ColorsPaletteController;
    _close = std::move(close);
    // However it closes (its close button, the back key, the service), the caller hears of it.
    if (_close) OnClose.SubscribeForever(_close);
    ::ManagerSingletons& context = *ManagerSingletons;
    std::string catalogue;
    if (context.MainController) catalogue = context.MainController->CatalogueVersion();
    std::string id = context.SaveManager() ? context.SaveManager()->PlayerUniqueGuid() : std::string();
    std::vector<DialogFrame::ButtonSpec> buttons = {
        {"Sound", SoundLabel(), P::Primary, [this] { Sound(!(ManagerSingletons->Sounds && ManagerSingletons->Sounds->Activity())); }},
        {"Language", "", P::Info, [this] { OnLanguageClick(); }},
        {"PlayerId", id, P::Frame, {}},
    };
    DialogFrame::Layout(*this, context.Ui(), context.LocaleString("setting_title"),
                        VersionText(GLIMMO_VERSION, catalogue), buttons, true, [this] { Close(false); });
    // The credits, under the other buttons.
    if (!ContentElement->FindChild("Credits")) {
        const engine::Vec2 card = ContentElement->Size();
        engine::Node& credits = context.Ui().TextButton(*ContentElement, "Credits", "", P::PrimaryDark, P::Surface,
                                                        {540, 96});
        credits.Place({0.5f, 1}, {0, -(card.y - 40 + 16)}, {540, 96}, {0.5f, 1});
        ContentElement->SetSize({card.x, card.y + 16 + 96});
        DialogController* dialogs = context.DialogController;
        ::SequenceInterrupter* lock = &SequenceInterrupter;
        ::ManagerSingletons* ctx = &context;
        credits.GetComponent<engine::Button>()->OnClick.SubscribeForever([lock, dialogs, ctx] {
            lock->ButtonInPressed([lock, dialogs, ctx] {
                if (ctx->Sounds) ctx->Sounds->OkOnClick();
                if (dialogs) CreditsDialog::Open(*dialogs);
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
        idNode->GetComponent<engine::Button>()->OnClick.SubscribeForever([clipPtr] { clipPtr->OnClick(); });
    }
    RefreshTexts();
    if (::LanguageManager* languages = context.LanguageManager())
        _subscriptions += languages->OnCurrentLanguageChange.Subscribe([this] { RefreshTexts(); });
}

void SettingsDialog::RefreshTexts() {
    ::ManagerSingletons& context = *ManagerSingletons;
    if (engine::Text* title = DialogFrame::TitleText(*this)) title->SetText(context.LocaleString("setting_title"));
    auto set = [this](const char* name, const std::string& text) {
        if (engine::Node* node = ContentElement->Find(std::string(name) + "/Label"))
            node->GetComponent<engine::Text>()->SetText(text);
    };
    set("Sound", SoundLabel());
    set("Credits", context.LocaleString("setting_credits"));
    std::string language;
    if (::LanguageManager* languages = context.LanguageManager()) language = languages->InterfaceLanguageName();
    // The table writes the colon as its language does (French puts a fixed space before it).
    set("Language", context.LocaleStringParam("setting_language_value", language));
}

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
        context.DialogController->ShowLanguageSettingsTextDialog([languages](const std::string& code) {
            if (languages) languages->SetCurrentLanguage(code);
        });
        SequenceInterrupter.NotPressed();
    });
}

void SettingsDialog::Close(bool fromController) {
    PlayCloseSound();
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        if (!fromController) CloseAndAction({});
        _subscriptions.Clear();
        SequenceInterrupter.NotPressed();
    });
}
