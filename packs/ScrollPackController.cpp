/*
 * Keeps two scrolled lists of pooled cards in step with pack ownership. The placing and moving
 * methods edit a list's Cards vector and mark the list pending; Layout later turns the vector's
 * order into parents, child order, names and positions, then calls ChangeList, which switches off
 * cards far from the scroll position. Scrolling reaches ChangeList directly through the
 * subscription made in BuildList. Build has to run before cards can appear, since it creates the
 * content nodes and subscribes the end-of-frame flush. The lists hold plain pointers to pool
 * items, so a card has to leave them before it goes back to the pool.
 */
#include "packs/ScrollPackController.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "packs/Pack.h"
#include "packs/PackView.h"
#include "packs/ScrollButtonController.h"
#include "ui/ManagerSingletons.h"

ScrollPackController::ScrollPackController(::ManagerSingletons& context, PoolController::ViewPool& pool,
                                           ImageCacheController* cache)
    : _context(context), _pool(pool), _cache(cache) {}

ScrollPackController::~ScrollPackController() { *_alive = false; }

void ScrollPackController::BuildList(ListView& list, engine::Node& screen, const std::string& name, bool vertical) {
    engine::Node& viewport = screen.AddChild(name);
    viewport.AddComponent<engine::RectClip>();
    engine::Node& content = viewport.AddChild("Content");
    // Anchors and pivot at the top left make position (0, 0) the unscrolled state, which
    // ChangeList relies on when it reads the position as a scroll distance.
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});
    auto& scroll = viewport.AddComponent<engine::ScrollView>(&content);
    scroll.SetHorizontal(!vertical);
    scroll.SetVertical(vertical);
    scroll.SetMovementType(engine::ScrollView::Movement::Elastic);
    list.Viewport = &viewport;
    list.Content = &content;
    list.Scroll = &scroll;
    list.OrientationVertical = vertical;
    // The handler keeps this address, so the list has to stay where it is while Moved is
    // subscribed.
    ListView* target = &list;
    list.Moved = scroll.OnValueChanged.Subscribe([target](engine::Vec2) { ChangeList(*target); });
}

void ScrollPackController::Build(engine::Node& screen, float rowTop, float rowHeight, engine::Vec2 rowCell,
                                 float gridTop, engine::Vec2 gridCell) {
    BuildList(_row, screen, "Row", false);
    _row.Viewport->SetAnchors({0, 1}, {1, 1});
    _row.Viewport->SetPivot({0.5f, 1});
    _row.Viewport->SetSizeDelta({0, rowHeight});
    _row.Viewport->SetAnchoredPosition({0, -rowTop});
    _row.Cell = rowCell;
    _row.Padding = 24;
    _row.CountAdd = 1;
    // Row width: the whole cells that fit the view.
    const float rowWidth = std::max(1.f, screen.Size().x - 2 * _row.Padding);
    // The extra one covers a card cut by the edge: a view 1000 wide with cells of 300 gives 952 /
    // 324 = 2, plus 1, so 3.
    _row.CountActive = std::max(1, static_cast<int>(rowWidth / (rowCell.x + _row.Spacing)) + 1);
    // The row's arrows, over its two ends.
    for (auto side : {ScrollButtonController::Side::Left, ScrollButtonController::Side::Right})
        ScrollButtonController::Build(*_row.Viewport, *_row.Content, _row.Scroll, _context.Ui(), side);

    BuildList(_grid, screen, "Grid", true);
    _grid.Viewport->SetAnchors({0, 0}, {1, 1});
    _grid.Viewport->SetPivot({0.5f, 1});
    // With stretched anchors the negative height delta leaves the screen's height less gridTop,
    // and the top pivot moves that box down by the same amount.
    _grid.Viewport->SetSizeDelta({0, -gridTop});
    _grid.Viewport->SetAnchoredPosition({0, -gridTop});
    _grid.Cell = gridCell;
    _grid.Padding = 20;
    // Grid width: as many columns as fit.
    const float width = std::max(1.f, screen.Size().x - 2 * _grid.Padding);
    // n columns need only n - 1 gaps, so one spacing is added before dividing: a screen 1080 wide
    // with cells of 300 gives 1064 / 324, so 3 columns.
    _grid.CountAdd = std::max(1, static_cast<int>((width + _grid.Spacing) / (gridCell.x + _grid.Spacing)));
    const float height = std::max(1.f, screen.Size().y - gridTop);
    // Counted in whole rows plus a partly visible one: 1200 units of height with a row step of 384
    // give 4 rows, or 12 cards in 3 columns.
    _grid.CountActive = _grid.CountAdd * (static_cast<int>(height / (gridCell.y + _grid.Spacing)) + 1);
    Layout(_row);
    Layout(_grid);
    _endOfFrame = _context.Runtime().OnEndOfFrame.Subscribe([this] { FlushLayout(); });
}

