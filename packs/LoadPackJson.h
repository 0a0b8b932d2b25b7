#pragma once
// Reads a catalogue configuration: {"version": "1.2.0", "packs": [ {pack}, ... ]}, each pack
// {"id", "version", "url_zip", "url_icon", "url_promo", "price", "type", "title",
// "description", "hidden", "sha256"}; an absent member takes its zero value. "sha256", when
// given, is the archive's SHA-256 in hex, checked before the download is unpacked.
//
// The text comes from the content server or the data folder, so it is checked: a text that is
// not a JSON object, or whose "version" is not in dotted form, or whose "packs" is not an
// array, is invalid (IsValid false, Error says why) and yields no packs. A pack entry is
// dropped (logged) when it is not an object, its id is not a valid pack id (it names a
// folder), its id repeats an earlier entry, its price or version is negative or beyond 32
// bits, or its "sha256" is not 64 hex digits; a type outside 0..4 is logged and read as Paid.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packs/CatalogueVersion.h"
#include "packs/Pack.h"

class IPackViews;
class SaveManager;

class LoadPackJson {
public:
    explicit LoadPackJson(std::string_view text, std::string source = "catalogue");

    bool IsValid() const { return _valid; }
    const std::string& Error() const { return _error; }
    // The version text ("" when invalid) and its parsed form.
    const std::string& VersionConfig() const { return _versionText; }
    const std::optional<CatalogueVersion>& Version() const { return _version; }

    // The accepted entries, in catalogue order.
    const std::vector<Pack::Info>& Infos() const { return _infos; }
    // A new Pack for every accepted entry, in order (each reads its stored flags).
    std::vector<std::shared_ptr<Pack>> LoadPacksJson(SaveManager& saveManager, IPackViews* views = nullptr) const;
    // A new Pack for the first accepted entry, or null when there is none.
    std::shared_ptr<Pack> LoadPack(SaveManager& saveManager, IPackViews* views = nullptr) const;

private:
    void Fail(std::string why);

    std::string _source;
    bool _valid = false;
    std::string _error;
    std::string _versionText;
    std::optional<CatalogueVersion> _version;
    std::vector<Pack::Info> _infos;
};
