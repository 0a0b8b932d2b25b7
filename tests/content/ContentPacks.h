#pragma once
// Every pack the players get: the built-in ones in content/ and the archives of the
// committed content-server folder (server/packs/*.zip, server/events/*.zip).
#include <string>
#include <vector>

#include "engine/Files.h"

namespace content_test {

struct ContentPack {
    std::string Id;   // the pack id (file name without ".zip")
    std::string Path; // the archive
    bool Event = false;
};

inline const std::string& ContentDir() {
    static const std::string dir = GLIMMO_CONTENT_DIR;
    return dir;
}
inline std::string ServerDir() { return engine::Files::JoinPath(GLIMMO_SOURCE_DIR, "server"); }

inline std::vector<ContentPack> AllContentPacks() {
    std::vector<ContentPack> packs;
    for (const char* id : {"tutorialPack", "animals", "food"})
        packs.push_back({id, engine::Files::JoinPath(ContentDir(), id), false});
    for (const char* folder : {"packs", "events"}) {
        const std::string dir = engine::Files::JoinPath(ServerDir(), folder);
        for (const auto& name : engine::Files::ListDir(dir)) {
            if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".zip") != 0) continue;
            const std::string id = name.substr(0, name.size() - 4);
            // The built-in packs are served as copies of the files in content/.
            if (std::string(folder) == "packs" && (id == "animals" || id == "food")) continue;
            packs.push_back({id, engine::Files::JoinPath(dir, name), std::string(folder) == "events"});
        }
    }
    return packs;
}

} // namespace content_test
