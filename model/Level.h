#pragma once
// One level of a pack: its number, the picture's name and the word in the current language.
#include <string>

class Level {
public:
    Level(int numberLevel, std::string nameCard, std::string word);

    // Zero-based number of the level in its pack; the weekly event renumbers mixed levels.
    int NumberLevel = 0;

    const std::string& NameCard() const { return _nameCard; }
    const std::string& Word() const { return _word; }

    // "number nameCard word", for logs.
    std::string ToString() const;

private:
    std::string _nameCard;
    std::string _word;
};
