#pragma once
// A pack's pictures as the shell asks for them: a built-in icon by name ({resources}/Icons),
// or a web picture that the image cache has already written to its folder. Nothing is
// downloaded here (ImageCacheController does that).
#include "ui/IPackPictures.h"

class UiBuilder;

class PackPictures : public IPackPictures {
public:
    explicit PackPictures(UiBuilder& ui) : _ui(ui) {}
    engine::Sprite PackPicture(const std::string& urlOrName) const override;

private:
    UiBuilder& _ui;
};
