#include "tutorials/MenuTutorialController.h"

#include "engine/Files.h"
#include "gameplay/GameController.h"
#include "packs/MainController.h"
#include "packs/ProgressController.h"
#include "persistence/SaveManager.h"
#include "tutorials/TutorialHandView.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"
#include "packs/Pack.h"
#include "packs/PackView.h"

namespace {

// The icon of the first owned pack in the row, passing over the weekly event's card (it leads
// the row but brings the week's pack rather than opening one the player has).
engine::Node* FirstOwnedIcon(engine::Node& main, const GameController& flow) {
    for (int i = 0;; ++i) {
        engine::Node* card = main.Find("Row/Content/Card" + std::to_string(i));
        if (!card) return nullptr;
        if (!card->ActiveSelf()) continue;
        const PackView* view = card->GetComponent<PackView>();
        if (view && view->CurrentPack() && flow.IsEventPackId(view->CurrentPack()->Id())) continue;
        engine::Node* icon = card->Find("Face/Icon");
        return icon && icon->ActiveSelf() ? icon : nullptr;
    }
}

} // namespace

GamePart MenuTutorialController::Part() {
    return GamePart{"MenuTutorial", [](GamePartScene& scene) {
                        auto* flow = scene.GameScreen.GetComponent<GameController>();
                        if (!flow) return;
                        engine::Node* main = &scene.MainScreen;
                        scene.Context.AddServiceInstaller([flow, main](ManagerSingletons& ctx) {
                            Wiring w{flow->OnGameBack,
                                     [main, flow]() -> engine::Node* { return FirstOwnedIcon(*main, *flow); },
                                     *ctx.SaveManager(),
                                     ctx.Ui().Picture(
                                         engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/hand.png")),
                                     ctx.PoolController ? &ctx.PoolController->Waves() : nullptr};
                            main->AddComponent<MenuTutorialController>(std::move(w));
                        });
                    }};
}

MenuTutorialController::MenuTutorialController(Wiring wiring) : _w(std::move(wiring)) {
    _subscriptions += _w.OnGameBack.Subscribe([this] { OnGameBack(); });
}

MenuTutorialController::~MenuTutorialController() = default;

bool MenuTutorialController::IsHandShowing() const {
    return _hand && !_handLife.expired() && !_hand->IsDestroyed();
}

void MenuTutorialController::OnGameBack() {
    // The progress panel tells when an owned pack is opened; it exists once the main screen
    // is built, so the listening starts with the first hand.
    if (!_listensToPanel)
        if (auto* main = GetNode().GetComponent<MainController>(); main && main->progressController) {
            _subscriptions += main->progressController->OnOwnPackClick.Subscribe([this](Pack*) { OnOwnedPackOpened(); });
            _listensToPanel = true;
        }
    if (!_w.Saves.TutorialActivity() || IsHandShowing()) return;
    engine::Node* icon = _w.FirstOwnedIcon ? _w.FirstOwnedIcon() : nullptr;
    if (!icon) return;
    TutorialHandView& hand = TutorialHandView::Create(*icon, _w.Hand);
    // The tip on the icon, the hand below it pointing up.
    hand.GetNode().SetPivot({0.38f, 0.98f});
    hand.SetPosition(position);
    hand.LengthMove = lengthMove;
    hand.Duration = duration;
    hand.SetCountDown(clickCount);
    hand.SetParentWave(nullptr);
    hand.SetRingPool(_w.Rings);
    hand.SetEventDestroy([this] { _hand = nullptr; });
    _hand = &hand;
    _handLife = hand.GetNode().Lifetime();
    hand.StartSequence(false);
}

void MenuTutorialController::OnOwnedPackOpened() {
    if (!IsHandShowing()) return;
    _hand->Destroy();
    _hand = nullptr;
    _w.Saves.SetTutorialActivity(false);
}
