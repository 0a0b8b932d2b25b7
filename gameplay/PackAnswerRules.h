#pragma once
// The rules a pack's answers keep so the letter grid stays fair, checked with the grid's own
// tables: every letter of an answer is in its language's letter table (the decoys are drawn
// from that table, so a letter outside it is never a decoy and its tile gives the answer
// away); the grid leaves at least MinDecoys decoys beside the answer's letters (fewer make it
// a plain anagram); and no two levels of a pack share an answer in a language. A pack that
// breaks them still plays: the content tools hold packs to them (`glimmo-dev pack validate
// --answers`), the game does not refuse a download for them.
#include <string>
#include <string_view>
#include <vector>

#include "model/LetterSet.h"
#include "model/LoadLevelsJson.h"

class PackAnswerRules {
public:
    static constexpr int MinDecoys = 3;

    // The answer's letters as the grid lays them out: upper-cased, blanks and hyphens left out.
    static std::u32string GridLetters(std::string_view word);
    // The decoys the grid draws beside those letters with this tile table (never below 0).
    static int Decoys(int letterCount, const LetterSet& tiles);

    // One line per broken rule of one answer in one content language; empty when it keeps them.
    static std::vector<std::string> CheckAnswer(std::string_view language, std::string_view word, const LetterSet& tiles);
    // Every level's answer in every content language, then the answers two levels share; one
    // line each, naming the level. Levels or words the pack rules refuse are left to them.
    static std::vector<std::string> CheckLevels(const LoadLevelsJson::PackData& data, const LetterSet& tiles);
};
