/*
 * Builds a dialog's card once and then arranges it for its content. Build creates every possible
 * element with empty text, leaves the optional ones inactive and stores the content node and the
 * two canvas groups in the dialog. Layout finds those elements by name and stacks the wanted ones
 * from the top down, with a running offset y that also gives the card's height. Build therefore
 * has to run before Layout, and renaming a node in one breaks the lookups in the other.
 */
#include "ui/DialogFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/FillsCanvasWidth.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/Dialog.h"
#include "ui/UiBuilder.h"

namespace {
// The card's width less a Pad on both sides gives Inner: 620 - 2 * 40 = 540. Change the three
// together, or the content is no longer evenly inset.
constexpr float CardWidth = 620;
constexpr float Inner = 540;
constexpr float Pad = 40;
constexpr float ButtonHeight = 96;
constexpr float Gap = 20;

engine::Node* ContentOf(Dialog& dialog) { return dialog.ContentElement; }
} // namespace

void DialogFrame::Build(Dialog& dialog, UiBuilder& ui) {
    using P = ColorsPaletteController;
    engine::Node& root = dialog.GetNode();
    root.Stretch();

    engine::Node& dim = root.AddChild("Dim");
    dim.Stretch(-40, -40, -40, -40); // past the edges, so a slide never shows a seam
    dim.AddComponent<engine::FillsCanvasWidth>().Margin = 40;
    dim.AddComponent<engine::Image>(ui.Color(P::Shade).WithAlpha(0.55f)); // takes the taps that miss the card
    // Both groups start at alpha 0, so a freshly built dialog is invisible. Nothing in this class
    // raises the alpha; that is left to whoever uses GroupGame and GroupContent.
    dialog.GroupGame = &dim.AddComponent<engine::CanvasGroup>(0.f);

    // The card: its shadow first, then the panel, then everything on it.
    engine::Node& content = root.AddChild("Content");
    content.Place({0.5f, 0.5f}, {0, 0}, {CardWidth, 400});
    dialog.ContentElement = &content;
    dialog.GroupContent = &content.AddComponent<engine::CanvasGroup>(0.f);
    engine::Node& panel = ui.Card(content, "Panel", P::Surface, 36);
    panel.Stretch();
    ui.ShadowFor(panel, 36);

    engine::Node& title = ui.Label(content, "Title", "", UiBuilder::Title, P::PrimaryDark, true);
    // The title is 150 narrower than the body to keep clear of the close button. Centred and 390
    // wide, it ends 195 right of the middle, while the button (80 wide, 24 from the edge) starts
    // at 310 - 24 - 80 = 206.
    title.Place({0.5f, 1}, {0, -Pad}, {Inner - 150, 64}, {0.5f, 1});
    engine::Node& body = ui.Label(content, "Body", "", UiBuilder::Body, P::TextDark);
    body.Place({0.5f, 1}, {0, -Pad - 80}, {Inner, 100}, {0.5f, 1});
    body.GetComponent<engine::Text>()->SetBestFit(false);

    engine::Node& picture = content.AddChild("Picture");
    picture.Place({0.5f, 1}, {0, 0}, {300, 300}, {0.5f, 1});
    picture.AddComponent<engine::Image>().SetPreserveAspect(true);
    picture.SetActive(false);

    engine::Node& bar = ui.Card(content, "Bar", P::Frame, 18);
    bar.Place({0.5f, 1}, {0, 0}, {Inner, 36}, {0.5f, 1});
    bar.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Node& fill = ui.Card(bar, "Fill", P::Success, 18);
    fill.Stretch();
    auto* fillImage = fill.GetComponent<engine::Image>();
    fillImage->SetRaycastTarget(false);
    fillImage->SetType(engine::Image::Type::Filled);
    // The bar shows progress through the fill amount, not through the node's width, so the node
    // stays stretched over the bar. It starts at 0; BarFill hands out this image for updating.
    fillImage->SetFill(engine::Image::FillMethod::Horizontal, 0);
    engine::Node& percent = ui.Label(content, "Percent", "", UiBuilder::Body, P::TextDark, true);
    percent.Place({0.5f, 1}, {0, 0}, {Inner, 44}, {0.5f, 1});
    bar.SetActive(false);
    percent.SetActive(false);

    engine::Node& close = ui.IconButton(content, "Close", UiBuilder::Icon::Close, P::Background, P::TextMuted, 80);
    close.Place({1, 1}, {-24, -24}, {80, 80}, {1, 1});
}

