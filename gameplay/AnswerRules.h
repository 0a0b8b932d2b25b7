#pragma once
// The rules of the answer row that need no screen: slot sizes on one and two lines, where a
// long answer breaks, how many wrong letters a full row may have and still count as almost
// right, where a hint starts looking, and the open-letter string kept with a saved level.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AnswerRules {
public:
    // Open-letter string: 't' for a slot locked by a hint, 'f' for every other position.
    static constexpr char OpenedChar = 't';
    static constexpr char ClosedChar = 'f';

    // Where a hint starts looking for its slot (the hint mode's value from remote
    // configuration).
    enum HintStart { Consistently = 0, RandomFromFirst = 1, RandomFromSecond = 2 };

    // One line: max(minSize, min(width / (n + 1) - spacing, height, maxSize)).
    static float SlotSize(float width, float height, float spacing, int length, float minSize, float maxSize);
    // Two lines cut at `cut`: max(minSize, min(width / max(cut + 1, n - cut) - spacing,
    // (height - verticalSpacing) / 2, maxSize)).
    static float TwoLineSlotSize(float width, float height, float spacing, float verticalSpacing, int length, int cut,
                                 float minSize, float maxSize);
    // Blanks and hyphens are where a long answer breaks.
    static bool IsSeparator(char32_t c) { return c == U' ' || c == U'-'; }
    // Longer than maxCharForSecondLine and holding a blank or a hyphen to break at.
    static bool IsHasSecondLine(std::u32string_view word, int maxCharForSecondLine);
    // The separator closest to the middle (smallest |n - 2i|, the first on a tie), never
    // position 0; -1 when there is none.
    static int CutPosition(std::u32string_view word);

    // A full row with `wrong` wrong letters is almost right when, walking the erratum lengths
    // from the last to the first, the first entry k below the word's length has
    // wrong <= k + 1. Without such an entry it is not.
    static bool IsAlmostRight(const std::vector<int>& erratums, int wordLength, int wrong);

    // 1 / (n - 1) clamped to [0, 1]; 1 for a one-letter word.
    static double HintChance(int length);
    // The random start of a hint from position `from`: positions whose letters come first
    // win more often, and empty slots are preferred. `isCandidate(i)`: a letter slot not
    // locked; `isEmpty(i)`: the slot holds no letter; `random()`: uniform in [0, 1].
    static int GetStartPosition(int from, int length, double chance, const std::function<bool(int)>& isCandidate,
                                const std::function<bool(int)>& isEmpty, const std::function<double()>& random);

    // The open-letter positions of a stored string for a word of `length` characters: empty
    // for the empty string; nullopt for a string of another length or with a character other
    // than 't' and 'f' (outside input: it opens nothing).
    static std::optional<std::vector<bool>> ParseOpenString(std::string_view text, size_t length);
};
