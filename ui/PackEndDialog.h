#pragma once
// The dialog of a finished pack: the pack's promo picture, the title naming the pack, the
// congratulation and one button. Behind the picture turn its lights: they grow from nothing
// to full size over the dialog's opening time, then turn steadily at RotationSpeed degrees per
// second of game time while the dialog is open. Path of the lights: Content/Lights.
#include <memory>
#include <string>

#include "ui/PlainDialog.h"

namespace engine {
class Texture;
}

class PackEndDialog : public PlainDialog {
public:
    float RotationSpeed = 10.f; // degrees per second
    float LightsSize = 620.f;
    engine::Node* Lights = nullptr;

    // The title from the "pack_end_title" pattern ({0}: the pack's title), the texts of
    // "pack_end_complete" and "pack_end_button", and the pack's picture.
    void SetUpPack(const std::string& packTitle, const engine::Sprite& packImage);
    // The title text for a pack in the current language.
    static std::string Title(const ::ManagerSingletons& context, const std::string& packTitle);

    void OnDialogShow() override;
    void Update(const engine::FrameTime& time) override;

private:
    void PlaceLights();
    std::shared_ptr<engine::Texture> _lightsTexture;
};
