// The main screen with a large catalogue: a player past the tutorial starts the game again
// over a data folder whose catalogue lists 400 or 4000 packs on sale; every pack gets its card
// in the grid. The time is the start up to the ready main screen; the printed ratio shows how
// it grows with the catalogue (linear growth gives at most 10x for ten times the packs).
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"
#include "engine/Node.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string Catalogue(int packs) {
    std::ostringstream json;
    json << R"({"version": "1.0.0", "packs": [)";
    const char* languages[] = {"ru", "en", "pt", "de", "es", "fr", "it"};
    for (int i = 0; i < packs; ++i) {
        json << (i ? "," : "") << R"({"id": "pack)" << i << R"(", "version": 1, "url_zip": "file/pack)" << i
             << R"(", "url_icon": "food", "url_promo": "promo_food", "price": 150, "type": 0, "title": {)";
        for (int l = 0; l < 7; ++l) json << (l ? ", " : "") << '"' << languages[l] << R"(": "Pack )" << i << '"';
        json << R"(}, "description": {)";
        for (int l = 0; l < 7; ++l) json << (l ? ", " : "") << '"' << languages[l] << R"(": "Pictures")";
        json << R"(}, "hidden": false})";
    }
    json << "]}";
    return json.str();
}

const char* MainWalk =
    "ready\nwait 1.2\npress Game/Tutorial/Blocker 20 20\nwait 1\nsolve\nwait 1.5\ntap Game/Continue\nwait 1\n"
    "tap Game/Header/BackAndPack/Back\nwait 1.5\n";

std::map<int, double> Seconds;

void BM_MainScreenPacks(benchmark::State& state) {
    const int packs = static_cast<int>(state.range(0));
    const std::string config = Catalogue(packs);
    BenchGame game;
    if (!game.Start(540, 960, MainWalk)) {
        state.SkipWithError("the walk did not reach the main screen");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        std::ofstream(game.dir / "data" / "config.json") << config;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = game.Restart("ready\nwait 0.5\n");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("the game did not come back to the main screen");
            return;
        }
    }
    Seconds[packs] = total / static_cast<double>(state.iterations());
    int cards = 0;
    std::string error;
    if (engine::Node* grid = game.script->Resolve("Main/Grid/Content", &error))
        cards = static_cast<int>(grid->Children().size());
    state.counters["grid_cards"] = cards;
}
BENCHMARK(BM_MainScreenPacks)->Arg(400)->Arg(4000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Seconds.count(400) && Seconds.count(4000) && Seconds[400] > 0)
        std::printf("\n4000 packs / 400 packs: %.1fx\n", Seconds[4000] / Seconds[400]);
    benchmark::Shutdown();
    return 0;
}
