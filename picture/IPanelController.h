#pragma once
// What every reveal mode's controller offers the hidden picture. A mode is created for each
// level by the panel factory, set up with Init, and removes itself when the level flow starts
// the next level or leaves the game screen.
#include <functional>
#include <string>

#include "picture/ImageClickInfo.h"

class HiddenPictureController;
class ModesSetting;

class IPanelController {
public:
    virtual ~IPanelController() = default;
    // Subscribes to the picture's taps, reads the mode's tunables and resets (ResetState).
    virtual void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) = 0;
    // Reads the tunables again and returns to a fresh level: no taps used, markers all lit.
    virtual void ResetState() = 0;
    // Whether the next tap must be paid for.
    virtual bool IsPaidClick() const = 0;
    // The mode's tap save string.
    virtual std::string GetDataToSave() const = 0;
    // The free taps left, as decimal text.
    virtual std::string GetAmountFreeClicks() const = 0;
    // Restores the mode from a tap save string (a string it cannot read leaves it fresh).
    virtual void LoadData(const std::string& data) = 0;
    // The callback that reports each settled tap's type (analytics).
    virtual void SetAnalyticClickAction(std::function<void(ImageClickInfo::Type)> action) = 0;
    // Unsubscribes everything at once and destroys the panel's node at the end of the frame;
    // a removed panel answers the picture no more.
    virtual void RemovePanel() = 0;
    virtual bool IsRemoved() const = 0;
};
