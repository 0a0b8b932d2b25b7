/*
 * Turns a picture's address or name into candidate file paths and returns the first one that loads
 * as a valid sprite. An empty sprite is the answer for an empty, unusable or absent picture.
 */
#include "packs/PackPictures.h"

#include <vector>

#include "engine/Files.h"
#include "packs/DataFolder.h"
#include "packs/ImageCacheController.h"
#include "ui/UiBuilder.h"

engine::Sprite PackPictures::PackPicture(const std::string& urlOrName) const {
    if (urlOrName.empty()) return {};
    // rfind with position 0 matches only at the start, so this is a case-sensitive prefix test.
    const bool web = urlOrName.rfind("http://", 0) == 0 || urlOrName.rfind("https://", 0) == 0;
    std::string name = urlOrName;
    if (web) {
        // Web pictures sit in the image cache under the cache's own file name.
        name = ImageCacheController::CacheName(urlOrName);
    } else if (auto slash = name.find_last_of('/'); slash != std::string::npos) {
        // Only the last part counts: "a/b/star" becomes "star".
        name = name.substr(slash + 1);
    }
    if (!engine::Files::IsPlainFileName(name)) return {};
    std::vector<std::string> candidates;
    if (web) {
        candidates.push_back(engine::Files::JoinPath(DataFolder::LocalCachePath(), name));
    } else {
        std::string icons = engine::Files::JoinPath(engine::Files::ResourcesDir(), "Icons");
        // For "star" this tries "star.png" first, then "star" as written, so names may come with
        // or without the extension.
        candidates.push_back(engine::Files::JoinPath(icons, name + ".png"));
        candidates.push_back(engine::Files::JoinPath(icons, name));
    }
    for (const std::string& path : candidates) {
        if (!engine::Files::Exists(path) || engine::Files::IsDirectory(path)) continue;
        engine::Sprite sprite = _ui.Picture(path);
        if (sprite.Valid()) return sprite;
    }
    return {};
}
