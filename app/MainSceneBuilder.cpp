/*
 * Produces the list of steps that build the main scene, for a loader that runs them one after
 * another. Steps itself builds nothing: it returns closures that share one BuildState, through
 * which a step hands its objects to later ones. The order is therefore fixed: the context comes
 * first, then pools, the two screens, the dialogs with the safe area, the game parts and finally
 * the start-up walk, which needs everything before it.
 */
#include "app/MainSceneBuilder.h"

#include "packs/PackPictures.h"

#include <memory>

#include "app/GlobalSettings.h"
#include "app/Initialized.h"
#include "engine/Files.h"
#include "engine/FillsCanvasWidth.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "persistence/SaveManager.h"
#include "ui/AppServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/HardwareButtons.h"
#include "ui/Header.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/ManagerSingletons.h"
#include "ui/PoolController.h"
#include "ui/SafeAreaController.h"
#include "ui/ScreensControllers.h"
#include "ui/ScreenView.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;

// Held by a shared pointer in each step, so it lives as long as the last closure. The raw pointers
// are null until the step that makes the object has run, and Services must outlive the steps.
struct BuildState {
    AppServices* Services = nullptr;
    std::vector<GamePart> Parts;
    ManagerSingletons* Context = nullptr;
    Initialized* Walk = nullptr;
    SafeAreaController* SafeArea = nullptr;
    // Items from the game parts gather here and are appended to the walk in the last step.
    std::vector<IInitialized*> PartWalk;
};

// The child name "Background" is a contract: the safe-area step looks it up by that name on both
// screens.
engine::Node& BuildScreen(engine::Node& root, const char* name, ManagerSingletons& context) {
    engine::Node& screen = root.AddChild(name);
    screen.Stretch();
    engine::Node& background = screen.AddChild("Background");
    background.Stretch();
    background.AddComponent<engine::Image>(context.Ui().Color(P::Background));
    background.AddComponent<engine::FillsCanvasWidth>();
    screen.AddComponent<ScreenView>().ManagerSingletons = &context;
    return screen;
}

// Top is measured downwards, while node positions count upwards; the game screen's step converts
// between them.
struct Area {
    const char* Name;
    float Top;    // from the screen's top
    float Height;
    float Width;
};
// Sized for the 720 x 1280 reference canvas.
const Area GameAreaLayout[] = {
    {"Picture", 160, 560, 560}, {"Progress", 736, 64, 640}, {"Answer", 816, 100, 680},
    {"Chars", 932, 216, 680},   {"Buttons", 1160, 100, 680},
};
} // namespace

// Taken from the same table that builds the nodes, so names and order cannot drift apart. The
// pointers refer to string literals and stay valid.
std::vector<const char*> MainSceneBuilder::GameAreas() {
    std::vector<const char*> names;
    for (const Area& a : GameAreaLayout) names.push_back(a.Name);
    return names;
}

