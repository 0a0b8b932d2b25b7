#pragma once
// Draws filler letters from a language's tables with a generator made from the seed for each
// call, so a level gets the same fillers on every visit:
// - Middle: uniform letters of the alphabet;
// - Hard: weighted by the language's letter weights, common letters come often;
// - Easy: weighted by the inverted weights (largest weight - weight + 1), rare letters
//   become the common fillers.
#include <functional>
#include <span>

#include "gameplay/CharConstants.h"
#include "gameplay/ITrashCharSender.h"
#include "gameplay/TrashCharsController.h"

class SubtractiveRandom;

class CharByChanceMessenger : public ITrashCharSender {
public:
    using CharMode = TrashCharsController::CharMode;

    // `mode` is read at every call (the controller's current mode).
    explicit CharByChanceMessenger(std::function<CharMode()> mode);

    // A mode outside Easy, Middle and Hard throws std::out_of_range naming "currentMode".
    // A language without tables gives no letters.
    std::u32string GetChars(int count, int seed, std::string_view language) override;

    // `count` draws over a weight table: r = Next(1, sum + 1), then the first letter at which
    // r minus the weights so far drops to 0 or below.
    static std::u32string FindByChance(std::span<const CharConstants::CharChance> chances, int count,
                                       SubtractiveRandom& random);

private:
    std::function<CharMode()> _mode;
};
