#pragma once
// Letter tiles are reused level after level: the answer row and the grid take them from a
// pool and give them back. LetterTileSource is how they reach a pool: the application's tile
// pool (PoolController, with TileTemplate as its template) or LetterTilePool, a plain one
// that keeps idle tiles under an inactive holder node.
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Node;
}
class CharacterJacketController;
class PoolController;
class PoolItem;
struct LetterContext;

struct LetterTileSource {
    // An active tile, detached from any row (still under the pool's holder until placed).
    std::function<CharacterJacketController&()> Pop;
    // Resets the tile (DefaultValue) and takes it back.
    std::function<void(CharacterJacketController&)> Push;
};

class LetterTilePool {
public:
    // The template of the application's tile pool: a letter tile built under the pool's
    // element (PoolController::SetTemplate(PoolController::Kind::Tiles, ...)).
    static std::function<PoolItem&(engine::Node& parent)> TileTemplate(std::shared_ptr<LetterContext> context);
    // Tiles from the application's tile pool, whose template must be TileTemplate. The pool
    // is looked up at every call, so a template set later is followed.
    static LetterTileSource FromPoolController(PoolController& pools);

    // Idle tiles wait under a new inactive child "TilePool" of parent; defaultCount are made
    // at once.
    LetterTilePool(engine::Node& parent, std::shared_ptr<LetterContext> context, int defaultCount = 0);
    LetterTilePool(const LetterTilePool&) = delete;
    LetterTilePool& operator=(const LetterTilePool&) = delete;

    CharacterJacketController& Pop();
    void Push(CharacterJacketController& tile);
    LetterTileSource Source();

    size_t IdleCount() const { return _idle.size(); }
    size_t CreatedCount() const { return _created; }

private:
    engine::Node* _holder;
    std::shared_ptr<LetterContext> _context;
    std::vector<CharacterJacketController*> _idle;
    size_t _created = 0;
};
