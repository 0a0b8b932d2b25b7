/*
 * Builds a pack card and switches it between two looks: percentage, bar and badge for an owned
 * pack, price and ribbon for one on sale. Build makes the nodes once and leaves the card empty;
 * FillPack then puts a pack in, and UpdatePackView redraws the card from it and requests its icon.
 * ShowProgressPack redraws the progress alone from the saved level. DefaultValue empties the card
 * for reuse, and a request counter shared with the icon callback drops pictures meant for an
 * earlier filling.
 */
#include "packs/PackView.h"

#include "engine/Button.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "packs/CompletedPackView.h"
#include "packs/ImageCacheController.h"
#include "packs/Pack.h"
#include "persistence/SaveManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
// The level count ProgressLabel falls back to when it is given none (zero or less).
constexpr int MaxCountLevel = 101;

engine::Sprite RibbonSprite(UiBuilder& ui, const char* key) {
    return ui.Picture(engine::Files::JoinPath(engine::Files::ResourcesDir(), std::string("art/ribbon_") + key + ".png"));
}
} // namespace

PackView& PackView::Build(engine::Node& parent, UiBuilder& ui, engine::Vec2 size) {
    engine::Node& root = parent.AddChild("Card");
    // Anchored to the parent's top left but pivoted at its own centre, so ClickAnimation scales
    // the card about its middle.
    root.SetAnchors({0, 1}, {0, 1});
    root.SetPivot({0.5f, 0.5f});
    root.SetSizeDelta(size);
    PackView& view = root.AddComponent<PackView>();

    engine::Node& face = ui.Card(root, "Face", P::Surface, 32);
    face.Stretch();
    ui.ShadowFor(face, 32);
    view.Face = &face;
    // The button sits on a child of the view's own node, so the captured reference lasts as long
    // as the button does.
    face.AddComponent<engine::Button>().OnClick.SubscribeForever([&view] { view.Click(); });

    // Leaves 20 at each side, and 140 of height for the title and the bottom row. A card of 320 by
    // 400 gets min(280, 260) = 260: the icon ends 282 below the top and the title starts at 298.
    const float iconSide = std::min(size.x - 40, size.y - 140);
    engine::Node& icon = face.AddChild("Icon");
    icon.Place({0.5f, 1}, {0, -22}, {iconSide, iconSide}, {0.5f, 1});
    view.Icon = &icon.AddComponent<engine::Image>(ui.Circle(), ui.Color(P::Frame));
    view.Icon->SetPreserveAspect(true);
    // The picture lies over the face and would catch the tap meant for the Face button; the
    // labels, bars and ribbon below give up raycasts for the same reason.
    view.Icon->SetRaycastTarget(false);
    ui.RoundCorners(icon, 22, P::Surface); // the card's own colour: no square corners show

    engine::Node& title = ui.Label(face, "Title", "", UiBuilder::Body, P::TextDark, true);
    title.Place({0.5f, 0}, {0, 62}, {size.x - 28, 40}, {0.5f, 0});
    view.TitleText = title.GetComponent<engine::Text>();
    view.TitleText->SetRaycastTarget(false);

    engine::Node& progress = ui.Label(face, "Progress", "", UiBuilder::Caption, P::TextMuted, true);
    progress.Place({1, 0}, {-18, 14}, {80, 36}, {1, 0});
    view.ProgressText = progress.GetComponent<engine::Text>();
    view.ProgressText->SetAlignment(engine::Text::HAlign::Right);
    view.ProgressText->SetRaycastTarget(false);

    engine::Node& bar = ui.Card(face, "Bar", P::Frame, 8);
    // The bar runs from 20 to size.x - 110 and the percentage label begins at size.x - 98, so 12
    // stay free between them at any card width.
    bar.Place({0, 0}, {20, 28}, {size.x - 130, 14}, {0, 0.5f});
    bar.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Node& fill = bar.AddChild("Fill");
    fill.Stretch();
    view.BarFill = &fill.AddComponent<engine::Image>(ui.Rounded(8), ui.Color(P::Success));
    view.BarFill->SetType(engine::Image::Type::Sliced);
    view.BarFill->SetFill(engine::Image::FillMethod::Horizontal, 0);
    view.BarFill->SetRaycastTarget(false);
    view.Bar = &bar;

    engine::Node& price = ui.Card(face, "Price", P::Coin, 22);
    // Takes the same bottom band as the bar and the percentage; UpdatePackView shows either this
    // or those two.
    price.Place({0.5f, 0}, {0, 12}, {170, 46}, {0.5f, 0});
    price.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Node& priceLabel = ui.Label(price, "Label", "", UiBuilder::Caption, P::TextDark, true);
    priceLabel.Stretch(8, 0, 8, 0);
    view.PriceText = priceLabel.GetComponent<engine::Text>();
    // The price text carries a <sprite=coin> tag, which needs rich text to turn into a picture.
    view.PriceText->SetRich(true);
    view.PriceText->SetRaycastTarget(false);
    view.Price = &price;

    engine::Node& done = face.AddChild("Done");
    done.Place({1, 1}, {-10, -10}, {56, 56}, {1, 1});
    done.AddComponent<engine::Image>(ui.Circle(), ui.Color(P::Success)).SetRaycastTarget(false);
    // The tick is drawn from two strokes: the game's font has no check mark glyph.
    struct Stroke {
        const char* name;
        engine::Vec2 centre;
        float length, degrees;
    };
    for (Stroke stroke : {Stroke{"Short", {-8, -3}, 17, 45}, Stroke{"Long", {5, 1}, 30, -40}}) {
        engine::Node& bar = done.AddChild(stroke.name);
        bar.Place({0.5f, 0.5f}, stroke.centre, {7, stroke.length});
        bar.SetRotation(stroke.degrees);
        bar.AddComponent<engine::Image>(ui.Rounded(3), ui.Color(P::Surface)).SetRaycastTarget(false);
        bar.GetComponent<engine::Image>()->SetType(engine::Image::Type::Sliced);
    }
    view.Done = &done;
    view.Completed = &root.AddComponent<CompletedPackView>();
    view.Completed->Bind(view, done);

    engine::Node& ribbon = root.AddChild("Ribbon");
    // Room for the longest word of seven languages, in the ribbon art's own shape (220 x 64).
    ribbon.Place({0, 1}, {-8, -10}, {220, 64}, {0, 1});
    view.RibbonImage = &ribbon.AddComponent<engine::Image>(RibbonSprite(ui, "sale"));
    view.RibbonImage->SetRaycastTarget(false);
    engine::Node& ribbonLabel = ui.Label(ribbon, "Label", "", UiBuilder::Caption, P::Surface, true);
    ribbonLabel.Stretch(20, 10, 30, 8); // on the flat of the band, clear of its fold and its notch
    view.RibbonText = ribbonLabel.GetComponent<engine::Text>();
    view.RibbonText->SetRaycastTarget(false);
    view.Ribbon = &ribbon;
    // Set before DefaultValue, which otherwise returns early and leaves the empty ribbon showing.
    view._built = true;
    view.DefaultValue();
    return view;
}

