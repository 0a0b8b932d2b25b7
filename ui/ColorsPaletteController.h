#pragma once
// The game's palette: fifteen interface colours, ItemColor1 to ItemColor15, that every screen,
// tile and dialog takes its colours from. The roles below say what each entry is used for.
#include <array>

#include "engine/Math.h"
#include "engine/Node.h"

class ColorsPaletteController : public engine::Component {
public:
    static constexpr int Count = 15;

    // Roles of the entries (the numbers of ItemColor1 .. ItemColor15).
    enum Role : int {
        Primary = 1,       // buttons, filled answer slots
        PrimaryDark = 2,   // pressed and header elements, titles
        Background = 3,    // screen background
        Surface = 4,       // cards, dialogs, tiles
        TextDark = 5,      // body text
        TextMuted = 6,     // secondary text
        Success = 7,       // solved row, positive buttons
        Accent = 8,        // buy and sale
        Letter = 9,        // letters on tiles
        NonLetter = 10,    // blanks and hyphens of a word
        Error = 11,        // wrong row, errors
        Coin = 12,         // coins and the coin counter
        Frame = 13,        // empty slot frames, separators, progress tracks
        Shade = 14,        // dimming layer behind dialogs
        Info = 15,         // new and popular badges, links
    };

    engine::Color ItemColor1 = engine::Color::Hex(0x7C6BC4);
    engine::Color ItemColor2 = engine::Color::Hex(0x4B3F8F);
    engine::Color ItemColor3 = engine::Color::Hex(0xF4F1FA);
    engine::Color ItemColor4 = engine::Color::Hex(0xFFFFFF);
    engine::Color ItemColor5 = engine::Color::Hex(0x3B3355);
    engine::Color ItemColor6 = engine::Color::Hex(0x7F789A);
    engine::Color ItemColor7 = engine::Color::Hex(0x38B26C);
    engine::Color ItemColor8 = engine::Color::Hex(0xF28C38);
    engine::Color ItemColor9 = engine::Color::Hex(0x4B3F72);
    engine::Color ItemColor10 = engine::Color::Hex(0xA39DBA);
    engine::Color ItemColor11 = engine::Color::Hex(0xE0524D);
    engine::Color ItemColor12 = engine::Color::Hex(0xF2B632);
    engine::Color ItemColor13 = engine::Color::Hex(0xDCD6EC);
    engine::Color ItemColor14 = engine::Color::Hex(0x1E1830);
    engine::Color ItemColor15 = engine::Color::Hex(0x4FA8E0);

    // The entry with that number (1..15); a number outside that range gives ItemColor1.
    engine::Color Colors(int number) const;
    std::array<engine::Color, Count> All() const;
};
