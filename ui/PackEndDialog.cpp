/*
 * Builds the pack end dialog on top of PlainDialog and runs the turning lights behind its picture.
 * SetUpPack lays out the texts and the picture, then places the lights at scale 0; OnDialogShow
 * starts their growth, and Update turns them frame by frame. The set-up has to come before the
 * showing, because without lights the other two steps do nothing.
 */
#include "ui/PackEndDialog.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "localization/LocaleFormat.h"
#include "ui/ColorsPaletteController.h"
#include "ui/LightsTexture.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

std::string PackEndDialog::Title(const ::ManagerSingletons& context, const std::string& packTitle) {
    return LocaleFormat::Format(context.LocaleString("pack_end_title"), {LocaleArg(packTitle)});
}

void PackEndDialog::SetUpPack(const std::string& packTitle, const engine::Sprite& packImage) {
    SetUp(Title(*ManagerSingletons, packTitle), ManagerSingletons->LocaleString("pack_end_complete"),
          {{"ButtonOne", ManagerSingletons->LocaleString("pack_end_button"), ColorsPaletteController::Primary, {}}}, {},
          packImage);
    // Has to follow SetUp, since the lights take their place from the Picture or Title node of the
    // finished layout.
    PlaceLights();
}

void PackEndDialog::PlaceLights() {
    engine::Node* content = ContentElement;
    if (!content) return;
    // The texture and node are made on the first call only; a later set-up moves the same lights.
    if (!Lights) {
        _lightsTexture = LightsTexture::Rays(256, 12);
        Lights = &content->AddChild("Lights");
        auto& rays = Lights->AddComponent<engine::Image>(engine::Sprite::Whole(_lightsTexture),
                                                         ManagerSingletons->Ui().Color(ColorsPaletteController::Coin));
        rays.SetRaycastTarget(false);
    }
    // Centred on the picture and drawn just before it (over the card, under the picture); with
    // no picture, behind the title.
    engine::Node* picture = content->FindChild("Picture");
    engine::Node* anchor = picture && picture->ActiveSelf() ? picture : content->FindChild("Title");
    if (!anchor) return;
    const engine::Vec2 at = anchor->AnchoredPosition();
    // This is the anchor's bottom edge; half the height added below gives its middle. With y -200,
    // height 300 and pivot 1, the edge is at -500 and the lights go to -350.
    const float centre = at.y - anchor->Size().y * anchor->Pivot().y;
    Lights->Place({0.5f, 1}, {0, centre + anchor->Size().y / 2}, {LightsSize, LightsSize});
    Lights->SetSiblingIndex(anchor->SiblingIndex());
    Lights->SetLocalScale(0.f);
}

void PackEndDialog::OnDialogShow() {
    PlainDialog::OnDialogShow();
    if (!Lights) return;
    // Stops a growth left from an earlier showing, which would otherwise drive the scale together
    // with the new one.
    engine::tw::Kill(*Lights);
    Lights->SetLocalScale(0.f);
    Lights->SetRotation(0.f);
    engine::tw::Scale(*Lights, 1.f, Duration);
}

// The remainder keeps the angle from growing without limit: from -358 degrees, half a second at
// speed 10 gives -363, stored as -3.
void PackEndDialog::Update(const engine::FrameTime& time) {
    if (!Lights || !IsShown() || IsClosing()) return;
    // Clockwise, as seen on the screen.
    Lights->SetRotation(std::fmod(Lights->Rotation() - RotationSpeed * static_cast<float>(time.GameDelta), 360.f));
}
