/*
 * Builds the panel and runs it from opening to closing. SetPackages starts an opening or a swap
 * and calls Fill, which stores the pack and its play action, reads the saved levels, draws the
 * strip through SetPack and picks the button to show. Play, Repeated and the picture all lead to
 * StartGame, which runs the stored action and hands it a callback that ends in Hide. The stored
 * pack, the activity flag and the picture request number link these steps: Hide clears the first
 * two, so taps on the picture and pictures that arrive late are ignored.
 */
#include "packs/ProgressController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "packs/ImageCacheController.h"
#include "packs/Pack.h"
#include "persistence/SaveManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/ICoinShop.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
}

// Fill uses PlayButton, RepeatedButton and PromoImage without a null check, so a panel has to be
// made here to be usable. The caller gets it closed, and the texts stay empty until a pack is
// filled in.
ProgressController& ProgressController::Build(engine::Node& screen, UiBuilder& ui, float top, float bottomMargin) {
    engine::Node& root = screen.AddChild("Progress");
    root.Stretch(0, bottomMargin, 0, top);
    auto& panel = root.AddComponent<ProgressController>();
    engine::Node& card = ui.Card(root, "Panel", P::Surface, 36);
    card.Stretch(20, 0, 20, 0);
    ui.ShadowFor(card, 36);
    panel.Panel = &card;

    engine::Node& promoBack = ui.Card(card, "PromoBack", P::Background, 30);
    promoBack.Place({0.5f, 1}, {0, -28}, {380, 380}, {0.5f, 1});
    engine::Node& promo = card.AddChild("Promo");
    promo.Place({0.5f, 1}, {0, -34}, {368, 368}, {0.5f, 1});
    panel.PromoImage = &promo.AddComponent<engine::Image>(ui.Circle(), ui.Color(P::Frame));
    panel.PromoImage->SetPreserveAspect(true);
    ui.RoundCorners(promo, 26, P::Background);
    panel.PromoButton = &promo.AddComponent<engine::Button>();
    panel.PromoButton->SetPressScale(0.97f);
    panel.PromoButton->OnClick.SubscribeForever([&panel] { panel.PromoClick(); });
    engine::Node& offer = ui.Card(promo, "Offer", P::Accent, 20);
    offer.Place({0.5f, 0}, {0, 18}, {300, 60}, {0.5f, 0});
    ui.ShadowFor(offer, 20);
    engine::Node& offerLabel = ui.Label(offer, "Label", "", UiBuilder::Body, P::Surface, true);
    offerLabel.Place({0, 0}, {10, 0}, {280, 60}, {0, 0});
    offerLabel.GetComponent<engine::Text>()->SetBestFit(true, 24);
    offerLabel.GetComponent<engine::Text>()->SetWrap(false);
    // UpdateOffer writes the tag's text when the tag goes from hidden to shown, so it has to start
    // hidden.
    offer.SetActive(false);
    panel.OfferTag = &offer;

    engine::Node& level = ui.Label(card, "Level", "", UiBuilder::Heading, P::PrimaryDark, true);
    level.Place({0.5f, 1}, {0, -430}, {600, 48}, {0.5f, 1});
    panel.LevelText = level.GetComponent<engine::Text>();

    engine::Node& segments = card.AddChild("Segments");
    segments.Place({0.5f, 1}, {0, -496}, {600, 22}, {0.5f, 1});
    // The gaps come off the 600 width first: ten segments with nine gaps of 8 leave 528, so each
    // is 52.8 wide and the last one ends exactly at 600.
    const float gap = 8, w = (600 - gap * (panel.SegmentCount - 1)) / panel.SegmentCount;
    for (int i = 0; i < panel.SegmentCount; ++i) {
        engine::Node& track = ui.Card(segments, "Segment" + std::to_string(i + 1), P::Frame, 10);
        track.Place({0, 0.5f}, {i * (w + gap), 0}, {w, 22}, {0, 0.5f});
        engine::Node& fill = track.AddChild("Fill");
        fill.Stretch();
        auto& image = fill.AddComponent<engine::Image>(ui.Rounded(10), ui.Color(P::Success));
        image.SetFill(engine::Image::FillMethod::Horizontal, 0);
        panel.Segments.push_back(&image);
    }

    engine::Node& play = ui.TextButton(card, "Play", "", P::Primary, P::Surface, {360, 100});
    play.Place({0.5f, 0}, {0, 36}, {360, 100}, {0.5f, 0});
    play.GetComponent<engine::Button>()->OnClick.SubscribeForever([&panel] { panel.StartGame(); });
    ui.ShadowFor(play, 30);
    panel.PlayButton = &play;
    // Lies exactly over Play; Fill activates one of the two according to whether the pack is
    // finished.
    engine::Node& repeated = ui.TextButton(card, "Repeated", "", P::Success, P::Surface, {360, 100});
    repeated.Place({0.5f, 0}, {0, 36}, {360, 100}, {0.5f, 0});
    repeated.GetComponent<engine::Button>()->OnClick.SubscribeForever([&panel] { panel.RepeatedGame(); });
    panel.RepeatedButton = &repeated;

    // The same closed state that Hide leaves behind: scale 0 and inactive.
    root.SetLocalScale(0);
    root.SetActive(false);
    return panel;
}