std::string PackView::ProgressLabel(int level, int finishLevel) {
    if (finishLevel <= 0) finishLevel = MaxCountLevel;
    if (level == 1) level = 2; // one solved level reads 1%
    if (level < 0) level = 0;
    if (level >= finishLevel) return "100%";
    // Multiplied before the division, which rounds down: level 50 of 101 is 5000 / 101 = "49%" and
    // level 100 is "99%", so "100%" comes from the check above alone.
    return std::to_string(level * 100 / finishLevel) + "%";
}

// The key serves twice in UpdatePackView, as the locale key of the label and as the end of the
// art's file name. A type without a case of its own gets "popular".
const char* PackView::RibbonKey(int packType) {
    switch (packType) {
    case static_cast<int>(Pack::PackType::Free): return "free";
    case static_cast<int>(Pack::PackType::New): return "new";
    case static_cast<int>(Pack::PackType::Sale): return "sale";
    case static_cast<int>(Pack::PackType::Paid): return "";
    default: return "popular";
    }
}

// Keeps a plain pointer, so the pack must outlive its stay on the card, until the next FillPack or
// DefaultValue.
void PackView::FillPack(Pack& pack) {
    _pack = &pack;
    UpdatePackView();
}

void PackView::UpdatePackView() {
    if (!_pack || !_built) return;
    // Takes off a scale that ClickAnimation left while a panel was open.
    GetNode().SetLocalScale(1);
    TitleText->SetText(_pack->Title());
    const bool owned = _pack->Purchased();
    UiBuilder* ui = ManagerSingletons ? &ManagerSingletons->Ui() : nullptr;
    if (ui) Face->GetComponent<engine::Image>()->SetColor(ui->Color(P::Surface));
    Bar->SetActive(owned);
    ProgressText->GetNode().SetActive(owned);
    Price->SetActive(!owned);
    const char* key = RibbonKey(static_cast<int>(_pack->Type()));
    Ribbon->SetActive(!owned && *key);
    // ShowProgressPack does nothing for a pack that is not owned, so a badge left by the card's
    // earlier pack has to be taken down here.
    if (!owned) Completed->Hide();
    if (owned) {
        ShowProgressPack();
    } else {
        std::string free = ManagerSingletons ? ManagerSingletons->LocaleString("free") : "Free";
        PriceText->SetText(_pack->Price() > 0 ? "<sprite=coin> " + std::to_string(_pack->Price()) : free);
        if (*key && ManagerSingletons) {
            RibbonText->SetText(ManagerSingletons->LocaleString(key));
            engine::Sprite sprite = RibbonSprite(*ui, key);
            // Without a readable picture for the key the ribbon keeps the art it had, at first the
            // "sale" art from Build.
            if (sprite.Valid()) RibbonImage->SetSprite(sprite);
        }
    }
    // The icon: a request made for an earlier pack of this card can no longer land here.
    const uint64_t request = ++_iconRequest;
    // Comes before the request, so the old pack's picture is gone while the new one loads and an
    // answer given at once is not painted over.
    ShowDefaultIcon();
    if (!ImageCache) return;
    std::weak_ptr<void> life = GetNode().Lifetime();
    Pack* pack = _pack;
    ImageCache->LoadImageUrlOrLocale(_pack->UrlIcon(), [this, life, request, pack](const engine::Sprite& image, bool load) {
        // The lifetime is tested first because the other two tests read members of a card that may
        // be gone. The counter also drops an older answer for the same pack after a refill.
        if (life.expired() || request != _iconRequest || pack != _pack) return;
        if (load || !image.Valid()) return ShowDefaultIcon();
        Icon->SetSprite(image);
        // Replaces the Frame tint that ShowDefaultIcon gives the circle, which would otherwise
        // stay on the picture.
        Icon->SetColor(engine::Color::White());
    });
}

