#pragma once
// Holds the filler-letter source of the letter grid and its difficulty. The difficulty starts
// as Hard and follows the remote value on every remote-configuration update; a new value
// takes effect at the next level built.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "gameplay/ITrashCharSender.h"

class TrashCharsController {
public:
    enum class CharMode { Easy = 0, Middle = 1, Hard = 2 };

    explicit TrashCharsController(CharMode mode = CharMode::Hard);
    TrashCharsController(const TrashCharsController&) = delete;
    TrashCharsController& operator=(const TrashCharsController&) = delete;

    // The filler-letter source; a CharByChanceMessenger reading this controller's mode
    // unless another one was set.
    ITrashCharSender& CurrentCharGetter() { return *_currentCharGetter; }
    void SetCharGetter(std::unique_ptr<ITrashCharSender> getter);

    CharMode CurrentMode() const { return _currentMode; }
    void SetCurrentMode(CharMode mode) { _currentMode = mode; }
    // The mode as remote configuration sends it (0 Easy, 1 Middle, 2 Hard). Any other number
    // keeps the mode in force, is logged and gives false.
    bool SetCurrentModeFromValue(int64_t value);

    // "easy", "middle" or "hard" (any case); nullopt for anything else.
    static std::optional<CharMode> ParseMode(std::string_view name);

private:
    std::unique_ptr<ITrashCharSender> _currentCharGetter;
    CharMode _currentMode;
};
