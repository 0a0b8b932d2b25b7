/*
 * Records shares instead of opening a share sheet. The constructor loads the earlier record, and
 * Share appends to it in memory and rewrites the whole file, so shares of former runs survive.
 * With an empty path the list lives in memory only.
 */
#include "platform/local/LocalShareService.h"

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

LocalShareService::LocalShareService(std::string filePath) : _path(std::move(filePath)) {
    if (!_path.empty()) _shared = ReadFile(_path);
}

// A missing file gives an empty list silently, while one that is not a JSON array is also logged.
std::vector<LocalShareService::Shared> LocalShareService::ReadFile(const std::string& path) {
    std::vector<Shared> list;
    auto text = engine::Files::ReadFile(path);
    if (!text) return list;
    auto json = engine::ParseJson(*text);
    if (!json || !json->is_array()) {
        engine::Log::Write("LocalShare", "record unreadable, starting afresh: " + path);
        return list;
    }
    for (const auto& item : *json) {
        if (!item.is_object()) continue;
        Shared s;
        s.Request = {engine::GetString(item, "image"), engine::GetString(item, "text"),
                     engine::GetString(item, "subject"), engine::GetString(item, "url")};
        // An entry without a size gets -1, the same mark as a missing image.
        s.ImageBytes = engine::GetInt(item, "image_bytes", -1);
        list.push_back(std::move(s));
    }
    return list;
}

void LocalShareService::Share(const ShareRequest& request) {
    Shared s{request, -1};
    // The image is read only for its size; an empty file counts as 0, a missing one stays at -1.
    if (auto bytes = engine::Files::ReadFile(request.ImagePath)) s.ImageBytes = static_cast<long long>(bytes->size());
    _shared.push_back(s);
    engine::Log::Write("LocalShare", "share \"" + request.Subject + "\" " + request.Url + " with " + request.ImagePath);
    if (_path.empty()) return;
    engine::Json json = engine::Json::array();
    for (const Shared& item : _shared)
        json.push_back({{"image", item.Request.ImagePath},
                        {"image_bytes", item.ImageBytes},
                        {"text", item.Request.Text},
                        {"subject", item.Request.Subject},
                        {"url", item.Request.Url}});
    engine::Files::WriteFileAtomic(_path, engine::DumpJson(json));
}
