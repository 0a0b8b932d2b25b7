#pragma once
// The game's object pools: coin views, pack views, letter tiles, waves and sound players, each
// built from its template with its starting count under one inactive element. The pools are
// ready once the controller starts (its first frame in the running scene, after the start-up
// walk), and it then fires OnLoadSuccess; the main screen waits for that.
//
// The views of later screens are not known here: each of those pools starts with a plain
// template, and the screen that owns the view gives its own with SetTemplate while the scene
// is set up.
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "ui/BasePool.h"
#include "ui/PoolItem.h"
#include "ui/SceneSingleton.h"
#include "ui/Sound.h"

class UiBuilder;

class PoolController : public SceneSingleton<PoolController> {
public:
    using ViewPool = BasePool<PoolItem>;
    enum class Kind { CoinViews, PackViews, Tiles, Waves };

    int CoinViewCount = 12;
    int PackViewCount = 8;
    int TileCount = 30;
    int WaveCount = 6;
    int SoundCount = 8;
    float SoundDelay = 0.1f;

    // Creates the pools under poolsElement (which is kept inactive).
    void Build(engine::Node& poolsElement, UiBuilder& ui);
    // Replaces a pool's template and starting count; the old idle objects are destroyed.
    void SetTemplate(Kind kind, ViewPool::Template gamePrefab, int defaultCount);

    ViewPool& CoinViews() { return *_pools[0]; }
    ViewPool& PackViews() { return *_pools[1]; }
    ViewPool& Tiles() { return *_pools[2]; }
    ViewPool& Waves() { return *_pools[3]; }
    ViewPool& Pool(Kind kind) { return *_pools[static_cast<int>(kind)]; }
    BasePool<Sound>& SoundPlayers() { return *_sounds; }
    engine::Node* PoolsElement() const { return _element; }

    bool IsLoaded() const { return _loaded; }
    engine::Event<> OnLoadSuccess;

    void Update(const engine::FrameTime&) override;

private:
    class SoundPool;
    ViewPool::Template DefaultTemplate(Kind kind, UiBuilder& ui);
    std::unique_ptr<ViewPool> MakePool(Kind kind, ViewPool::Template gamePrefab, int count);

    engine::Node* _element = nullptr;
    engine::Node* _kindElements[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<ViewPool> _pools[4];
    std::unique_ptr<BasePool<Sound>> _sounds;
    bool _loaded = false;
};
