#pragma once
// What the letter tiles, the answer row and the letter grid reach outside themselves: the
// level flow (a grid tile asks into the row, the back tile was tapped), the sounds, the
// letter-removed analytics record, the palette and the shared tile art. The level flow fills
// it from the application context; tests fill only what they watch.
#include <functional>
#include <memory>

#include "engine/Math.h"
#include "engine/Texture.h"

class CharacterJacketController;

// The tiles' colours: entries of the game's palette (ItemColor1..15), and light tints of them
// where a dark letter sits on the colour.
struct LetterTileColors {
    engine::Color ActivityColor = engine::Color::Hex(0xF2B632);                // a filled slot (ItemColor12)
    engine::Color NoActivityColors = engine::Color::Hex(0xDCD6EC);             // an empty slot (ItemColor13)
    engine::Color BlockActivityColor = Tint(engine::Color::Hex(0x4FA8E0));     // a locked slot's face
    engine::Color BlockFrameColor = engine::Color::Hex(0x4FA8E0);              // its frame (ItemColor15)
    engine::Color SuccessActivityColor = Tint(engine::Color::Hex(0x38B26C));   // the solved row (ItemColor7)
    engine::Color FalseVictoryColor = Tint(engine::Color::Hex(0xE0524D));      // a wrong letter (ItemColor11)
    engine::Color BackgroundColor = engine::Color::Hex(0x7C6BC4);              // the back tile (ItemColor1)
    engine::Color CharsColor = engine::Color::Hex(0xFFFFFF);                   // a grid tile's face (ItemColor4)
    engine::Color LetterColor = engine::Color::Hex(0x4B3F72);                  // letters (ItemColor9)
    engine::Color NotLetterColor = engine::Color::Hex(0xA39DBA);               // blanks, hyphens (ItemColor10)
    engine::Color IconColor = engine::Color::Hex(0xFFFFFF);                    // the back tile's icon
    engine::Color ShadowColor = engine::Color(0.12f, 0.09f, 0.19f, 0.20f);     // soft shadow (ItemColor14)

    // A colour halfway to white, for faces that carry a dark letter.
    static constexpr engine::Color Tint(engine::Color c) { return engine::Color::Lerp(c, engine::Color::White(), 0.5f); }
    // The same roles taken from a palette: itemColor(n) gives ItemColor n (1..15).
    static LetterTileColors FromPalette(const std::function<engine::Color(int number)>& itemColor);
};

struct LetterContext {
    // The level flow: a grid tile wants into the answer row (tile, block, slot index or -1).
    std::function<void(CharacterJacketController& tile, bool block, int index)> OnClickChars;
    // The level flow: the back tile was tapped.
    std::function<void()> BackLitter;
    // Sounds.
    std::function<void()> PlayTapChar, PlayRemove, PlayWordCompleted, PlayWordFail;
    // Analytics: a letter was taken out of the row (by the back tile when isClickDelete).
    std::function<void(bool isClickDelete, char32_t letter)> OnLetterRemoved;

    LetterTileColors Colors;
    // Show and hide time of a tile, seconds.
    float DurationAnimation = 0.2f;
    // Scale of the back tile's icon.
    float BackCharScale = 0.8f;
    // The back tile's icon; when unset a drawn "erase" arrow is used.
    engine::Sprite BackIcon;

    // Shared art, made on first use.
    const std::shared_ptr<engine::Texture>& RoundTexture();
    const engine::Sprite& BackIconSprite();

private:
    std::shared_ptr<engine::Texture> _round;
    engine::Sprite _drawnBack;
};
