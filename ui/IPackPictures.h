#pragma once
// Where the dialogs and screens of the shell find a pack's pictures. The packs subsystem
// implements it (PackPictures); the composition root hands it to the application context.
#include <string>

#include "engine/Texture.h"

class IPackPictures {
public:
    virtual ~IPackPictures() = default;
    // A pack's icon or promotional picture that is at hand now: a built-in icon by name, or a
    // picture already in the image cache folder; invalid when there is none.
    virtual engine::Sprite PackPicture(const std::string& urlOrName) const = 0;
};
