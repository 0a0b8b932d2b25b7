/*
 * Does the untyped half of record storage: it turns records into JSON text and back, while the
 * header's templates pass in the type's own conversion as a callback. StorageKey::Save() then
 * walks the kept containers and lets each write itself.
 */
#include "persistence/StorageKey.h"

#include <exception>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {
constexpr const char* Tag = "StorageKey";
}

namespace storage_detail {

std::string Dump(const std::function<void(engine::Json&)>& write) {
    engine::Json out = engine::Json::object();
    write(out);
    return engine::DumpJson(out);
}

bool Load(const std::string& key, const std::string& text, const std::function<void(const engine::Json&)>& fill) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    // Valid JSON of another shape, such as [1,2], is refused as well, since records are read by
    // field name.
    if (!json || !json->is_object()) {
        engine::Log::Error(Tag, "stored record " + key + " is unreadable, taken as absent: " +
                                    (json ? std::string("not a JSON object") : error));
        return false;
    }
    try {
        fill(*json);
    } catch (const std::exception& e) {
        // After a false return the creator form of GetState drops its half-filled record and calls
        // the creator instead.
        engine::Log::Error(Tag, "stored record " + key + " could not be read, taken as absent: " + e.what());
        return false;
    }
    return true;
}

// The "" default makes an absent key look like empty text, which both GetState forms take as no
// stored record.
std::string ReadText(const engine::Prefs& prefs, const std::string& key) { return prefs.GetString(key, ""); }

void WriteText(engine::Prefs& prefs, const std::string& key, const std::string& text) { prefs.SetString(key, text); }

void LogReplaced(const std::string& key) {
    engine::Log::Error(Tag, "record " + key + " replaced by a record of another type");
}

} // namespace storage_detail

void StorageKey::Save() {
    for (auto& [key, container] : _containers) {
        try {
            container->Save();
        } catch (const std::exception& e) {
            // One record's fault must not keep the others from being written.
            engine::Log::Error(Tag, "saving " + key + " failed: " + e.what());
        }
    }
}