// Levels count from 0, so level + 1 is compared with the segment's range. With step 10 and level
// 34, next is 35: segment 3 ends at 30 and is full, segment 4 covers 30 to 40 and gets 0.5,
// segment 5 stays empty. A step of 0 or less gives 0 and avoids the division.
float ProgressController::SegmentFill(int i, int step, int level) {
    if (step <= 0) return 0;
    const int next = level + 1, end = i * step, start = end - step;
    if (next > end) return 1;
    if (next > start) return static_cast<float>(next - start) / step;
    return 0;
}

// The number shown is the level plus one, capped at the pack's level count, so level 0 reads 1 and
// a level equal to finishLevel reads finishLevel. A finishLevel of 0 or less is taken as
// MaxCountLevel.
void ProgressController::SetPack(int level, int finishLevel) {
    if (finishLevel <= 0) finishLevel = MaxCountLevel;
    if (LevelText) {
        LevelText->GetNode().SetActive(level <= finishLevel);
        const std::string label = ManagerSingletons ? ManagerSingletons->LocaleString("level_text") : "Level";
        LevelText->SetText(label + " " + std::to_string(std::min(level, finishLevel - 1) + 1));
    }
    // The strip counts MaxCountLevel levels: a shorter pack's progress is spread over it.
    const int strip = level >= finishLevel        ? MaxCountLevel
                      : finishLevel == MaxCountLevel ? level
                                                     : level * MaxCountLevel / finishLevel;
    // For a 50-level pack at level 20 the strip value is 20 * 101 / 50 = 40, which fills four
    // segments and a tenth of the fifth. A finished pack passes 101, which fills all ten.
    for (size_t i = 0; i < Segments.size(); ++i)
        Segments[i]->SetFillAmount(SegmentFill(static_cast<int>(i) + 1, CountStepsLevels, strip));
}

