#pragma once
// Builds the game's interface elements in one look: rounded cards and buttons (nine-slice
// rounded rectangles), soft shadows, a type scale, simple drawn icons, all in the palette's
// colours. Textures are made once per builder and shared by every element it builds.
#include <map>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {
class Node;
}
class ColorsPaletteController;

class UiBuilder {
public:
    // Type scale in canvas units (never below 24).
    static constexpr float Display = 60;
    static constexpr float Title = 44;
    static constexpr float Heading = 36;
    static constexpr float ButtonText = 32;
    static constexpr float Body = 30;
    static constexpr float Caption = 26;
    // Smallest side of anything a player touches.
    static constexpr float MinTouch = 88;

    enum class Icon { Back, Close, Settings, Coin };

    explicit UiBuilder(const ColorsPaletteController& palette);

    const ColorsPaletteController& Palette() const { return _palette; }
    engine::Color Color(int role) const;

    // A nine-slice rounded rectangle (white; tinted by the image colour).
    engine::Sprite Rounded(int radius);
    engine::Sprite Circle();
    // A nine-slice mask that is opaque outside a rounded rectangle and clear inside.
    engine::Sprite CornerMask(int radius);
    // Rounds a picture's corners by covering them in the colour behind it ("Corners").
    engine::Node& RoundCorners(engine::Node& picture, int radius, int colorRole);
    engine::Sprite IconSprite(Icon icon);
    // A picture file as a whole sprite; invalid when it does not decode. Cached by path.
    engine::Sprite Picture(const std::string& path);

    // A rounded card with an image of the role's colour.
    engine::Node& Card(engine::Node& parent, const std::string& name, int colorRole, int radius = 28);
    // A soft shadow for a card: a blurred darker copy just below it, placed as the card's
    // previous sibling so it is drawn behind. Call after the card has its place and size.
    engine::Node& ShadowFor(engine::Node& card, int radius = 28);
    engine::Node& Label(engine::Node& parent, const std::string& name, const std::string& text, float size,
                        int colorRole, bool bold = false);
    // A filled rounded button with a centred label ("Label").
    engine::Node& TextButton(engine::Node& parent, const std::string& name, const std::string& text, int fillRole,
                             int textRole, engine::Vec2 size);
    // A round button with a drawn icon ("Icon").
    engine::Node& IconButton(engine::Node& parent, const std::string& name, Icon icon, int fillRole, int iconRole,
                             float size = MinTouch);

private:
    const ColorsPaletteController& _palette;
    std::map<int, std::shared_ptr<engine::Texture>> _rounded, _masks;
    std::shared_ptr<engine::Texture> _circle, _shadow;
    std::map<Icon, std::shared_ptr<engine::Texture>> _icons;
    std::map<std::string, std::shared_ptr<engine::Texture>> _pictures;
};
