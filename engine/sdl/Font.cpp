/*
 * Opens fonts on demand and uses them to measure UTF-8 text and to turn it into textures.
 * Measuring, line metrics and rendering all go through one lookup, which starts the font library
 * on first use, picks a file and keeps the opened face in shared state. Changing the files or
 * closing all empties that store, and the next call opens faces again.
 */
#include "engine/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {
namespace {

// Faces opened so far, by pixel size and weight. The state lives until the process exits;
// its destructor closes every face and then the font library, so nothing opened is left
// behind.
struct FontState {
    std::string regular, bold;
    std::map<std::pair<int, bool>, TTF_Font*> faces;
    bool ttfReady = false;

    FontState() = default;
    FontState(const FontState&) = delete;
    FontState& operator=(const FontState&) = delete;
    ~FontState() {
        CloseFaces();
        if (ttfReady) TTF_Quit();
    }
    void CloseFaces() {
        for (auto& [key, face] : faces)
            if (face) TTF_CloseFont(face);
        faces.clear();
    }
};

FontState& State() {
    static FontState state;
    return state;
}

// Returns the first candidate that is non-empty and exists on disk, or an empty string when none
// does.
std::string FirstExisting(const std::vector<std::string>& candidates) {
    for (auto& c : candidates)
        if (!c.empty() && std::filesystem::exists(c)) return c;
    return {};
}

// A path set through SetFiles wins and is returned without checking that it exists. Otherwise bold
// tries its own files first and falls back to whatever the regular weight resolves to, so bold
// text may be drawn with a regular face.
std::string ResolveFile(bool bold) {
    auto& s = State();
    const std::string& chosen = bold ? s.bold : s.regular;
    if (!chosen.empty()) return chosen;
    std::string fonts = Files::ResourcesDir() + "/fonts/";
    if (bold) {
        return FirstExisting({fonts + "Game-Bold.ttf", fonts + "DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", ResolveFile(false)});
    }
    return FirstExisting({fonts + "Game-Regular.ttf", fonts + "DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
}

TTF_Font* Face(int pixelSize, bool bold) {
    auto& s = State();
    if (!s.ttfReady) {
        if (TTF_Init() != 0) {
            Log::Error("Font", std::string("TTF_Init failed: ") + TTF_GetError());
            return nullptr;
        }
        s.ttfReady = true;
    }
    // Clamping before the key is built makes out-of-range sizes share a face: 0 and 1 both use
    // size 1, 600 uses 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto it = s.faces.find(key);
    if (it != s.faces.end()) return it->second;
    std::string file = ResolveFile(bold);
    TTF_Font* face = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (!face) Log::Error("Font", "cannot open font '" + file + "': " + TTF_GetError());
    // A failed open is stored as null too, so the same size and weight is neither retried nor
    // logged again until the faces are closed.
    s.faces[key] = face;
    return face;
}

} // namespace

void Font::SetFiles(std::string regular, std::string bold) {
    // Faces are keyed by size and weight, not by path, so those from the old files must go or they
    // would still be returned.
    CloseAll();
    State().regular = std::move(regular);
    State().bold = std::move(bold);
}

Vec2 Font::Measure(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* face = Face(pixelSize, bold);
    // Empty text still has the height of the face; without a face both dimensions are 0.
    if (!face || text.empty()) return {0, face ? static_cast<float>(TTF_FontHeight(face)) : 0.f};
    int w = 0, h = 0;
    // A string_view need not end in a null, which the C call needs.
    std::string s(text);
    TTF_SizeUTF8(face, s.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

int Font::LineHeight(int pixelSize, bool bold) {
    TTF_Font* face = Face(pixelSize, bold);
    return face ? TTF_FontLineSkip(face) : pixelSize;
}

int Font::Ascent(int pixelSize, bool bold) {
    TTF_Font* face = Face(pixelSize, bold);
    return face ? TTF_FontAscent(face) : pixelSize;
}

std::shared_ptr<Texture> Font::Render(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* face = Face(pixelSize, bold);
    if (!face || text.empty()) return nullptr;
    std::string s(text);
    // White glyphs leave the colour to the tint applied at drawing.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because the surface's pitch may exceed width * 4, while the
    // texture's pixels are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rgba->w * 4);
    SDL_UnlockSurface(rgba);
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return tex;
}

void Font::CloseAll() { State().CloseFaces(); }

} // namespace engine
