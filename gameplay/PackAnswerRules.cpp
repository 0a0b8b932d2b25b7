/*
 * Checks a pack's answers against the letter grid's tables and returns each broken rule as a line
 * of text. CheckLevels walks levels and languages, passes playable words to CheckAnswer and puts
 * the level in front of what comes back, while a map of earlier answers finds repeats. GridLetters
 * and Decoys supply the counts that CheckAnswer judges.
 */
#include "gameplay/PackAnswerRules.h"

#include <algorithm>
#include <map>

#include "gameplay/CharConstants.h"
#include "model/Utf8Text.h"
#include "packs/PackRules.h"

// "ice-cream" becomes ICECREAM, 8 letters; repeated letters are kept.
std::u32string PackAnswerRules::GridLetters(std::string_view word) {
    std::u32string letters;
    for (char32_t c : Utf8Text::ToUpper(word))
        if (Utf8Text::IsLetter(c)) letters.push_back(c);
    return letters;
}

int PackAnswerRules::Decoys(int letterCount, const LetterSet& tiles) {
    // If the table gives 12 tiles for 8 letters, 4 are decoys. A table with fewer tiles than
    // letters gives 0.
    return std::max(0, tiles.TileCount(letterCount) - letterCount);
}

std::vector<std::string> PackAnswerRules::CheckAnswer(std::string_view language, std::string_view word,
                                                      const LetterSet& tiles) {
    std::vector<std::string> problems;
    const std::u32string_view alphabet = CharConstants::GetLanguageChars(language);
    const std::u32string letters = GridLetters(word);
    // Holds each foreign letter once, so a letter that occurs twice in the word is named once in
    // the message.
    std::u32string outside;
    for (char32_t c : letters)
        if (alphabet.find(c) == std::u32string_view::npos && outside.find(c) == std::u32string::npos) outside.push_back(c);
    if (!outside.empty())
        problems.push_back("letter(s) " + Utf8Text::Encode(outside) + " not in the '" + std::string(language) +
                           "' letter table: never a decoy, so the tile gives the answer away");
    const int count = static_cast<int>(letters.size());
    const int decoys = Decoys(count, tiles);
    // Two decoys are reported, three pass. This test runs even when the letter test has failed, so
    // one answer can give two lines.
    if (decoys < MinDecoys)
        problems.push_back(std::to_string(count) + " letters leave " + std::to_string(decoys) +
                           " decoy(s) in the grid, fewer than " + std::to_string(MinDecoys));
    return problems;
}

std::vector<std::string> PackAnswerRules::CheckLevels(const LoadLevelsJson::PackData& data, const LetterSet& tiles) {
    std::vector<std::string> problems;
    // language -> upper-cased answer -> the first level that gave it
    std::map<std::string, std::map<std::u32string, size_t>> seen;
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const LoadLevelsJson::LevelData& level = data.levels[i];
        // Levels are named by their index in the data, counted from 0.
        const std::string where = "level " + std::to_string(i) + (level.name_card ? " (" + *level.name_card + ")" : "");
        for (const char* language : PackRules::Languages()) {
            const auto word = std::find_if(level.word.begin(), level.word.end(),
                                           [&](const auto& member) { return member.first == language; });
            // Skipped words are not entered in the map either, so they cannot count as repeats.
            if (word == level.word.end() || !PackRules::IsPlayableWord(word->second)) continue;
            for (const std::string& p : CheckAnswer(language, word->second, tiles))
                problems.push_back(where + ": '" + language + "' answer \"" + word->second + "\": " + p);
            // emplace leaves an existing entry alone: if levels 2, 5 and 9 share an answer, 5 and
            // 9 are both reported against 2. The key keeps blanks and hyphens, so ICE CREAM and
            // ICECREAM count as different answers, and the same spelling in two languages is no
            // clash.
            const auto [first, added] = seen[language].emplace(Utf8Text::ToUpper(word->second), i);
            if (!added)
                problems.push_back(where + ": '" + language + "' answer \"" + word->second + "\" is also the answer of level " +
                                   std::to_string(first->second));
        }
    }
    return problems;
}
