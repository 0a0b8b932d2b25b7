#pragma once
// Shared by the pack tests: a fresh data, cache and resources folder per test, a preferences
// store with its SaveManager and coins, the web client with its main-thread queue, a routine
// scheduler on a stepped clock, a fake pack-card service, and builders of catalogues and pack
// archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Prefs.h"
#include "engine/RoutineScheduler.h"
#include "engine/TempDir.h"
#include "engine/WebClient.h"
#include "engine/ZipWriter.h"
#include "packs/IPackViews.h"
#include "packs/Pack.h"
#include "persistence/GameClock.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "support/WaitFor.h"

namespace pack_test {

// Records what the pack model asks of the cards. A card is a number cast to a pointer; it is
// never dereferenced.
class FakeViews : public IPackViews {
public:
    enum class List { None, Row, Grid };

    PackView* TakeCard(Pack& pack) override {
        Calls.push_back("take " + pack.Id());
        return reinterpret_cast<PackView*>(++_nextCard);
    }
    void ReturnCard(Pack& pack, PackView*) override {
        Calls.push_back("return " + pack.Id());
        Where.erase(pack.Id());
    }
    void PlaceCard(Pack& pack) override {
        Calls.push_back("place " + pack.Id());
        Where[pack.Id()] = pack.Purchased() ? List::Row : List::Grid;
    }
    void MoveCard(Pack& pack, bool owned) override {
        Calls.push_back(std::string(owned ? "to row " : "to grid ") + pack.Id());
        Where[pack.Id()] = owned ? List::Row : List::Grid;
    }
    void RemoveCardFromList(Pack& pack) override {
        Calls.push_back("remove " + pack.Id());
        Where[pack.Id()] = List::None;
    }
    void MoveCardToEnd(Pack& pack) override {
        GridOrder.erase(std::remove(GridOrder.begin(), GridOrder.end(), pack.Id()), GridOrder.end());
        GridOrder.push_back(pack.Id());
    }
    void RefreshCard(Pack& pack) override { Calls.push_back("refresh " + pack.Id()); }
    void RefreshProgress(Pack& pack) override { Calls.push_back("progress " + pack.Id()); }

    List Of(const std::string& id) const {
        auto it = Where.find(id);
        return it == Where.end() ? List::None : it->second;
    }
    size_t Count(const std::string& call) const { return std::count(Calls.begin(), Calls.end(), call); }

    std::vector<std::string> Calls;
    std::map<std::string, List> Where;
    std::vector<std::string> GridOrder;

private:
    uintptr_t _nextCard = 0x1000;
};

// One catalogue entry for the builders below.
struct PackSpec {
    std::string Id;
    int Version = 1;
    int Price = 0;
    int Type = 0;
    bool Hidden = false;
    std::string UrlZip;
};

inline engine::Json PackJson(const PackSpec& p) {
    engine::Json pack = {{"id", p.Id},
                         {"version", p.Version},
                         {"url_zip", p.UrlZip.empty() ? "http://127.0.0.1:1/packs/" + p.Id + ".zip" : p.UrlZip},
                         {"url_icon", p.Id},
                         {"url_promo", "promo_" + p.Id},
                         {"price", p.Price},
                         {"type", p.Type},
                         {"title", {{"en", "Title " + p.Id}, {"ru", "Заголовок " + p.Id}}},
                         {"description", {{"en", "About " + p.Id}}},
                         {"hidden", p.Hidden}};
    return pack;
}

inline std::string Catalogue(const std::string& version, const std::vector<PackSpec>& packs) {
    engine::Json json = {{"version", version}, {"packs", engine::Json::array()}};
    for (const auto& p : packs) json["packs"].push_back(PackJson(p));
    return engine::DumpJson(json);
}

// The words of one level in the seven content languages: the name itself in each.
inline engine::Json Words(const std::string& name) {
    engine::Json word = engine::Json::object();
    for (const char* language : {"ru", "en", "pt", "de", "es", "fr", "it"}) word[language] = name;
    return word;
}

// A levels file with one level per picture name.
inline std::string LevelsJson(const std::vector<std::string>& names) {
    engine::Json json = {{"levels", engine::Json::array()}};
    for (const auto& n : names) json["levels"].push_back({{"name_card", n}, {"word", Words(n)}});
    return engine::DumpJson(json);
}

// A small picture that decodes (PNG bytes: the decoder goes by the bytes, not the name).
inline std::string TinyPicture() {
    engine::ImageRgba image{4, 4, std::vector<uint8_t>(64, 180)};
    return engine::EncodePng(image);
}

// A pack archive: levels.json plus a small picture per name.
inline std::string PackArchive(const std::vector<std::string>& names = {"cat", "dog"}) {
    engine::ZipWriter zip;
    zip.Add("levels.json", LevelsJson(names));
    for (const auto& n : names) zip.Add(n + ".jpg", TinyPicture());
    return zip.Finish();
}

// Runs the frame loop: the main-thread queue, then one frame of routines on the stepped clock.
class Frames {
public:
    Frames() { engine::RoutineScheduler::SetCurrent(&Scheduler); }
    ~Frames() { engine::RoutineScheduler::SetCurrent(nullptr); }

