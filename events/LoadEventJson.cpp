/*
 * Turns the configuration text into a list of pack entries and answers questions about that list.
 * Parse does the checking, and the text constructor relies on it. The lookups walk the entries in
 * configuration order, and Fill joins the found entry with the template. GetCurrentPack and
 * GetNextPack are not pure queries: they also store the pack's not-loaded flag.
 */
#include "events/LoadEventJson.h"

#include <algorithm>

#include "engine/Json.h"
#include "engine/Log.h"
#include "packs/DataFolder.h"
#include "packs/PackManager.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "LoadEventJson";
}

// Works on two levels: a text that is no array or keeps no entry fails as a whole, while a bad
// element is logged and skipped so that the others still count.
std::optional<std::vector<LoadEventJson::PackInfo>> LoadEventJson::Parse(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<std::vector<PackInfo>> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string parseError;
    std::optional<engine::Json> json = engine::ParseJson(text, &parseError);
    if (!json) return fail("event configuration does not parse: " + parseError);
    if (!json->is_array()) return fail("event configuration is not a JSON array");
    std::vector<PackInfo> entries;
    for (const engine::Json& element : *json) {
        // Members are looked up on objects only; for any other element the three pointers stay
        // null and the check below drops it.
        const engine::Json* name = element.is_object() ? engine::FindMember(element, "name") : nullptr;
        const engine::Json* url = element.is_object() ? engine::FindMember(element, "url") : nullptr;
        const engine::Json* version = element.is_object() ? engine::FindMember(element, "version") : nullptr;
        if (!name || !name->is_string() || !url || !url->is_string() || !version || !version->is_number_integer()) {
            engine::Log::Error(Tag, "event pack entry without a text name and url and an integer version dropped");
            continue;
        }
        const std::string id = name->get<std::string>();
        if (!DataFolder::IsValidPackId(id)) {
            engine::Log::Error(Tag, "event pack id \"" + id + "\" is not a plain name; entry dropped");
            continue;
        }
        // Read at 64 bits and clamped when stored, so a version of 3000000000 becomes 2147483647
        // instead of wrapping to a negative number.
        const int64_t v = version->get<int64_t>();
        // Names have to be unique, because every later lookup goes by name and stops at the first
        // match.
        if (std::any_of(entries.begin(), entries.end(), [&id](const PackInfo& e) { return e.name == id; })) {
            engine::Log::Error(Tag, "event pack \"" + id + "\" listed twice; the first entry counts");
            continue;
        }
        entries.push_back({id, url->get<std::string>(), static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))});
    }
    if (entries.empty()) return fail("event configuration lists no usable pack");
    return entries;
}

LoadEventJson::LoadEventJson(Pack::Info templateInfo, std::vector<PackInfo> entries)
    : _template(std::move(templateInfo)), _entries(std::move(entries)) {}

// A failed parse becomes an empty list here and its reason is not passed on; call Parse directly
// to get it.
LoadEventJson::LoadEventJson(Pack::Info templateInfo, const std::string& text)
    : LoadEventJson(std::move(templateInfo), Parse(text).value_or(std::vector<PackInfo>{})) {}

void LoadEventJson::RemoveDropped(const std::vector<PackInfo>& previous, SaveManager& saveManager) const {
    for (const PackInfo& old : previous) {
        // The id is checked again before the removal, since nothing makes a caller's list come
        // from Parse.
        if (ContainsPack(old.name) || !DataFolder::IsValidPackId(old.name)) continue;
        PackManager::Remove(old.name);
        saveManager.SetPackNotLoad(old.name, true);
        engine::Log::Write(Tag, "event pack \"" + old.name + "\" left the configuration; its files are removed");
    }
}

// The pointer leads into this object's own list, so it must not be kept once the loader is
// assigned anew.
const LoadEventJson::PackInfo* LoadEventJson::GetCurrentPackInfo(const std::string& packId) const {
    for (const PackInfo& entry : _entries)
        if (entry.name == packId) return &entry;
    return nullptr;
}

// Everything but the id, the archive address and the version comes from the template, so all event
// packs share its other fields.
Pack::Info LoadEventJson::Fill(const PackInfo& entry) const {
    Pack::Info info = _template;
    info.Id = entry.name;
    info.UrlZip = entry.url;
    info.Version = entry.version;
    return info;
}

std::optional<Pack::Info> LoadEventJson::GetCurrentPack(bool notLoad, const std::string& packId,
                                                        SaveManager& saveManager) const {
    const PackInfo* entry = GetCurrentPackInfo(packId);
    // An unlisted pack returns here, before its flag is touched.
    if (!entry) return std::nullopt;
    saveManager.SetPackNotLoad(entry->name, notLoad);
    return Fill(*entry);
}

std::optional<Pack::Info> LoadEventJson::GetNextPack(bool notLoad, const std::vector<std::string>& usedPacks,
                                                     SaveManager& saveManager) const {
    // With the entries a, b, c and the used packs a and c, the answer is b. Reordering the
    // configuration therefore changes which pack comes next.
    for (const PackInfo& entry : _entries) {
        if (std::find(usedPacks.begin(), usedPacks.end(), entry.name) != usedPacks.end()) continue;
        saveManager.SetPackNotLoad(entry.name, notLoad);
        return Fill(entry);
    }
    return std::nullopt;
}