// Each visible block is placed at -y, because the anchors sit on the card's top edge and y grows
// downwards, and then adds its height plus Gap. Hidden blocks add nothing, so those below move up.
// Without a content node nothing is done.
void DialogFrame::Layout(Dialog& dialog, UiBuilder& ui, const std::string& title, const std::string& body,
                         const std::vector<ButtonSpec>& buttons, bool closeButton,
                         std::function<void()> onCloseButton, const engine::Sprite& picture, bool progressBar) {
    using P = ColorsPaletteController;
    engine::Node* content = ContentOf(dialog);
    if (!content) return;
    float y = Pad; // from the card's top, growing downwards

    engine::Node* titleNode = content->Find("Title");
    titleNode->GetComponent<engine::Text>()->SetText(title);
    titleNode->SetActive(!title.empty());
    if (!title.empty()) {
        titleNode->SetAnchoredPosition({0, -y});
        y += 64 + Gap;
    }

    engine::Node* bodyNode = content->Find("Body");
    auto* bodyText = bodyNode->GetComponent<engine::Text>();
    bodyText->SetText(body);
    bodyNode->SetActive(!body.empty());
    if (!body.empty()) {
        // The width is set to Inner before the text is measured. The height is then rounded up,
        // given 8 spare and kept within 44 to 520: a preferred height of 91.3 becomes 92 + 8 =
        // 100. Text taller than the upper limit does not make the card grow further.
        bodyNode->SetSize({Inner, 100});
        float h = std::clamp(std::ceil(bodyText->PreferredSize().y) + 8, 44.f, 520.f);
        bodyNode->SetSize({Inner, h});
        bodyNode->SetAnchoredPosition({0, -y});
        y += h + Gap;
    }

    engine::Node* pictureNode = content->Find("Picture");
    pictureNode->SetActive(picture.Valid());
    if (picture.Valid()) {
        pictureNode->GetComponent<engine::Image>()->SetSprite(picture);
        pictureNode->SetAnchoredPosition({0, -y});
        y += 300 + Gap;
    }

    engine::Node* bar = content->Find("Bar");
    engine::Node* percent = content->Find("Percent");
    bar->SetActive(progressBar);
    percent->SetActive(progressBar);
    if (progressBar) {
        bar->SetAnchoredPosition({0, -y});
        // Bar and percentage form one block with a smaller gap of 12 between them, so together
        // they take 36 + 12 + 44 + 20 = 112.
        y += 36 + 12;
        percent->SetAnchoredPosition({0, -y});
        y += 44 + Gap;
    }

    // Buttons: one column for up to three, two columns beyond.
    const bool grid = buttons.size() > 3;
    const float width = grid ? (Inner - Gap) / 2 : Inner;
    // Rounds up, so an odd last button gets a row of its own: five buttons make (5 + 1) / 2 = 3
    // rows, with the fifth in the left column.
    const size_t rows = grid ? (buttons.size() + 1) / 2 : buttons.size();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ButtonSpec& spec = buttons[i];
        engine::Node* node = content->FindChild(spec.Name);
        if (!node) node = &ui.TextButton(*content, spec.Name, spec.Text, spec.FillRole, P::Surface, {width, ButtonHeight});
        node->Find("Label")->GetComponent<engine::Text>()->SetText(spec.Text);
        size_t row = grid ? i / 2 : i;
        // Column centres lie half a button and half a gap from the middle. With a width of (540 -
        // 20) / 2 = 260 they are at -140 and 140, which leaves 20 between the columns and fills
        // Inner exactly.
        float x = grid ? ((i % 2 == 0) ? -(width + Gap) / 2 : (width + Gap) / 2) : 0;
        node->Place({0.5f, 1}, {x, -(y + row * (ButtonHeight + 16))}, {width, ButtonHeight}, {0.5f, 1});
        auto* button = node->GetComponent<engine::Button>();
        // The callback is copied because spec refers to the caller's vector, which may be gone by
        // the time the button is clicked.
        auto click = spec.OnClick;
        button->OnClick.SubscribeForever([click] {
            if (click) click();
        });
    }
    // Gaps of 16 lie only between rows, hence rows - 1: three rows take 288 + 32 + 20 = 340. The
    // check also keeps rows - 1 from wrapping around, as size_t is unsigned.
    if (rows > 0) y += rows * ButtonHeight + (rows - 1) * 16 + Gap;

    engine::Node* close = content->Find("Close");
    close->SetActive(closeButton);
    if (closeButton) {
        close->GetComponent<engine::Button>()->OnClick.SubscribeForever([onCloseButton] {
            if (onCloseButton) onCloseButton();
        });
    }
    // The last block has already added a Gap, which is exchanged here for the bottom Pad. A title,
    // a body 100 high and one button give y = 40 + 84 + 120 + 116 = 360 and a height of 380. With
    // no content the result would be 60, so the minimum of 220 applies.
    float height = std::max(y - Gap + Pad, 220.f);
    content->SetSize({CardWidth, height});
}

// Like the three getters below, looks the node up on every call and returns null when the dialog
// has no content node or the element is not found, so it can be called before Build.
engine::Text* DialogFrame::TitleText(Dialog& dialog) {
    engine::Node* n = dialog.ContentElement ? dialog.ContentElement->Find("Title") : nullptr;
    return n ? n->GetComponent<engine::Text>() : nullptr;
}
engine::Text* DialogFrame::BodyText(Dialog& dialog) {
    engine::Node* n = dialog.ContentElement ? dialog.ContentElement->Find("Body") : nullptr;
    return n ? n->GetComponent<engine::Text>() : nullptr;
}
engine::Text* DialogFrame::PercentText(Dialog& dialog) {
    engine::Node* n = dialog.ContentElement ? dialog.ContentElement->Find("Percent") : nullptr;
    return n ? n->GetComponent<engine::Text>() : nullptr;
}
engine::Image* DialogFrame::BarFill(Dialog& dialog) {
    engine::Node* n = dialog.ContentElement ? dialog.ContentElement->Find("Bar/Fill") : nullptr;
    return n ? n->GetComponent<engine::Image>() : nullptr;
}