// The text and the strip show the normal level even during a repeated passage; the repeated level
// only decides between Play and Repeated. Without a save manager both levels count as 0.
void ProgressController::Fill(Pack& pack, PlayAction play) {
    _pack = &pack;
    _play = std::move(play);
    SaveManager* save = ManagerSingletons ? ManagerSingletons->SaveManager() : nullptr;
    const int normal = save ? save->GetCurrentLevelPack(pack.Id()) : 0;
    const int repeated = save ? save->GetCurrentLevelPackRepeatedPassage(pack.Id()) : 0;
    const bool repeating = save && save->ActivityCurrentLevelPackRepeatedPassage(pack.Id());
    SetPack(normal, pack.FinishLevel());
    const int inPlay = repeating ? repeated : normal;
    // Finished once the pack's last level is solved, whatever its level count.
    const bool finished = pack.IsFinishedAt(inPlay);
    // Set before UpdateOffer, which reads it to decide whether the picture takes taps.
    _finished = finished;
    UpdateOffer();
    PlayButton->SetActive(!finished);
    RepeatedButton->SetActive(finished);
    if (ManagerSingletons) {
        if (auto* t = PlayButton->Find("Label")->GetComponent<engine::Text>())
            t->SetText(ManagerSingletons->LocaleString("progress_button_play"));
        if (auto* t = RepeatedButton->Find("Label")->GetComponent<engine::Text>())
            t->SetText(ManagerSingletons->LocaleString("progress_button_repeated"));
    }
    // The promo picture (the pack's icon stands in until it comes).
    const uint64_t request = ++_promoRequest;
    // Clears the previous pack's picture, which would otherwise stay up until a new one arrives,
    // or for good if none does.
    if (ManagerSingletons) {
        PromoImage->SetSprite(ManagerSingletons->Ui().Circle());
        PromoImage->SetColor(ManagerSingletons->Ui().Color(P::Frame));
    }
    if (!ImageCache) return;
    std::weak_ptr<void> life = GetNode().Lifetime();
    Pack* shown = &pack;
    // May run long after this call. The lifetime is tested first, so no member is touched once the
    // panel is gone; the request number and the pack then reject pictures meant for an earlier
    // filling or a closed panel.
    auto apply = [this, life, request, shown](const engine::Sprite& image, bool load) {
        if (life.expired() || request != _promoRequest || shown != _pack || load || !image.Valid()) return;
        PromoImage->SetSprite(image);
        PromoImage->SetColor(engine::Color::White());
    };
    // Both loads carry the same request number, so the icon's arrival does not shut out the promo
    // picture.
    ImageCache->LoadImageUrlOrLocale(pack.UrlIcon(), apply);
    ImageCache->LoadImageUrlOrLocale(pack.UrlPromo(), apply);
}

bool ProgressController::SetPackages(Pack& pack, PlayAction startClick, engine::Node* parentElement,
                                     std::function<void()> trueAction, std::function<void()> finishAnimation,
                                     std::function<void()> notPressed) {
    // Returns before any callback or event, so the caller can treat false as a tap on the pack
    // already open.
    if (_pack == &pack && _activity) return false;
    PlayButton->SetActive(false);
    RepeatedButton->SetActive(false);
    OnOwnPackClick.Invoke(&pack);
    if (trueAction) trueAction();
    // Read before the flag is raised: it chooses between swapping the contents of an open panel
    // and growing a closed one.
    const bool wasOpen = _activity;
    _activity = true;
    engine::Node& root = GetNode();
    Pack* target = &pack;
    auto open = [this, target, startClick, parentElement, wasOpen, finishAnimation, notPressed]() mutable {
        engine::Node& node = GetNode();
        node.SetActive(true);
        if (notPressed) notPressed();
        // A swap shrinks the inner Panel to 0, refills it while nothing can be seen and grows it
        // back, each half taking Duration / 2. The root keeps its scale, and finishAnimation is
        // not called on this path.
        if (wasOpen) {
            engine::tw::Kill(*Panel);
            engine::tw::Scale(*Panel, 0, Duration / 2)->OnComplete([this, target, startClick] {
                Fill(*target, startClick);
                engine::tw::Scale(*Panel, 1, Duration / 2);
            });
            return;
        }
        Fill(*target, startClick);
        float pivotX = 0.5f;
        // Turns the tapped card's position into a pivot from 0 to 1. On a root 1000 wide with
        // pivot 0.5, a card at local x -250 gives -0.25 + 0.5 = 0.25. Without a card or a width
        // the panel grows from its middle.
        if (parentElement && node.Size().x > 0) {
            const engine::Vec2 local = node.CanvasToLocal(parentElement->CanvasPosition());
            pivotX = std::clamp(local.x / node.Size().x + node.Pivot().x, 0.f, 1.f);
        }
        const engine::Vec2 position = node.AnchoredPosition();
        const engine::Vec2 pivot = node.Pivot();
        // The rectangle stays where it is: only the point it grows from moves.
        const engine::Vec2 sizeDelta = node.SizeDelta();
        node.SetPivot({pivotX, pivot.y});
        node.SetAnchoredPosition({position.x + (pivotX - pivot.x) * sizeDelta.x, position.y});
        // Stops a closing animation still running on the root, whose end would deactivate the
        // node. Panel goes back to full scale because a swap may have left it smaller.
        engine::tw::Kill(node);
        Panel->SetLocalScale(1);
        node.SetLocalScale(0);
        engine::tw::Scale(node, 1, Duration)->OnComplete([finishAnimation] {
            if (finishAnimation) finishAnimation();
        });
    };
    const float delay = wasOpen ? 0.f : ShowedDelay;
    // The delay applies to a first opening only. The call is tied to the root's lifetime because
    // it captures this; without a tween manager the panel opens at once.
    if (engine::TweenManager* tweens = engine::TweenManager::Current(); tweens && delay > 0)
        tweens->DelayedCall(delay, open)->SetOwner(root.Lifetime());
    else
        open();
    return true;
}

