#pragma once
// A source of pictures by address or built-in name, for dialogs that show a picture which may
// still have to be downloaded. The packs subsystem's image cache implements it.
#include <functional>
#include <string>

#include "engine/Texture.h"

class IPictureLoader {
public:
    // image: the picture (invalid: none); load true: not ready yet, a download has started
    // (the caller shows its default image meanwhile); false: the answer is final.
    using SpriteLoadDone = std::function<void(const engine::Sprite& image, bool load)>;

    virtual ~IPictureLoader() = default;
    // A web address is fetched (or answered from the cache); anything else is a built-in icon,
    // answered at once.
    virtual void LoadImageUrlOrLocale(const std::string& urlOrName, SpriteLoadDone load) = 0;
};
