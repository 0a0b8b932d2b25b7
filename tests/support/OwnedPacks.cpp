/*
 * Turns the two JSON catalogues in the data folder into pack entries with a title in the wanted
 * language. Read and Find both go through ReadCatalogue, which parses the file afresh on each
 * call, so changes on disk show at once. Read then filters by the save data and by the folders
 * present, while Find looks up one id without either check.
 */
#include "support/OwnedPacks.h"

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* TutorialPack = "tutorialPack";

// A missing file gives an empty list silently; a file without a "packs" array does too, but is
// logged.
std::vector<OwnedPacks::Entry> ReadCatalogue(const std::string& path, const std::string& language) {
    std::vector<OwnedPacks::Entry> out;
    auto text = engine::Files::ReadFile(path);
    if (!text) return out;
    std::string error;
    auto json = engine::ParseJson(*text, &error);
    const engine::Json* packs = json ? engine::FindMember(*json, "packs") : nullptr;
    if (!packs || !packs->is_array()) {
        engine::Log::Write("OwnedPacks", path + " has no pack list " + error);
        return out;
    }
    for (const auto& p : *packs) {
        std::string id = engine::GetString(p, "id");
        // Ids name folders: only plain names count.
        if (id.empty() || !engine::Files::IsPlainFileName(id) || engine::GetBool(p, "hidden", false)) continue;
        const engine::Json* titles = engine::FindMember(p, "title");
        std::string title = titles ? engine::GetString(*titles, language) : std::string();
        // The title falls back from the language to English, then to the id, so it is never empty.
        if (title.empty() && titles) title = engine::GetString(*titles, "en");
        if (title.empty()) title = id;
        out.push_back({id, title, engine::GetString(p, "url_icon", id)});
    }
    return out;
}
} // namespace

std::vector<OwnedPacks::Entry> OwnedPacks::Read(const std::string& dataDir, SaveManager& saveManager) {
    std::string language = saveManager.CurrentLanguage();
    std::vector<Entry> result;
    auto present = [&](const Entry& e) { return engine::Files::IsDirectory(engine::Files::JoinPath(dataDir, e.Id)); };
    // Tutorial entries come first, and only the one with the fixed id counts; it needs no
    // purchase.
    if (saveManager.TutorialPackActivity())
        for (const Entry& e : ReadCatalogue(engine::Files::JoinPath(dataDir, "configTutorial.json"), language))
            if (e.Id == TutorialPack && present(e)) result.push_back(e);
    for (const Entry& e : ReadCatalogue(engine::Files::JoinPath(dataDir, "config.json"), language))
        if (saveManager.GetPurchasedPack(e.Id) && present(e)) result.push_back(e);
    return result;
}

OwnedPacks::Entry OwnedPacks::Find(const std::string& dataDir, const std::string& packId, const std::string& language) {
    // config.json is searched first, so its entry wins when both files list the id.
    for (const char* file : {"config.json", "configTutorial.json"})
        for (const Entry& e : ReadCatalogue(engine::Files::JoinPath(dataDir, file), language))
            if (e.Id == packId) return e;
    return {packId, packId, packId};
}
