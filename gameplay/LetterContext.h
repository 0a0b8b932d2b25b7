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

// The palette entries of the tiles.
struct LetterTileColors {
    engine::Color ActivityColor = engine::Color::Hex(0xFFD46E);        // a filled slot
    engine::Color NoActivityColors = engine::Color::Hex(0xE4DDF6);     // an empty slot
    engine::Color BlockActivityColor = engine::Color::Hex(0xA9DBFF);   // a slot locked by a hint
    engine::Color BlockFrameColor = engine::Color::Hex(0x3A86D4);      // the locked slot's frame
    engine::Color SuccessActivityColor = engine::Color::Hex(0x86DB9E); // the solved row
    engine::Color FalseVictoryColor = engine::Color::Hex(0xFF8C84);    // a wrong letter of a full row
    engine::Color BackgroundColor = engine::Color::Hex(0x8B7AD8);      // the back tile, placeholders
    engine::Color CharsColor = engine::Color::Hex(0xFFFFFF);           // the face of a grid tile
    engine::Color LetterColor = engine::Color::Hex(0x3D2C6B);          // letters (palette ItemColor9)
    engine::Color NotLetterColor = engine::Color::Hex(0x8E84B5);       // blanks, hyphens (ItemColor10)
    engine::Color IconColor = engine::Color::Hex(0xFFFFFF);            // the back tile's icon
    engine::Color ShadowColor = engine::Color(0.16f, 0.10f, 0.32f, 0.22f);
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