// Returns six steps plus one per part, so four parts give ten. The steps must run in order, each
// exactly once, on the same root.
std::vector<engine::SceneManager::Step> MainSceneBuilder::Steps(AppServices& services, std::vector<GamePart> parts) {
    auto state = std::make_shared<BuildState>();
    state->Services = &services;
    state->Parts = std::move(parts);
    std::vector<engine::SceneManager::Step> steps;

    // The context and the scene-wide components.
    steps.push_back([state](engine::Node& root) {
        AppServices& s = *state->Services;
        engine::Node& systems = root.AddChild("Systems");
        systems.SetSizeDelta({0, 0});
        systems.AddComponent<GlobalSettings>();
        auto& palette = systems.AddComponent<ColorsPaletteController>();
        auto& context = systems.AddComponent<ManagerSingletons>();
        // Configure comes before the first use of context.Ui() on the next line.
        context.Configure(s, palette);
        context.SetPackPictures(std::make_unique<PackPictures>(context.Ui()));
        state->Context = &context;
        context.MainThreadDispatcher = &MainThreadDispatcher::Instance();
        context.Sounds = &systems.AddComponent<Sounds>();
        auto& back = systems.AddComponent<HardwareButtons>();
        back.ManagerSingletons = &context;
        back.Setup(s.Runtime->Input());
        context.HardwareButtons = &back;
        auto& screens = systems.AddComponent<ScreensControllers>();
        screens.ManagerSingletons = &context;
        context.ScreensControllers = &screens;
        // Only created here; its list is filled by the last step, when the headers, the safe area
        // and the parts exist.
        state->Walk = &systems.AddComponent<Initialized>();
    });

    // Pools and sounds.
    steps.push_back([state](engine::Node& root) {
        AppServices& s = *state->Services;
        ManagerSingletons& context = *state->Context;
        // Found by name, so it must match the node added in the first step.
        engine::Node& systems = *root.FindChild("Systems");
        auto& pools = systems.AddComponent<PoolController>();
        pools.Build(root.AddChild("Pools"), context.Ui());
        context.PoolController = &pools;
        // The Sounds component dates from the first step, but its set-up waits until here because
        // it needs the pool of sound players.
        context.Sounds->Setup(s.SaveManager.get(), &pools.SoundPlayers(), &s.Runtime->GetAudio());
        // The distribution includes both ends, hence count - 1: three sounds give 0 to 2. The
        // count must be at least 1, since 0 would wrap round to a huge upper bound.
        context.Sounds->RandomIndex = [&context](size_t count) {
            return std::uniform_int_distribution<size_t>(0, count - 1)(context.SharedRandom());
        };
        context.Sounds->Load(engine::Files::JoinPath(engine::Files::ResourcesDir(), "sounds"));
    });

    // The main screen.
    steps.push_back([state](engine::Node& root) {
        ManagerSingletons& context = *state->Context;
        engine::Node& screen = BuildScreen(root, "Main", context);
        context.MainScreen = &screen;
        Header& header = Header::Build(screen, context.Ui(), ScreensControllers::Screens::Main);
        header.ManagerSingletons = &context;
        context.MainHeader = &header;
    });

    // The game screen and its areas.
    steps.push_back([state](engine::Node& root) {
        ManagerSingletons& context = *state->Context;
        engine::Node& screen = BuildScreen(root, "Game", context);
        context.GameScreen = &screen;
        for (const Area& a : GameAreaLayout) {
            engine::Node& area = screen.AddChild(a.Name);
            // The picture and its tap panel hang from the middle, the answer row, the letters and
            // the buttons stand on the bottom: a taller screen opens the room around the
            // picture, never between the controls.
            const float referenceHeight = 1280, upperBlockEnd = 800;
            // Picture ends at 720 and Progress at exactly 800, so both count as upper; Answer ends
            // at 916 and is anchored to the bottom, like the two after it.
            bool upper = a.Top + a.Height <= upperBlockEnd;
            float anchorY = upper ? 0.5f : 0.f;
            // The pivot is the area's top edge, so the offset is that edge's height above the
            // anchor. Picture gets 1280 * 0.5 - 160 = 480 above the middle, Answer 1280 - 816 =
            // 464 above the bottom. On a canvas 1480 high the gap between Progress and Answer
            // grows from 16 to 116, while the lower rows keep their spacing.
            area.Place({0.5f, anchorY}, {0, referenceHeight * (1 - anchorY) - a.Top}, {a.Width, a.Height}, {0.5f, 1});
        }
        Header& header = Header::Build(screen, context.Ui(), ScreensControllers::Screens::Game);
        header.ManagerSingletons = &context;
        context.GameHeader = &header;
        ScreensControllers& screens = *context.ScreensControllers;
        // The list needs both screens, which is why the screens controller is set up here and not
        // where it is created.
        screens.ScreensList = {context.MainScreen->GetComponent<ScreenView>(), screen.GetComponent<ScreenView>()};
        screens.Setup(ScreensControllers::Screens::Main);
    });

    // The dialog service and the safe area.
    steps.push_back([state](engine::Node& root) {
        ManagerSingletons& context = *state->Context;
        engine::Node& element = root.AddChild("Dialogs");
        element.Stretch();
        auto& dialogs = element.AddComponent<DialogController>();
        dialogs.Setup(element, context);
        context.DialogController = &dialogs;

        auto& safe = root.FindChild("Systems")->AddComponent<SafeAreaController>();
        // Backgrounds and panels are registered apart. Both headers must already be built, as they
        // are found by the name "Header".
        for (engine::Node* screen : {context.MainScreen, context.GameScreen}) {
            safe.Backgrounds.push_back(screen->FindChild("Background"));
            safe.Panels.push_back(screen->FindChild("Header"));
        }
        for (const Area& a : GameAreaLayout) safe.Panels.push_back(context.GameScreen->FindChild(a.Name));
        state->SafeArea = &safe;
    });

    // The game parts, one step each.
    for (size_t i = 0; i < state->Parts.size(); ++i) {
        // The index is captured by value because the loop has ended by the time the step runs; the
        // part itself stays in the shared state.
        steps.push_back([state, i](engine::Node& root) {
            ManagerSingletons& context = *state->Context;
            GamePartScene scene{context, root, *context.MainScreen, *context.GameScreen, state->PartWalk};
            // A part without a Build function still takes up a step, so the number of steps
            // depends only on the number of parts.
            if (state->Parts[i].Build) state->Parts[i].Build(scene);
        });
    }

    // The start-up walk's list.
    steps.push_back([state](engine::Node&) {
        ManagerSingletons& context = *state->Context;
        std::vector<IInitialized*>& walk = state->Walk->Initializeds;
        // The context leads, then the headers and the safe area, and the parts follow in the order
        // they were added. The assignment replaces whatever the list held.
        walk = {&context, context.MainHeader, context.GameHeader, state->SafeArea};
        for (IInitialized* item : state->PartWalk) walk.push_back(item);
    });
    return steps;
}
