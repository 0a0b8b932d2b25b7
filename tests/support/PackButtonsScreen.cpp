/*
 * Builds a column of pack cards from the save and sends card taps and the back key through one
 * shared SequenceInterrupter. Initialized calls Load at once or leaves it to the pools' load
 * event. OpenPack and Back both enter through Sequence.ButtonInPressed and hand the matching
 * NotPressed to the screen change or the dialog as a callback, so the lock outlasts the function
 * that took it.
 */
#include "support/PackButtonsScreen.h"

#include "engine/Button.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "persistence/SaveManager.h"
#include "support/OwnedPacks.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/Header.h"
#include "ui/IGameFlow.h"
#include "ui/ManagerSingletons.h"
#include "ui/PoolController.h"
#include "ui/ScreensControllers.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

void PackButtonsScreen::Initialized() {
    // A context assigned beforehand is kept. The member hides the class of the same name except
    // before ::, hence the ::ManagerSingletons spelling elsewhere.
    if (!ManagerSingletons) ManagerSingletons = ManagerSingletons::InstanceOrNull();
    if (ManagerSingletons->MainHeader) ManagerSingletons->MainHeader->SetSequenceInterrupter(&Sequence);
    ::PoolController* pools = ManagerSingletons->PoolController;
    // With no pools, or with pools already loaded, there is no event to wait for and the list is
    // built right away.
    if (pools && !pools->IsLoaded()) _poolsReady = pools->OnLoadSuccess.Subscribe([this] { Load(); });
    else Load();
}

void PackButtonsScreen::Load() {
    using P = ColorsPaletteController;
    ::ManagerSingletons& context = *ManagerSingletons;
    UiBuilder& ui = context.Ui();
    engine::Node& screen = GetNode();
    // A repeated Load replaces the earlier list instead of adding a second one beside it.
    if (engine::Node* old = screen.FindChild("Packs")) old->Destroy();
    engine::Node& list = screen.AddChild("Packs");
    list.SetAnchors({0.5f, 1}, {0.5f, 1});
    list.SetPivot({0.5f, 1});
    list.SetSizeDelta({640, 900});
    list.SetAnchoredPosition({0, -136 - 48});

    _ids.clear();
    SaveManager& save = *context.SaveManager();
    float y = 0;
    for (const OwnedPacks::Entry& pack : OwnedPacks::Read(engine::Files::DataDir(), save)) {
        _ids.push_back(pack.Id);
        engine::Node& card = ui.Card(list, pack.Id, P::Surface, 32);
        card.Place({0.5f, 1}, {0, -y}, {640, 140}, {0.5f, 1});
        ui.ShadowFor(card, 32);
        // The id is copied into the handler because pack refers to an entry that is gone once the
        // loop ends.
        card.AddComponent<engine::Button>().OnClick.SubscribeForever([this, id = pack.Id] { OpenPack(id); });
        engine::Node& icon = card.AddChild("Icon");
        icon.Place({0, 0.5f}, {24, 0}, {100, 100}, {0, 0.5f});
        engine::Sprite sprite = context.PackPicture(pack.Icon);
        // A pack without a valid picture gets a plain circle in the frame colour.
        auto& image = sprite.Valid() ? icon.AddComponent<engine::Image>(sprite)
                                     : icon.AddComponent<engine::Image>(ui.Circle(), ui.Color(P::Frame));
        image.SetPreserveAspect(true);
        // The icon lies on the card, so it must not take the tap meant for the card's button.
        image.SetRaycastTarget(false);
        ui.RoundCorners(icon, 22, P::Surface);
        engine::Node& title = ui.Label(card, "Title", pack.Title, UiBuilder::Heading, P::TextDark, true);
        title.Place({0, 0.5f}, {148, 18}, {440, 52}, {0, 0.5f});
        title.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);
        // The saved number counts from zero: a stored 0 is shown as level 1.
        int level = save.GetGameLevelNumberForPack(pack.Id) + 1;
        engine::Node& progress = ui.Label(card, "Level", context.LocaleString("level_text") + " " + std::to_string(level),
                                          UiBuilder::Caption, P::TextMuted);
        progress.Place({0, 0.5f}, {148, -28}, {440, 40}, {0, 0.5f});
        progress.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);
        engine::Node& play = ui.Card(card, "Play", P::Primary, 28);
        play.Place({1, 0.5f}, {-24, 0}, {72, 72}, {1, 0.5f});
        play.GetComponent<engine::Image>()->SetRaycastTarget(false);
        engine::Node& arrow = play.AddChild("Arrow");
        arrow.Stretch(18, 18, 18, 18);
        arrow.SetRotation(180);
        arrow.AddComponent<engine::Image>(ui.IconSprite(UiBuilder::Icon::Back), ui.Color(P::Surface))
            .SetRaycastTarget(false);
        // Card height plus gap, so the cards start at 0, -168, -336 and so on.
        y += 140 + 28;
    }
    if (context.MainHeader) context.MainHeader->TitleDoFade(true, false);
}

void PackButtonsScreen::OpenPack(const std::string& packId) {
    ::ManagerSingletons* context = ManagerSingletons;
    Sequence.ButtonInPressed([this, context, packId] {
        if (context->Sounds) context->Sounds->SelPackOnClick();
        // A pointer, not a copy: the callback must release this very Sequence, so the screen has
        // to outlive the transition.
        SequenceInterrupter* lock = &Sequence;
        context->ScreensControllers->ChangeState(ScreensControllers::Screens::Game, [context, lock, packId] {
            lock->NotPressed();
            if (context->GameController) context->GameController->StartGame(packId);
        });
    });
}

void PackButtonsScreen::Back() {
    ::ManagerSingletons* context = ManagerSingletons;
    Sequence.ButtonInPressed([this, context] {
        SequenceInterrupter* lock = &Sequence;
        // Passed as the dialog's last argument; until it is called, Sequence stays taken.
        auto release = [lock] { lock->NotPressed(); };
        context->DialogController->ShowUniversalDialog(
            "exit", true, "exit_dialog_title", "exit_dialog_content", "exit_button_yes",
            [context] { context->Runtime().Quit(); }, "exit_button_no", {}, {}, release);
    });
}
