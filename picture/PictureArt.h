#pragma once
// Sprites of the picture and its panels (markers, coins, front images), loaded once from the
// resources folder. A picture that is missing or does not decode gives a small plain
// placeholder (logged), so a screen still builds.
#include <map>
#include <memory>
#include <string>

#include "engine/Texture.h"

class PictureArt {
public:
    explicit PictureArt(std::string resourcesDir);
    // name is a path below the resources folder ("art/marker_on.png").
    engine::Sprite Get(const std::string& name);

private:
    std::string _dir;
    std::map<std::string, engine::Sprite> _cache;
};
