/*
 * Moves the given strings into the level and joins its fields for log text.
 */
#include "model/Level.h"

#include <utility>

Level::Level(int numberLevel, std::string nameCard, std::string word)
    : NumberLevel(numberLevel), _nameCard(std::move(nameCard)), _word(std::move(word)) {}

std::string Level::ToString() const {
    return std::to_string(NumberLevel) + " " + _nameCard + " " + _word;
}
