#pragma once
// The tap save strings: one per pack, content language and reveal mode, rewritten after every
// tap so a level resumes with the taps it had. The empty string means a fresh level. Three
// forms, read strictly (anything else reads as no value, and the mode starts fresh):
//   count form   "3"                                   decimal taps used, capped at the free taps
//   cars object  {"CirclePoints":2,"ClickedX":[4,1]}   the count and the lanes driven, in order
//   wiper object {"Alpha":102,"Scale":90,"Clicks":2}   wipe strength, pattern scale %, taps
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TapSaveString {
public:
    // Limits of what a stored string may hold.
    static constexpr int MaxCount = 1000000;
    static constexpr size_t MaxLanes = 1000;
    static constexpr size_t MaxLength = 16384;

    struct Cars {
        int CirclePoints = 0;
        std::vector<int> ClickedX;
        bool operator==(const Cars&) const = default;
    };
    struct Wiper {
        int Alpha = 255;
        int Scale = 100;
        int Clicks = 0;
        bool operator==(const Wiper&) const = default;
    };

    // min(pressed, maxFree) in decimal (never below 0).
    static std::string CountForm(int pressedClicks, int maxFreeClicks);
    // A decimal integer 0..MaxCount, digits only (no sign, no spaces); nullopt otherwise.
    static std::optional<int> ParseCount(std::string_view text);

    static std::string FormatCars(const Cars& cars);
    // Both members present with integers >= 0 (lanes at most MaxLanes); nullopt otherwise.
    static std::optional<Cars> ParseCars(std::string_view text);

    static std::string FormatWiper(const Wiper& wiper);
    // Alpha 0..255, Scale 0..MaxCount and Clicks 0..MaxCount; nullopt otherwise.
    static std::optional<Wiper> ParseWiper(std::string_view text);
};