    void Step(double seconds = 1.0 / 45) {
        Dispatcher.RunPending();
        Clock.Advance(seconds);
        Scheduler.Update(Clock.Time());
        Scheduler.RunEndOfFrame();
    }
    // Steps until done() holds (glimmo_test::WaitFor); true when it held.
    bool Until(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(int(glimmo_test::SafetyLimitSeconds * 1000))) {
        return glimmo_test::WaitFor(done, [this] { Step(); }, limit.count() / 1000.0, std::chrono::milliseconds(1));
    }

    engine::MainThreadDispatcher Dispatcher;
    engine::Clock Clock;
    engine::RoutineScheduler Scheduler;
};

// The folders, the preferences and the services every pack test needs.
class PackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Dir.Path().empty());
        engine::Files::SetDataDir(Dir.Path("data"));
        engine::Files::SetCacheDir(Dir.Path("cache"));
        engine::Files::SetResourcesDir(Dir.Path("res"));
        engine::Files::MakeDirs(Dir.Path("data"));
        engine::Files::MakeDirs(Dir.Path("res"));
        std::string error;
        Prefs = engine::Prefs::Open(Dir.Path("prefs.db"), &error);
        ASSERT_TRUE(Prefs) << error;
        Save = std::make_unique<SaveManager>(*Prefs, GameClock([this] { return Now; }));
        Save->SetLanguageProvider([this] { return Language; });
        Money = std::make_unique<MoneyManager>(*Save);
        engine::Log::SetSink([this](const std::string& line) { LogLines.push_back(line); });
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        engine::Files::SetDataDir("");
        engine::Files::SetCacheDir("");
        engine::Files::SetResourcesDir("");
    }

    bool Logged(const std::string& part) const {
        for (const auto& l : LogLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A pack folder as a download or the built-in transfer leaves it.
    void PutPackFolder(const std::string& id) {
        engine::Files::MakeDirs(Dir.Path("data/" + id));
        engine::Files::WriteFileAtomic(Dir.Path("data/" + id + "/levels.json"), LevelsJson({"cat"}));
        engine::Files::WriteFileAtomic(Dir.Path("data/" + id + "/cat.jpg"), TinyPicture());
    }

    glimmo_test::TempDir Dir;
    std::unique_ptr<engine::Prefs> Prefs;
    std::unique_ptr<SaveManager> Save;
    std::unique_ptr<MoneyManager> Money;
    std::time_t Now = 1700000000;
    std::string Language = "en";
    std::vector<std::string> LogLines;
};

} // namespace pack_test
