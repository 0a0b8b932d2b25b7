/*
 * Works out layout, tolerance and hint choices from the arguments alone; nothing is kept between
 * calls, so the functions can run in any order. IsHasSecondLine asks CutPosition whether a break
 * exists, and TwoLineSlotSize takes such a cut as input. GetStartPosition knows the row only
 * through its callbacks and draws from the caller's generator.
 */
#include "gameplay/AnswerRules.h"

#include <algorithm>
#include <cstdlib>

float AnswerRules::SlotSize(float width, float height, float spacing, int length, float minSize, float maxSize) {
    // The extra position leaves room for one more slot: width 1000, spacing 10 and 4 letters give
    // 1000 / 5 - 10 = 190.
    const float byWidth = width / static_cast<float>(length + 1) - spacing;
    return std::max(minSize, std::min({byWidth, height, maxSize}));
}

float AnswerRules::TwoLineSlotSize(float width, float height, float spacing, float verticalSpacing, int length,
                                   int cut, float minSize, float maxSize) {
    const int perLine = std::max(std::max(cut + 1, length - cut), 1);
    const float byWidth = width / static_cast<float>(perLine) - spacing;
    return std::max(minSize, std::min({byWidth, (height - verticalSpacing) / 2, maxSize}));
}

bool AnswerRules::IsHasSecondLine(std::u32string_view word, int maxCharForSecondLine) {
    // A separator only at the front gives no place to break: such a word stays on one line.
    return static_cast<int>(word.size()) > maxCharForSecondLine && CutPosition(word) >= 0;
}

int AnswerRules::CutPosition(std::u32string_view word) {
    const int n = static_cast<int>(word.size());
    int best = -1;
    for (int i = 1; i < n; ++i) {
        if (!IsSeparator(word[static_cast<size_t>(i)])) continue;
        // The strict comparison keeps the earlier of two equal breaks: with n = 16, separators at
        // 5 and 11 both score 6, and 5 stays.
        if (best < 0 || std::abs(n - 2 * i) < std::abs(n - 2 * best)) best = i;
    }
    return best;
}

bool AnswerRules::IsAlmostRight(const std::vector<int>& erratums, int wordLength, int wrong) {
    for (int k = static_cast<int>(erratums.size()) - 1; k >= 0; --k) {
        // With lengths {5, 9}, a 10-letter word allows 2 wrong letters and a 6-letter word 1; a
        // 5-letter word matches no entry and is refused.
        if (erratums[static_cast<size_t>(k)] < wordLength) return wrong <= k + 1;
    }
    return false;
}

double AnswerRules::HintChance(int length) {
    if (length <= 1) return 1.0;
    return std::clamp(1.0 / static_cast<double>(length - 1), 0.0, 1.0);
}

int AnswerRules::GetStartPosition(int from, int length, double chance, const std::function<bool(int)>& isCandidate,
                                  const std::function<bool(int)>& isEmpty, const std::function<double()>& random) {
    int candidate = from;
    int empty = -1;
    bool stopCandidate = false, stopEmpty = false;
    for (int i = std::max(from, 0); i < length; ++i) {
        if (!isCandidate(i)) continue;
        const double r = random();
        // Stored before this position's draw can stop the search, so at chance 0.25 the first of
        // several candidates is kept with 0.25 and the second with 0.75 * 0.25.
        if (!stopCandidate) candidate = i;
        if (!stopEmpty && isEmpty(i)) empty = i;
        if (r < chance) stopCandidate = true;
        // Drawn only once an empty slot is known, so the row's state changes how many random
        // numbers are used.
        if (empty >= 0 && random() < chance) stopEmpty = true;
    }
    return empty >= 0 ? empty : candidate;
}

std::optional<std::vector<bool>> AnswerRules::ParseOpenString(std::string_view text, size_t length) {
    std::vector<bool> open;
    if (text.empty()) return open;
    if (text.size() != length) return std::nullopt;
    open.reserve(length);
    for (char c : text) {
        if (c != OpenedChar && c != ClosedChar) return std::nullopt;
        open.push_back(c == OpenedChar);
    }
    return open;
}