// The card joins no list here; PlaceCard or MoveCard does that. A pool item that is not a PackView
// goes straight back and the caller gets null.
PackView* ScrollPackController::TakeCard(Pack& pack) {
    PoolItem& item = _pool.Pop();
    auto* card = dynamic_cast<PackView*>(&item);
    if (!card) {
        _pool.Push(item);
        return nullptr;
    }
    card->ManagerSingletons = &_context;
    card->ImageCache = _cache;
    // A card can outlive this controller, so its tap handler tests a weak reference that expires
    // with _alive before it touches any member.
    std::weak_ptr<bool> alive = _alive;
    card->OnClick = [this, alive](PackView& view) {
        if (alive.expired() || !view.CurrentPack()) return;
        // Read from the view at tap time, because a pooled card may show another pack by then.
        Pack& p = *view.CurrentPack();
        OnClickPack.Invoke(p.Purchased(), p.Id());
        // Ownership is read again after the event, so a change made by a listener decides which
        // callback runs.
        if (p.Purchased()) {
            if (OnClickOwned) OnClickOwned(p);
        } else if (OnClickSale) {
            OnClickSale(p);
        }
    };
    card->FillPack(pack);
    return card;
}

// The card is taken out of the lists, reset and stripped of its handler before the push, because
// from then on the pool may hand it to another pack.
void ScrollPackController::ReturnCard(Pack& pack, PackView* card) {
    if (!card) return;
    // A card sits in at most one list; both are searched.
    const bool inRow = Erase(_row, card);
    const bool inGrid = Erase(_grid, card);
    bool changed = inRow || inGrid;
    if (_selected == &pack) _selected = nullptr;
    card->DefaultValue();
    card->OnClick = nullptr;
    _pool.Push(*card);
    if (changed) {
        Invalidate(_row);
        Invalidate(_grid);
    }
}

// Removing the first match is enough: the methods that insert a card either check for it or erase
// it beforehand, so a list holds it once. The other cards keep their order.
bool ScrollPackController::Erase(ListView& list, PackView* card) {
    auto it = std::find(list.Cards.begin(), list.Cards.end(), card);
    if (it == list.Cards.end()) return false;
    list.Cards.erase(it);
    return true;
}

// Repeating the call is harmless: a card already in the right list keeps its place and only its
// look is refreshed. Hidden packs are not added.
void ScrollPackController::PlaceCard(Pack& pack) {
    PackView* card = pack.View();
    if (!card || pack.Hidden()) return;
    ListView& into = pack.Purchased() ? _row : _grid;
    ListView& other = pack.Purchased() ? _grid : _row;
    Erase(other, card);
    if (std::find(into.Cards.begin(), into.Cards.end(), card) == into.Cards.end()) into.Cards.push_back(card);
    card->UpdatePackView();
    Invalidate(_row);
    Invalidate(_grid);
}

