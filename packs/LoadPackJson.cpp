/*
 * Checks a catalogue text in the constructor, turns its entries into Pack::Info records, and later
 * builds Pack objects from these on request. A fault in the text as a whole goes through Fail and
 * leaves no records, while a fault in one entry costs that entry alone or, for the type, is
 * replaced by a default. _valid is set in the last step, so it stays false on every early return.
 */
#include "packs/LoadPackJson.h"

#include <cctype>
#include <climits>
#include <set>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Sha256.h"
#include "packs/DataFolder.h"

namespace {

constexpr const char* Tag = "LoadPackJson";

// An absent member or one that is not an object gives an empty dictionary; values that are not
// text are skipped without a log line.
Pack::Dictionary ReadDictionary(const engine::Json& pack, std::string_view key) {
    Pack::Dictionary out;
    const engine::Json* member = engine::FindMember(pack, key);
    if (!member || !member->is_object()) return out;
    for (auto it = member->begin(); it != member->end(); ++it)
        if (it.value().is_string()) out.emplace_back(it.key(), it.value().get<std::string>());
    return out;
}

// A whole-number member: 0 when absent or null; false when present but not a whole number.
bool ReadInt(const engine::Json& pack, std::string_view key, int64_t& out) {
    out = 0;
    const engine::Json* member = engine::FindMember(pack, key);
    if (!member || member->is_null()) return true;
    // Refused before the conversion, so true cannot pass as 1.
    if (member->is_boolean()) return false;
    // The fallback marks a failed conversion, so a member holding exactly INT64_MIN is refused
    // too. On such a failure out keeps this value, and the log line about a bad type prints it.
    constexpr int64_t Bad = INT64_MIN;
    out = engine::AsInt(*member, Bad);
    return out != Bad;
}

} // namespace

LoadPackJson::LoadPackJson(std::string_view text, std::string source) : _source(std::move(source)) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json) { Fail("not JSON: " + error); return; }
    if (!json->is_object()) { Fail("not a JSON object"); return; }
    const engine::Json* version = engine::FindMember(*json, "version");
    if (!version || !version->is_string()) { Fail("no text \"version\""); return; }
    _version = CatalogueVersion::Parse(version->get<std::string>());
    if (!_version) { Fail("\"version\" is not in dotted form: " + version->get<std::string>()); return; }
    const engine::Json* packs = engine::FindMember(*json, "packs");
    if (packs && !packs->is_null() && !packs->is_array()) { Fail("\"packs\" is not an array"); return; }

    std::set<std::string> seen;
    // An absent or null "packs" counts as zero entries: the catalogue is valid and empty.
    const size_t count = packs && packs->is_array() ? packs->size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const engine::Json& entry = (*packs)[i];
        // This only writes the log line; each use needs its own continue to skip the entry.
        auto drop = [&](const std::string& why) {
            engine::Log::Error(Tag, _source + ": pack entry " + std::to_string(i) + " dropped: " + why);
        };
        if (!entry.is_object()) {
            drop("not an object");
            continue;
        }
        Pack::Info info;
        info.Id = engine::GetString(entry, "id");
        if (!DataFolder::IsValidPackId(info.Id)) {
            // Dumped as JSON because this id failed the check and may hold quotes or control
            // characters; the later messages print ids that passed.
            drop("id " + engine::DumpJson(engine::Json(info.Id)) + " is not a valid pack id");
            continue;
        }
        // The id is taken before the remaining checks. If the first of two "animals" entries is
        // then dropped for price -1, the second is still refused as a repeat.
        if (!seen.insert(info.Id).second) {
            drop("id \"" + info.Id + "\" repeats an earlier pack");
            continue;
        }
        int64_t packVersion = 0, price = 0, type = 0;
        // The range is tested in 64 bits before the cast to int: 3000000000 is above INT_MAX
        // (2147483647) and drops the entry instead of wrapping to a negative number.
        if (!ReadInt(entry, "version", packVersion) || packVersion < 0 || packVersion > INT_MAX) {
            drop("pack \"" + info.Id + "\" has a bad version");
            continue;
        }
        if (!ReadInt(entry, "price", price) || price < 0 || price > INT_MAX) {
            drop("pack \"" + info.Id + "\" has a bad price");
            continue;
        }
        info.Version = static_cast<int>(packVersion);
        info.Price = static_cast<int>(price);
        // An unusable type does not cost the pack: type 7, for example, is logged and the entry
        // stays as Paid.
        if (!ReadInt(entry, "type", type) || type < 0 || type >= Pack::PackTypeCount) {
            engine::Log::Error(Tag, _source + ": pack \"" + info.Id + "\" has type " + std::to_string(type) +
                                        ", read as Paid");
            info.Type = Pack::PackType::Paid;
        } else {
            info.Type = static_cast<Pack::PackType>(type);
        }
        // An optional checksum of the archive; one that is not 64 hex digits cannot be
        // honoured, so the entry goes rather than a pack whose download is refused forever.
        if (const engine::Json* sha = engine::FindMember(entry, "sha256"); sha && !sha->is_null()) {
            if (!sha->is_string() || !engine::Sha256::IsHexDigest(sha->get<std::string>())) {
                drop("pack \"" + info.Id + "\" has a bad sha256");
                continue;
            }
            info.Sha256 = sha->get<std::string>();
            // Upper and lower case digests end up in one form. The cast to unsigned char is needed
            // because std::tolower is undefined for negative values other than EOF.
            for (char& c : info.Sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        info.UrlZip = engine::GetString(entry, "url_zip");
        info.UrlIcon = engine::GetString(entry, "url_icon");
        info.UrlPromo = engine::GetString(entry, "url_promo");
        info.Hidden = engine::GetBool(entry, "hidden", false);
        info.DictionaryTitle = ReadDictionary(entry, "title");
        info.DictionaryDescription = ReadDictionary(entry, "description");
        _infos.push_back(std::move(info));
    }
    // version points into json, which lives until the constructor returns, so the text is copied
    // here.
    _versionText = version->get<std::string>();
    _valid = true;
}

// Clears the parsed version and the records, so the accessors agree with IsValid. The caller must
// return afterwards, since Fail does not stop the constructor.
void LoadPackJson::Fail(std::string why) {
    _valid = false;
    _error = std::move(why);
    _version.reset();
    _infos.clear();
    engine::Log::Error(Tag, _source + " refused: " + _error);
}

// Every call makes new Pack objects, so two calls do not share packs. An invalid text has no
// records and gives an empty list.
std::vector<std::shared_ptr<Pack>> LoadPackJson::LoadPacksJson(SaveManager& saveManager, IPackViews* views) const {
    std::vector<std::shared_ptr<Pack>> packs;
    packs.reserve(_infos.size());
    for (const Pack::Info& info : _infos) packs.push_back(std::make_shared<Pack>(info, saveManager, views));
    return packs;
}

std::shared_ptr<Pack> LoadPackJson::LoadPack(SaveManager& saveManager, IPackViews* views) const {
    if (_infos.empty()) return nullptr;
    return std::make_shared<Pack>(_infos.front(), saveManager, views);
}
