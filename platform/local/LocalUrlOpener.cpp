/*
 * Keeps a list of opened addresses in memory and mirrors it to a JSON file. The constructor loads
 * what earlier runs recorded, so new addresses are appended to that history. Both public calls go
 * through Record, which stores first and opens afterwards.
 */
#include "platform/local/LocalUrlOpener.h"

#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

LocalUrlOpener::LocalUrlOpener(std::string filePath, bool recordOnly)
    : _path(std::move(filePath)), _recordOnly(recordOnly) {
    if (!_path.empty()) _opened = ReadFile(_path);
}

std::vector<LocalUrlOpener::Opened> LocalUrlOpener::ReadFile(const std::string& path) {
    std::vector<Opened> list;
    auto text = engine::Files::ReadFile(path);
    if (!text) return list;
    auto json = engine::ParseJson(*text);
    if (!json || !json->is_array()) {
        engine::Log::Write("LocalUrlOpener", "record unreadable, starting afresh: " + path);
        return list;
    }
    // Items that are not objects are passed over, and the rest of the array still loads.
    for (const auto& item : *json)
        if (item.is_object()) list.push_back({engine::GetString(item, "kind"), engine::GetString(item, "address")});
    return list;
}

// The record is written before the desktop is asked, so an address that fails to open is still
// listed. In record-only mode the answer is true.
bool LocalUrlOpener::Record(const std::string& kind, const std::string& address) {
    _opened.push_back({kind, address});
    if (!_path.empty()) {
        engine::Json json = engine::Json::array();
        for (const Opened& o : _opened) json.push_back({{"kind", o.Kind}, {"address", o.Address}});
        engine::Files::WriteFileAtomic(_path, engine::DumpJson(json));
    }
    engine::Log::Write("LocalUrlOpener", kind + " " + address);
    if (_recordOnly) return true;
    return engine::Device::OpenUrl(address);
}

bool LocalUrlOpener::OpenUrl(const std::string& url) { return Record("url", url); }

bool LocalUrlOpener::OpenReview(const std::string& storePage) { return Record("review", storePage); }