void ProgressController::UpdateOffer() {
    ICoinShop* shop = ManagerSingletons ? ManagerSingletons->CoinShop() : nullptr;
    const bool live = shop && shop->IsOfferLive();
    if (OfferTag) {
        // The text is looked up only when the tag is about to appear, not at every check while it
        // is showing.
        if (live && !OfferTag->ActiveSelf())
            if (auto* label = OfferTag->Find("Label")->GetComponent<engine::Text>())
                label->SetText(ManagerSingletons->LocaleString("progress_promo_offer"));
        OfferTag->SetActive(live);
    }
    if (PromoButton) PromoButton->SetInteractable(live || !_finished);
}

void ProgressController::PromoClick() {
    if (!_activity || !_pack) return;
    ICoinShop* shop = ManagerSingletons ? ManagerSingletons->CoinShop() : nullptr;
    // Asked again at the tap, since the tag can be up to a second out of date. StartGame plays its
    // own click sound, so it is played here for the promotion alone.
    if (shop && shop->IsOfferLive()) {
        if (ManagerSingletons->Sounds) ManagerSingletons->Sounds->PlayOnClick();
        shop->ShowLiveOffer();
        return;
    }
    if (!_finished) StartGame();
}

void ProgressController::Update(const engine::FrameTime& time) {
    if (!_activity) return;
    // Counts down in real seconds. It starts at 0, so the first update with the panel open checks
    // at once.
    _nextOfferCheck -= time.RealDelta;
    if (_nextOfferCheck > 0) return;
    _nextOfferCheck = 1; // a promotion that starts or ends while the panel is open
    UpdateOffer();
}

// The panel stays open until the play action calls the callback it is given; with no action it
// closes right away.
void ProgressController::StartGame() {
    if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->PlayOnClick();
    if (_play) {
        _play([this] { Hide(true); });
    } else {
        Hide(true);
    }
}

void ProgressController::RepeatedGame() {
    if (!_pack) return;
    // Leaves before the save is touched, so a pack that still has to be downloaded keeps its
    // repeated level and the panel stays open.
    if (_pack->NotLoad()) {
        if (OnRepeatedNotLoaded) OnRepeatedNotLoaded(*_pack);
        return;
    }
    SaveManager* save = ManagerSingletons ? ManagerSingletons->SaveManager() : nullptr;
    if (save) save->SetCurrentLevelPackRepeatedPassage(_pack->Id(), 0);
    // Copied because StartGame can end in Hide, which clears _pack before the id is used again
    // below.
    const std::string id = _pack->Id();
    StartGame();
    if (save) save->SetActivityCurrentLevelPackRepeatedPassage(id, true);
    RepeatedButton->SetActive(false);
}

// Can be called on a closed panel: the state is reset again, but listeners hear null only if it
// was open. An inactive node skips the animation.
void ProgressController::Hide(bool durationMoment) {
    const bool wasOpen = _activity;
    _activity = false;
    engine::Node& node = GetNode();
    engine::tw::Kill(node);
    if (durationMoment || !node.ActiveSelf()) {
        node.SetLocalScale(0);
        node.SetActive(false);
    } else {
        engine::tw::Scale(node, 0, Duration)->OnComplete([&node] { node.SetActive(false); });
    }
    // Cleared before the event is raised, so listeners already find the panel without a pack.
    _pack = nullptr;
    _play = nullptr;
    if (wasOpen) OnOwnPackClick.Invoke(nullptr);
}
