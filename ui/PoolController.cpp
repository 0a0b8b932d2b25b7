#include "ui/PoolController.h"

#include <string>

#include "engine/Image.h"
#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

namespace {
const char* KindName(PoolController::Kind kind) {
    switch (kind) {
    case PoolController::Kind::CoinViews: return "CoinViews";
    case PoolController::Kind::PackViews: return "PackViews";
    case PoolController::Kind::Tiles: return "Tiles";
    case PoolController::Kind::Waves: return "Waves";
    }
    // Reached only by a value outside the enum, as each named kind returns above.
    return "Pool";
}

// Idle views wait under their kind's element; a view goes back there when pushed and is reset.
class ViewPoolImpl : public PoolController::ViewPool {
public:
    using BasePool<PoolItem>::BasePool;

protected:
    // The view resets itself first, before the base class takes it back.
    void OnPush(PoolItem& item) override {
        item.DefaultValue();
        BasePool<PoolItem>::OnPush(item);
    }
};
} // namespace

// Sound players return themselves when their clip has ended.
class PoolController::SoundPool : public BasePool<Sound> {
public:
    using BasePool<Sound>::BasePool;

protected:
    // Set once per player at creation. The handler holds a plain pointer to this pool, so the pool
    // must outlive any player that may still finish.
    void OnCreate(Sound& sound) override {
        sound.ReturnToPool = [this](Sound& s) { Push(s); };
    }
};

PoolController::ViewPool::Template PoolController::DefaultTemplate(Kind kind, UiBuilder& ui) {
    // Plain stand-ins until the owning screen gives its own view.
    auto counter = std::make_shared<int>(0);
    // Copies of this lambda share one counter, so names run on as Tiles0, Tiles1 and so forth. The
    // builder is held by reference and must stay alive as long as the pool can create views.
    return [kind, counter, &ui](engine::Node& parent) -> PoolItem& {
        engine::Node& n = parent.AddChild(std::string(KindName(kind)) + std::to_string((*counter)++));
        switch (kind) {
        case Kind::CoinViews:
            n.SetSize({56, 56});
            // Coins take no raycasts, so they don't catch taps meant for what lies under them; the
            // waves below are set the same way.
            n.AddComponent<engine::Image>(ui.IconSprite(UiBuilder::Icon::Coin), ui.Color(ColorsPaletteController::Coin))
                .SetRaycastTarget(false);
            break;
        case Kind::PackViews:
            n.SetSize({300, 360});
            n.AddComponent<engine::Image>(ui.Rounded(28), ui.Color(ColorsPaletteController::Surface))
                .SetType(engine::Image::Type::Sliced);
            break;
        case Kind::Tiles: {
            n.SetSize({96, 96});
            n.AddComponent<engine::Image>(ui.Rounded(20), ui.Color(ColorsPaletteController::Surface))
                .SetType(engine::Image::Type::Sliced);
            engine::Node& letter = ui.Label(n, "Letter", "", UiBuilder::Title, ColorsPaletteController::Letter, true);
            letter.Stretch();
            break;
        }
        case Kind::Waves:
            n.SetSize({120, 120});
            n.AddComponent<engine::Image>(ui.Circle(), ui.Color(ColorsPaletteController::Surface).WithAlpha(0.5f))
                .SetRaycastTarget(false);
            break;
        }
        return n.AddComponent<PoolItem>();
    };
}

std::unique_ptr<PoolController::ViewPool> PoolController::MakePool(Kind kind, ViewPool::Template gamePrefab,
                                                                   int count) {
    // Dereferences the kind's element, so that must exist before the pool is made.
    auto pool = std::make_unique<ViewPoolImpl>(std::move(gamePrefab), *_kindElements[static_cast<int>(kind)], count);
    pool->Fill();
    return pool;
}

void PoolController::Build(engine::Node& poolsElement, UiBuilder& ui) {
    _element = &poolsElement;
    // Children of an inactive element are inactive in the hierarchy, so idle views neither show
    // nor update while they wait here.
    _element->SetActive(false);
    for (Kind kind : {Kind::CoinViews, Kind::PackViews, Kind::Tiles, Kind::Waves}) {
        int i = static_cast<int>(kind);
        _kindElements[i] = &_element->AddChild(KindName(kind));
        // The counts are read here once; changing the fields after Build has no effect on the
        // pools.
        int count = kind == Kind::CoinViews ? CoinViewCount
                    : kind == Kind::PackViews ? PackViewCount
                    : kind == Kind::Tiles   ? TileCount
                                            : WaveCount;
        _pools[i] = MakePool(kind, DefaultTemplate(kind, ui), count);
    }
    engine::Node& soundsElement = _element->AddChild("SoundPlayers");
    auto counter = std::make_shared<int>(0);
    // Copied into the template, so players created later also get the delay that was set at the
    // time of Build.
    float delay = SoundDelay;
    _sounds = std::make_unique<SoundPool>(
        [counter, delay](engine::Node& parent) -> Sound& {
            engine::Node& n = parent.AddChild("Sound" + std::to_string((*counter)++));
            n.SetSize({0, 0});
            Sound& s = n.AddComponent<Sound>();
            s.Delay = delay;
            return s;
        },
        soundsElement, SoundCount);
    _sounds->Fill();
}

void PoolController::SetTemplate(Kind kind, ViewPool::Template gamePrefab, int defaultCount) {
    int i = static_cast<int>(kind);
    engine::Node* holder = _kindElements[i];
    // Without an element Build has not run yet, and the call leaves everything as it was.
    if (!holder) return;
    // Idle views of the old template go away with their pool.
    for (auto& child : holder->Children()) child->Destroy();
    // Filling comes after the loop above because the new views wait under the same holder and
    // would be destroyed with the old ones. The old pool is released only once the new one is
    // complete.
    _pools[i] = MakePool(kind, std::move(gamePrefab), defaultCount);
}

// The flag is set before the event, so listeners already see IsLoaded() as true. The event fires a
// single time; whoever subscribes later has to check IsLoaded() instead.
void PoolController::Update(const engine::FrameTime&) {
    if (_loaded) return;
    _loaded = true;
    OnLoadSuccess.Invoke();
}