void PackView::ShowDefaultIcon() {
    if (!Icon) return;
    if (ManagerSingletons) {
        Icon->SetSprite(ManagerSingletons->Ui().Circle());
        Icon->SetColor(ManagerSingletons->Ui().Color(P::Frame));
    }
}

void PackView::ShowProgressPack() {
    if (!_pack || !_built || !_pack->Purchased() || !ManagerSingletons || !ManagerSingletons->SaveManager()) return;
    const int level = ManagerSingletons->SaveManager()->GetCurrentLevelPack(_pack->Id());
    // Finished when the pack's last level is solved, whatever its level count.
    const int finish = _pack->FinishLevel();
    const std::string text = ProgressLabel(level, finish);
    ProgressText->SetText(text);
    // The same step from 1 to 2 as in ProgressLabel, so that bar and text agree.
    const int shown = level == 1 ? 2 : level;
    BarFill->SetFillAmount(level >= finish ? 1.f : std::max(0, shown) / static_cast<float>(finish));
    OnProgressUpdate.Invoke(text == "100%"); // the badge follows it
}

void PackView::ClickAnimation(const Pack* open) {
    if (!_pack || !_pack->Purchased()) return;
    float target = 1;
    // With an amplitude of 0.05 the open pack grows to 1.05, the other owned cards shrink to 0.95,
    // and closing the panel (null) brings them back to 1.
    if (open) target = open == _pack ? 1 + AmplitudeClick : 1 - AmplitudeClick;
    // A scaling still under way from an earlier click would compete with the new one.
    engine::tw::Kill(GetNode());
    engine::tw::Scale(GetNode(), target, DurationClick);
}

void PackView::Click() {
    if (OnClick) OnClick(*this);
}

void PackView::DefaultValue() {
    _pack = nullptr;
    // Makes a picture still on its way stale, so it cannot land on an emptied card.
    ++_iconRequest;
    if (!_built) return;
    GetNode().SetLocalScale(1);
    ShowDefaultIcon();
    TitleText->SetText("");
    Ribbon->SetActive(false);
    Completed->Hide();
}

void PackView::OnEnable() {
    // Levels may have been saved while the card was inactive, so the progress is read again.
    if (_pack) ShowProgressPack();
}
