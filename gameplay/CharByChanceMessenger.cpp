/*
 * Chooses letters and weights by the mode, then draws from them with a generator local to the
 * call. Middle indexes the alphabet directly; Hard and Easy share FindByChance and differ only in
 * the weights they pass.
 */
#include "gameplay/CharByChanceMessenger.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "gameplay/SubtractiveRandom.h"

CharByChanceMessenger::CharByChanceMessenger(std::function<CharMode()> mode) : _mode(std::move(mode)) {}

std::u32string CharByChanceMessenger::GetChars(int count, int seed, std::string_view language) {
    // An empty callback counts as Hard.
    const CharMode mode = _mode ? _mode() : CharMode::Hard;
    if (mode != CharMode::Easy && mode != CharMode::Middle && mode != CharMode::Hard)
        throw std::out_of_range("currentMode");
    std::u32string result;
    if (count <= 0) return result;
    SubtractiveRandom random(seed);
    if (mode == CharMode::Middle) {
        const std::u32string_view alphabet = CharConstants::GetLanguageChars(language);
        if (alphabet.empty()) return result;
        const int n = static_cast<int>(alphabet.size());
        result.reserve(static_cast<size_t>(count));
        // Next must leave out its upper bound here, as n is one past the last index.
        for (int i = 0; i < count; ++i) result.push_back(alphabet[static_cast<size_t>(random.Next(0, n))]);
        return result;
    }
    const auto table = CharConstants::GetCharAndChancesFromLanguage(language);
    if (table.empty()) return result;
    if (mode == CharMode::Hard) return FindByChance(table, count, random);
    int largest = 0;
    for (const auto& c : table) largest = std::max(largest, c.Chance);
    std::vector<CharConstants::CharChance> inverted(table.begin(), table.end());
    // The + 1 keeps the commonest letter drawable: in English, E goes from 1300 to 1 and Z from 7
    // to 1294.
    for (auto& c : inverted) c.Chance = largest - c.Chance + 1;
    return FindByChance(inverted, count, random);
}

std::u32string CharByChanceMessenger::FindByChance(std::span<const CharConstants::CharChance> chances, int count,
                                                   SubtractiveRandom& random) {
    std::u32string result;
    int64_t sum = 0;
    for (const auto& c : chances) sum += c.Chance;
    // sum + 1 must fit in 32 bits for Next; a table that breaks this or has no weight gives no
    // letters.
    if (chances.empty() || sum <= 0 || sum >= INT32_MAX) return result;
    result.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        int64_t r = random.Next(1, static_cast<int32_t>(sum + 1));
        for (const auto& c : chances) {
            // With weights 3 and 2, r = 4 leaves 1 after the first and -1 after the second, so the
            // second letter is taken.
            r -= c.Chance;
            if (r <= 0) {
                result.push_back(c.Letter);
                break;
            }
        }
    }
    return result;
}
