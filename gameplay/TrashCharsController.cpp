/*
 * Keeps the filler-letter mode and the source that reads it, and turns outside numbers and names
 * into modes.
 */
#include "gameplay/TrashCharsController.h"

#include <string>

#include "engine/Log.h"
#include "gameplay/CharByChanceMessenger.h"

// The lambda reads _currentMode when called, so later mode changes reach the messenger; it must
// not be called during construction, as _currentMode is initialized after the getter.
TrashCharsController::TrashCharsController(CharMode mode)
    : _currentCharGetter(std::make_unique<CharByChanceMessenger>([this] { return _currentMode; })), _currentMode(mode) {}

void TrashCharsController::SetCharGetter(std::unique_ptr<ITrashCharSender> getter) {
    // Null is ignored, so CurrentCharGetter() keeps an object to return.
    if (getter) _currentCharGetter = std::move(getter);
}

bool TrashCharsController::SetCurrentModeFromValue(int64_t value) {
    if (value < 0 || value > 2) {
        engine::Log::Write("TrashCharsController",
                           "filler-letter mode " + std::to_string(value) + " is not 0, 1 or 2; keeping the mode in force");
        return false;
    }
    _currentMode = static_cast<CharMode>(value);
    return true;
}

std::optional<TrashCharsController::CharMode> TrashCharsController::ParseMode(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "easy") return CharMode::Easy;
    if (lower == "middle") return CharMode::Middle;
    if (lower == "hard") return CharMode::Hard;
    return std::nullopt;
}
