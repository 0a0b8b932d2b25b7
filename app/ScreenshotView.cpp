#include "app/ScreenshotView.h"

#include <algorithm>

#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "gameplay/Answer.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/Chars.h"

namespace {

using Alignment = engine::LayoutGroup::Alignment;

// The width a line of slots takes with the given spacing.
float LineWidth(const std::vector<CharacterJacketController*>& slots, size_t from, size_t to, float spacing) {
    float width = 0;
    int count = 0;
    for (size_t i = from; i < to; ++i) {
        const engine::Node& node = slots[i]->GetNode();
        if (!node.ActiveSelf()) continue;
        width += node.Size().x;
        ++count;
    }
    return width + spacing * static_cast<float>(std::max(count - 1, 0));
}

} // namespace

void ScreenshotView::Build(engine::Node& parent) {
    mainRect = &parent.AddChild("Screenshot");
    image = &mainRect->AddChild("Image");
    engine::Node& row = mainRect->AddChild("Answer");
    topCharsObject0 = &row.AddChild("Top0");
    topCharsObject1 = &row.AddChild("Top1");
    layoutGroupTop0 = &topCharsObject0->AddComponent<engine::HorizontalLayoutGroup>();
    layoutGroupTop1 = &topCharsObject1->AddComponent<engine::HorizontalLayoutGroup>();
    for (engine::HorizontalLayoutGroup* line : {layoutGroupTop0, layoutGroupTop1})
        line->SetChildAlignment(Alignment::MiddleCenter);
    bottomCharsObject = &mainRect->AddChild("Chars");
    bottomGrid = &bottomCharsObject->AddComponent<engine::GridLayoutGroup>();
    mainRect->SetActive(false);
}

bool ScreenshotView::Init() {
    if (!mainRect || !picture || !gameGrid || !answer || !chars) return false;
    if (!picture->ActiveInHierarchy() || chars->IsShuffling()) return false;
    const std::vector<CharacterJacketController*>& slots = answer->GetChars();
    const std::vector<CharacterJacketController*>& tiles = chars->GetChars();
    if (slots.empty()) return false;

    // The row's spacing: spread over the word on one line, tight on two.
    const bool two = answer->IsHasSecondLine();
    const size_t cut = two ? static_cast<size_t>(std::clamp(answer->CutPosition(), 0, static_cast<int>(slots.size()) - 1))
                           : slots.size() - 1;
    const float spacing = two ? twoLinesSpace : maxCharSpacing / static_cast<float>(slots.size());
    float lineHeight = 0;
    for (const CharacterJacketController* slot : slots) lineHeight = std::max(lineHeight, slot->GetNode().Size().y);
    const float width0 = LineWidth(slots, 0, cut + 1, spacing);
    const float width1 = two ? LineWidth(slots, cut + 1, slots.size(), spacing) : 0;
    const float rowWidth = std::max(width0, width1);
    const float rowHeight = two ? 2 * lineHeight + LinesGap : lineHeight;

    // The grid as the game screen sets it out.
    auto* grid = gameGrid->GetComponent<engine::GridLayoutGroup>();
    if (!grid) return false;
    bottomGrid->SetCellSize(grid->CellSize());
    bottomGrid->SetSpacing(grid->Spacing());
    bottomGrid->SetPadding(grid->Padding());
    bottomGrid->SetStartCorner(grid->StartCorner());
    bottomGrid->SetStartAxis(grid->StartAxis());
    bottomGrid->SetConstraint(grid->GetConstraint(), grid->ConstraintCount());
    bottomGrid->SetChildAlignment(grid->ChildAlignment());
    // As wide as the game's grid (so its cells fall the same), as tall as its rows of tiles.
    const engine::Vec2 gridSize{gameGrid->Size().x, std::min(gameGrid->Size().y, grid->PreferredSize().y)};

    // Top to bottom: the picture, the row, the grid, centred in the margin's frame.
    const engine::Rect shown = picture->CanvasBounds();
    const float inner = std::max({shown.w, rowWidth, gridSize.x});
    const float height = 2 * Margin + shown.h + Gap + rowHeight + Gap + gridSize.y;
    mainRect->SetActive(true);
    mainRect->Place({0, 0}, {0, 0}, {inner + 2 * Margin, height}, {0, 0});
    float top = -Margin;
    image->Place({0.5f, 1}, {0, top}, {shown.w, shown.h}, {0.5f, 1});
    top -= shown.h + Gap;
    engine::Node& row = *topCharsObject0->Parent();
    row.Place({0.5f, 1}, {0, top}, {rowWidth, rowHeight}, {0.5f, 1});
    top -= rowHeight + Gap;
    bottomCharsObject->Place({0.5f, 1}, {0, top}, gridSize, {0.5f, 1});

    // One line sits at the bottom of the row; with two, the first sits on the middle and the
    // second at the bottom.
    topCharsObject0->Place({0.5f, two ? 0.5f : 0.f}, {0, two ? LinesGap / 2 : 0.f}, {rowWidth, lineHeight}, {0.5f, 0});
    topCharsObject1->Place({0.5f, 0}, {0, 0}, {rowWidth, lineHeight}, {0.5f, 0});
    topCharsObject1->SetActive(two);
    layoutGroupTop0->SetSpacing(spacing);
    layoutGroupTop1->SetSpacing(spacing);

    // The layout goes where its picture frame lies over the game's picture.
    const engine::Rect frame = image->CanvasBounds();
    mainRect->SetAnchoredPosition(mainRect->AnchoredPosition() + engine::Vec2{shown.x - frame.x, shown.y - frame.y});

    for (CharacterJacketController* tile : tiles) tile->SetParent(*bottomCharsObject);
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->SetParent(i <= cut ? *topCharsObject0 : *topCharsObject1);
    _moved = true;
    engine::LayoutGroup::ForceRebuild(*mainRect);
    return true;
}

void ScreenshotView::PutBack() {
    if (_moved) {
        _moved = false;
        chars->ResetChars();
        answer->ResetCharParents();
    }
    if (mainRect) mainRect->SetActive(false);
}

std::vector<engine::Node*> ScreenshotView::Elements() const { return {picture, mainRect}; }

engine::Rect ScreenshotView::Area() const { return mainRect ? mainRect->CanvasBounds() : engine::Rect{}; }