// The target list comes from the argument, not from pack.Purchased(), so the move does not depend
// on when the pack's own state changes. Unlike PlaceCard it neither tests Hidden nor refreshes the
// card's look.
void ScrollPackController::MoveCard(Pack& pack, bool owned) {
    PackView* card = pack.View();
    if (!card) return;
    Erase(owned ? _grid : _row, card);
    ListView& into = owned ? _row : _grid;
    if (std::find(into.Cards.begin(), into.Cards.end(), card) == into.Cards.end()) into.Cards.push_back(card);
    Invalidate(_row);
    Invalidate(_grid);
}

void ScrollPackController::RemoveCardFromList(Pack& pack) {
    PackView* card = pack.View();
    if (!card) return;
    // Two separate calls, since joining them with || would skip the grid once the row had matched.
    const bool inRow = Erase(_row, card);
    const bool inGrid = Erase(_grid, card);
    if (inRow || inGrid) {
        Invalidate(_row);
        Invalidate(_grid);
    }
}

// Only a list that already holds the card gets it back at its end; a card in neither list is not
// added.
void ScrollPackController::MoveCardToEnd(Pack& pack) {
    PackView* card = pack.View();
    if (!card) return;
    for (ListView* list : {&_row, &_grid}) {
        if (Erase(*list, card)) {
            list->Cards.push_back(card);
            Invalidate(*list);
        }
    }
}

void ScrollPackController::RefreshCard(Pack& pack) {
    if (PackView* card = pack.View()) card->UpdatePackView();
}

void ScrollPackController::RefreshProgress(Pack& pack) {
    if (PackView* card = pack.View()) card->ShowProgressPack();
}

// The pack is remembered even when it has no card or its card is not in the row; only the
// reordering is skipped then.
void ScrollPackController::SetFirst(Pack& pack) {
    _selected = &pack;
    PackView* card = pack.View();
    if (!card || !Erase(_row, card)) return;
    _row.Cards.insert(_row.Cards.begin(), card);
    Invalidate(_row);
    if (_row.Scroll) _row.Scroll->SetNormalizedPosition(0, 0);
}

Pack* ScrollPackController::GetFirstCurrentPackControllerPurchased() const {
    if (_row.Cards.empty()) return nullptr;
    // With a single card the index falls back to 0; with two or more it is FirstPackIndex.
    const size_t index = std::min<size_t>(FirstPackIndex, _row.Cards.size() - 1);
    return _row.Cards[index]->CurrentPack();
}

void ScrollPackController::ClickAnimation(const Pack* open) {
    for (PackView* card : _row.Cards) card->ClickAnimation(open);
}

PackView* ScrollPackController::CardOf(const Pack& pack) const { return pack.View(); }

engine::Vec2 ScrollPackController::CardCanvasCenter(const Pack& pack) const {
    // A pending layout would leave the card at its old place, so it is applied before the position
    // is read.
    const_cast<ScrollPackController*>(this)->FlushLayout();
    PackView* card = pack.View();
    return card ? card->GetNode().CanvasPosition() : engine::Vec2{0, 0};
}

void ScrollPackController::Invalidate(ListView& list) {
    // Placing many cards (the whole catalogue at start-up) lays out once, at the frame's end
    // or when a position is read, instead of once per card.
    list.LayoutPending = true;
}

void ScrollPackController::FlushLayout() {
    for (ListView* list : {&_row, &_grid})
        if (list->LayoutPending) Layout(*list);
}

