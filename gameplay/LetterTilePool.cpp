/*
 * Hands out letter tiles and takes them back, so levels reuse nodes instead of building new ones.
 * Push resets a tile and parks it under an inactive holder; Pop takes the tile parked last and
 * creates one only when no live tile is left. Source and FromPoolController give two different
 * pools the same pair of functions. Those functions keep plain pointers, so the pool must outlive
 * its source.
 */
#include "gameplay/LetterTilePool.h"

#include <stdexcept>

#include "engine/Node.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/LetterContext.h"
#include "ui/PoolController.h"

LetterTilePool::LetterTilePool(engine::Node& parent, std::shared_ptr<LetterContext> context, int defaultCount)
    : _holder(&parent.AddChild("TilePool")), _context(std::move(context)) {
    _holder->SetActive(false);
    for (int i = 0; i < defaultCount; ++i) {
        auto& tile = CharacterJacketController::Create(*_holder, _context);
        ++_created;
        tile.GetNode().SetActive(false);
        _idle.push_back(&tile);
    }
}

CharacterJacketController& LetterTilePool::Pop() {
    CharacterJacketController* tile = nullptr;
    while (!_idle.empty() && !tile) {
        tile = _idle.back();
        _idle.pop_back();
        // Destroyed tiles are dropped here, so IdleCount may still count them until Pop reaches
        // them.
        if (tile->GetNode().IsDestroyed()) tile = nullptr;
    }
    if (!tile) {
        tile = &CharacterJacketController::Create(*_holder, _context);
        ++_created;
    }
    // This activates only the tile itself; it stays inactive in the tree until the caller moves it
    // out of the holder.
    tile->GetNode().SetActive(true);
    return *tile;
}

// Push a tile once per Pop: a second Push would list it twice and let two callers get the same
// tile.
void LetterTilePool::Push(CharacterJacketController& tile) {
    tile.DefaultValue();
    tile.GetNode().SetName("Tile");
    tile.GetNode().SetParent(*_holder);
    tile.GetNode().SetActive(false);
    _idle.push_back(&tile);
}

LetterTileSource LetterTilePool::Source() {
    return {[this]() -> CharacterJacketController& { return Pop(); },
            [this](CharacterJacketController& tile) { Push(tile); }};
}

std::function<PoolItem&(engine::Node& parent)> LetterTilePool::TileTemplate(std::shared_ptr<LetterContext> context) {
    return [context](engine::Node& parent) -> PoolItem& { return CharacterJacketController::Create(parent, context); };
}

LetterTileSource LetterTilePool::FromPoolController(PoolController& pools) {
    PoolController* controller = &pools;
    return {[controller]() -> CharacterJacketController& {
                PoolItem& item = controller->Tiles().Pop();
                if (auto* tile = dynamic_cast<CharacterJacketController*>(&item)) return *tile;
                // The foreign item goes back before the throw, so the pool does not lose it.
                controller->Tiles().Push(item);
                throw std::logic_error("the tile pool's template makes no letter tiles (set LetterTilePool::TileTemplate)");
            },
            [controller](CharacterJacketController& tile) { controller->Tiles().Push(tile); }};
}
