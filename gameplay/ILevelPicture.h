#pragma once
// The hidden picture as the level flow drives it: set up a level's picture under the cover of
// the current reveal mode, hand out the cover's state bytes for saving, and reveal the whole
// picture when the word is solved. The game screen wires the picture controller behind it.
#include <functional>
#include <optional>
#include <string>

#include "model/GameModeController.h"

struct LevelPictureInfo {
    std::string OpenPackId;    // the pack being played: its tap state and saved cover
    std::string PicturePackId; // the folder the picture comes from (a mixed event level's source pack)
    std::string PictureName;
    int LevelNumber = 0;
    std::string Word;
    bool IsEventPack = false;
};

class ILevelPicture {
public:
    virtual ~ILevelPicture() = default;
    // Whether the mode can be played (a mode without a panel is played as Clicks).
    virtual bool HasMode(GameModeController::GameMode mode) const = 0;
    // A new level: its picture under a fresh cover of the current mode, restored from the
    // saved cover bytes when given.
    virtual void Init(const LevelPictureInfo& level, const std::optional<std::string>& state) = 0;
    // The cover's state bytes as they are now.
    virtual std::string DrawState() = 0;
    // The cover copied now and turned into state bytes when the result runs (on the save
    // worker); empty when there is no cover.
    virtual std::function<std::string()> DrawStateLater() {
        std::string bytes = DrawState();
        if (bytes.empty()) return {};
        return [bytes = std::move(bytes)] { return bytes; };
    }
    // The word is solved: the cover goes away.
    virtual void Reveal() = 0;
};