void ScrollPackController::Layout(ListView& list) {
    list.LayoutPending = false;
    // Without content Build has not run yet; dropping the pending flag loses nothing, because
    // Build lays out both lists itself.
    if (!list.Content) return;
    const int count = static_cast<int>(list.Cards.size());
    const int perRow = std::max(1, list.CountAdd);
    const float stepX = list.Cell.x + list.Spacing, stepY = list.Cell.y + list.Spacing;
    float left = list.Padding;
    if (list.OrientationVertical && list.Viewport) {
        // The grid's columns sit in the middle of the view.
        const float used = perRow * list.Cell.x + (perRow - 1) * list.Spacing;
        // Three columns of 300 use 948 units, so a view 1080 wide gives a left margin of 66; a
        // narrow view falls back to the padding.
        left = std::max(list.Padding, (list.Viewport->Size().x - used) / 2);
    }
    // The first pass attaches the cards, so that OrderChildren receives nodes that are already
    // children of the content.
    list.Order.clear();
    for (int i = 0; i < count; ++i) {
        engine::Node& node = list.Cards[i]->GetNode();
        if (node.Parent() != list.Content) node.SetParent(*list.Content);
        list.Order.push_back(&node);
    }
    list.Content->OrderChildren(list.Order);
    for (int i = 0; i < count; ++i) {
        engine::Node& node = list.Cards[i]->GetNode();
        node.SetName("Card" + std::to_string(i));
        node.SetAnchors({0, 1}, {0, 1});
        node.SetPivot({0.5f, 0.5f});
        node.SetSizeDelta(list.Cell);
        const int col = list.OrientationVertical ? i % perRow : i;
        const int row = list.OrientationVertical ? i / perRow : 0;
        // The pivot is the card's centre, hence the half cells. Card 7 of 3 columns is in column
        // 1, row 2: with a margin of 66 and cells of 300 by 360 it lands at (540, -958).
        node.SetAnchoredPosition({left + col * stepX + list.Cell.x / 2, -(list.Padding / 2 + row * stepY + list.Cell.y / 2)});
    }
    // Content size: one cell and spacing per started row (grid) or card (row).
    if (list.OrientationVertical) {
        // Rounds up, so 7 cards in 3 columns take 3 rows.
        const int rows = (count + perRow - 1) / perRow;
        list.Content->SetSizeDelta({list.Viewport ? list.Viewport->Size().x : 0, list.Padding + rows * stepY});
    } else {
        list.Content->SetSizeDelta({2 * list.Padding + count * stepX, list.Viewport ? list.Viewport->Size().y : 0});
    }
    // Cards may have changed index without any scrolling, so the active set is worked out again.
    ChangeList(list);
}

std::pair<int, int> ScrollPackController::ActiveRange(const ListView& list, float position, int count) {
    const int perRow = std::max(1, list.CountAdd);
    const float step = (list.OrientationVertical ? list.Cell.y : list.Cell.x) + list.Spacing;
    // An elastic pull beyond the start gives a negative position, which counts as 0; the step test
    // avoids dividing by zero.
    const int rowsPast = step > 0 ? static_cast<int>(std::floor(std::max(0.f, position) / step)) : 0;
    const int first = rowsPast * perRow;
    // Three rows are kept on each side. At position 2000 with a step of 384 and 3 columns, 5 rows
    // are past and first is 15, so from is 6 and to is 36 when CountActive is 12, both capped at
    // count.
    const int from = std::min(count, std::max(0, first - 3 * perRow));
    const int to = std::min(count, first + 3 * perRow + list.CountActive);
    return {from, to};
}

void ScrollPackController::ChangeList(ListView& list) {
    if (!list.Content) return;
    const engine::Vec2 p = list.Content->AnchoredPosition();
    // The content moves up (positive y) as the grid scrolls on, but left (negative x) as the row
    // does.
    const float position = list.OrientationVertical ? p.y : -p.x;
    const int count = static_cast<int>(list.Cards.size());
    auto [from, to] = ActiveRange(list, position, count);
    for (int i = 0; i < count; ++i) {
        const bool active = i >= from && i < to;
        engine::Node& node = list.Cards[i]->GetNode();
        if (node.ActiveSelf() != active) node.SetActive(active);
    }
}

void ScrollPackController::Change() {
    // This covers the pending lists; the two calls below also update a list whose layout was
    // current.
    FlushLayout();
    ChangeList(_row);
    ChangeList(_grid);
}

void ScrollPackController::SetGridShown(bool shown) {
    // Only the viewport is switched, so cards can still be placed and laid out while the grid is
    // hidden.
    if (_grid.Viewport) _grid.Viewport->SetActive(shown);
}
