#pragma once
// The game's font family (regular and bold) opened at pixel sizes on demand. Text is drawn
// white and tinted, so one rasterised run serves every colour.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class Texture;

class Font {
public:
    // Files of the family; when unset, the shipped font or the system's DejaVu Sans is used.
    static void SetFiles(std::string regular, std::string bold);
    // Width and height in pixels of one line of UTF-8 text.
    static Vec2 Measure(std::string_view text, int pixelSize, bool bold);
    static int LineHeight(int pixelSize, bool bold);
    static int Ascent(int pixelSize, bool bold);
    // Rasterises a line of UTF-8 text, white on transparent; null for empty text.
    static std::shared_ptr<Texture> Render(std::string_view text, int pixelSize, bool bold);
    // Closes every opened face (tests and shutdown).
    static void CloseAll();
};

} // namespace engine
