#pragma once
// The event configuration: an ordered JSON array of event packs, each {"name", "url",
// "version"}, in rotation order. Reads it, answers which entry comes next, fills the event
// pack's fields from an entry, and removes the packs a new configuration no longer lists.
//
// A configuration is outside input: an element whose name is not a plain pack id (the same
// check the catalogue's ids pass), whose url is not a text or whose version is not an integer
// is dropped, and a text that is not a JSON array or keeps no entry is no configuration at
// all (Parse answers nullopt); callers keep the configuration in force instead.
#include <optional>
#include <string>
#include <vector>

#include "packs/Pack.h"

class SaveManager;

class LoadEventJson {
public:
    struct PackInfo {
        std::string name;
        std::string url;
        int version = 0;
        bool operator==(const PackInfo&) const = default;
    };

    // The entries of a configuration text, or nullopt (with the reason) when it is unusable.
    static std::optional<std::vector<PackInfo>> Parse(const std::string& text, std::string* error = nullptr);

    // templateInfo: the event pack's catalogue fields (title, icons, price, type); entries may
    // be empty (then every answer is "none").
    LoadEventJson(Pack::Info templateInfo, std::vector<PackInfo> entries);
    // Parses text; an unusable text gives a loader without entries.
    LoadEventJson(Pack::Info templateInfo, const std::string& text);

    // Every pack of previous that this configuration does not list loses its folder and is
    // flagged not loaded.
    void RemoveDropped(const std::vector<PackInfo>& previous, SaveManager& saveManager) const;

    const PackInfo* GetCurrentPackInfo(const std::string& packId) const;
    // The event pack's fields from the entry of packId, its not-loaded flag stored under that id.
    std::optional<Pack::Info> GetCurrentPack(bool notLoad, const std::string& packId, SaveManager& saveManager) const;
    // The first entry not in usedPacks, as GetCurrentPack does; none when every entry is used
    // (or there is none).
    std::optional<Pack::Info> GetNextPack(bool notLoad, const std::vector<std::string>& usedPacks,
                                          SaveManager& saveManager) const;
    bool ContainsPack(const std::string& packId) const { return GetCurrentPackInfo(packId) != nullptr; }
    const std::vector<PackInfo>& GetPacks() const { return _entries; }
    const Pack::Info& Template() const { return _template; }

private:
    Pack::Info Fill(const PackInfo& entry) const;

    Pack::Info _template;
    std::vector<PackInfo> _entries;
};
