/*
 * Looks a sprite up by name and loads it on first use.
 */
#include "picture/PictureArt.h"

#include "engine/Files.h"
#include "engine/Log.h"

PictureArt::PictureArt(std::string resourcesDir) : _dir(std::move(resourcesDir)) {}

engine::Sprite PictureArt::Get(const std::string& name) {
    auto it = _cache.find(name);
    if (it != _cache.end()) return it->second;
    auto tex = engine::Texture::Load(engine::Files::JoinPath(_dir, name));
    if (!tex) {
        engine::Log::Error("PictureArt", "no picture " + name + ", using a placeholder");
        tex = engine::Texture::Circle(32);
    }
    // The placeholder is cached as well, so a missing picture is tried and logged once per name,
    // not on every call.
    return _cache.emplace(name, engine::Sprite::Whole(tex)).first->second;
}
