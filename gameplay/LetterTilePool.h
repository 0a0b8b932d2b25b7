#pragma once
// Letter tiles are reused level after level: the answer row and the grid take them from a
// pool and give them back. LetterTileSource is how they reach a pool; LetterTilePool is a
// plain one that keeps idle tiles under an inactive holder node.
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Node;
}
class CharacterJacketController;
struct LetterContext;

struct LetterTileSource {
    // An active tile, detached from any row (still under the pool's holder until placed).
    std::function<CharacterJacketController&()> Pop;
    // Resets the tile (DefaultValue) and takes it back.
    std::function<void(CharacterJacketController&)> Push;
};

class LetterTilePool {
public:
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
