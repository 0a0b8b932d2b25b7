#pragma once
// The two lists of pack cards on the main screen: the row of owned packs (the weekly event
// pack first) and the grid of packs on sale. It is the pack model's card service: it takes
// cards from the pack-view pool, places them in the list that fits the pack's ownership, moves
// them when a pack is bought, and gives them back. Cards far from the visible part of a list
// are switched off.
//
// Paths: Main/Row (the row's scroll view), Main/Row/Content/Card{i}, the row's arrows
// Main/Row/Left and Main/Row/Right; Main/Grid,
// Main/Grid/Content/Card{i}; the cards are named by their position in their list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "packs/IPackViews.h"
#include "ui/PoolController.h"

namespace engine {
class Node;
class ScrollView;
}
class ImageCacheController;
class ManagerSingletons;
class Pack;
class PackView;

class ScrollPackController : public IPackViews {
public:
    // One list view: a scrolled content element and the cards in it.
    struct ListView {
        engine::Node* Viewport = nullptr;
        engine::Node* Content = nullptr;
        engine::ScrollView* Scroll = nullptr;
        engine::Vec2 Cell{300, 360};
        float Spacing = 24;
        float Padding = 20;
        int CountAdd = 1;    // cards per row of the grid (1 for the row)
        int CountActive = 3; // cards in view at once
        bool OrientationVertical = false;
        std::vector<PackView*> Cards;
        engine::Subscription Moved;
        bool LayoutPending = false;
        std::vector<engine::Node*> Order; // kept between layouts
    };

    static constexpr int FirstPackIndex = 1;

    ScrollPackController(::ManagerSingletons& context, PoolController::ViewPool& pool, ImageCacheController* cache);
    ~ScrollPackController() override;

    // Builds the two list views on the main screen: the row between rowTop and rowTop +
    // rowHeight, the grid from gridTop to the screen's bottom (canvas units from the top).
    void Build(engine::Node& screen, float rowTop, float rowHeight, engine::Vec2 rowCell, float gridTop,
               engine::Vec2 gridCell);

    // --- IPackViews ------------------------------------------------------------------------
    PackView* TakeCard(Pack& pack) override;
    void ReturnCard(Pack& pack, PackView* card) override;
    void PlaceCard(Pack& pack) override;
    void MoveCard(Pack& pack, bool owned) override;
    void RemoveCardFromList(Pack& pack) override;
    void MoveCardToEnd(Pack& pack) override;
    void RefreshCard(Pack& pack) override;
    void RefreshProgress(Pack& pack) override;

    // A card was tapped: owned, or on sale.
    std::function<void(Pack&)> OnClickOwned, OnClickSale;
    // Raised on every tap with (owned, pack id), for analytics.
    engine::Event<bool, const std::string&> OnClickPack;

    // Puts the pack's card first in the row and remembers it.
    void SetFirst(Pack& pack);
    Pack* SelectedPack() const { return _selected; }
    // The owned list's entry at FirstPackIndex, or null.
    Pack* GetFirstCurrentPackControllerPurchased() const;
    // The panel opened a pack (or closed: null): the owned cards scale.
    void ClickAnimation(const Pack* open);

    // Switches the cards of both lists on or off by their distance from the view.
    void Change();
    static void ChangeList(ListView& list);
    // The first card index in view and the active range [first, last) for a scroll position.
    static std::pair<int, int> ActiveRange(const ListView& list, float position, int count);

    // Lays out the lists that changed since their last layout (the end of each frame does).
    void FlushLayout();

    void SetGridShown(bool shown);
    ListView& Row() { return _row; }
    ListView& Grid() { return _grid; }
    PackView* CardOf(const Pack& pack) const;
    engine::Vec2 CardCanvasCenter(const Pack& pack) const;

private:
    void Layout(ListView& list);
    void Invalidate(ListView& list);
    static bool Erase(ListView& list, PackView* card);
    void BuildList(ListView& list, engine::Node& screen, const std::string& name, bool vertical);

    ::ManagerSingletons& _context;
    PoolController::ViewPool& _pool;
    ImageCacheController* _cache;
    ListView _row, _grid;
    Pack* _selected = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    engine::Subscription _endOfFrame;
};
