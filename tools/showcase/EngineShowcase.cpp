/*
 * Builds a demo scene in one pass: a single stretched node goes under the given root, and the
 * background, texts, card, row, button and dot are added below it. One rounded texture is made
 * once and shared by the card, the row's cells and the button. After Build returns, what still
 * changes the scene is the button's click handler and the dot's endless tween.
 */
#include "tools/showcase/EngineShowcase.h"

#include <string>

#include "engine/Button.h"
#include "engine/Files.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// Red grows with x and green with y, each multiplied before the integer division so that small
// steps survive. At size 256 the last column gets 80 + 150 * 255 / 256 = 229 in red, so neither
// channel passes 255 and wraps in the cast.
std::shared_ptr<Texture> GradientPicture(int size) {
    auto tex = Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = static_cast<uint8_t>(80 + 150 * x / size);
            p[1] = static_cast<uint8_t>(120 + 100 * y / size);
            p[2] = 220;
            p[3] = 255;
        }
    tex->MarkDirty();
    return tex;
}

// The new node is returned unplaced; the caller has to place it or stretch it over its parent.
Node& Label(Node& parent, const std::string& name, const std::string& text, float size, Color color) {
    Node& n = parent.AddChild(name);
    n.AddComponent<Text>(text, size, color);
    return n;
}

} // namespace

void EngineShowcase::Build(Node& root) {
    Node& screen = root.AddChild("Showcase");
    screen.Stretch();
    screen.AddComponent<Image>(Color::Hex(0xF4F1FA));

    Node& title = Label(screen, "Title", "Glimmo", 64, Color::Hex(0x4B3F72));
    title.Place({0.5f, 1}, {0, -90}, {600, 90});
    title.GetComponent<Text>()->SetBold(true);

    Node& langs = Label(screen, "Languages",
                        "Привет · Hello · Olá · Grüß dich · ¡Hola! · Bonjour, ça va · Ciao\n"
                        "ЁЖ Œ Ç Ã Õ ß Ü Ñ Á É È Ê Ì Ò Ù",
                        28, Color::Hex(0x333333));
    langs.Place({0.5f, 1}, {0, -200}, {660, 110});

    auto roundTex = Texture::RoundedRect(64, 20);
    Node& card = screen.AddChild("Card");
    card.Place({0.5f, 1}, {0, -520}, {440, 440});
    card.AddComponent<Image>(Sprite::Sliced(roundTex, 24), Color::White());
    Node& picture = card.AddChild("Picture");
    picture.Stretch(20, 20, 20, 20);
    std::shared_ptr<Texture> art;
    std::string file = Files::JoinPath(Files::ResourcesDir(), "showcase.jpg");
    // The picture stays null when the file is absent, and a null result from loading is handled
    // the same way: the gradient below takes its place.
    if (Files::Exists(file)) art = Texture::Load(file);
    picture.AddComponent<Image>(Sprite::Whole(art ? art : GradientPicture(256)));

    Node& row = screen.AddChild("Row");
    row.Place({0.5f, 0}, {0, 330}, {600, 90});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.SetSpacing(12);
    layout.SetChildAlignment(LayoutGroup::Alignment::MiddleCenter);
    const char* letters[] = {"G", "L", "I", "M", "O"};
    // Five cells of 80 with four gaps of 12 take 448 units, which fits the row's width of 600.
    for (int i = 0; i < 5; ++i) {
        Node& cell = row.AddChild("Cell" + std::to_string(i));
        cell.SetSize({80, 80});
        cell.AddComponent<Image>(Sprite::Sliced(roundTex, 20), Color::Hex(0x7C6BC4));
        Node& l = Label(cell, "Label", letters[i], 44, Color::White());
        l.Stretch();
        l.GetComponent<Text>()->SetBold(true);
    }

    Node& button = screen.AddChild("Button");
    button.Place({0.5f, 0}, {0, 190}, {360, 100});
    auto& buttonImage = button.AddComponent<Image>(Sprite::Sliced(roundTex, 24), Color::Hex(0x38B26C));
    auto& click = button.AddComponent<Button>();
    Node& label = Label(button, "Label", "Tap me", 40, Color::White());
    label.Stretch();
    auto* labelText = label.GetComponent<Text>();
    labelText->SetBold(true);
    // The count is shared with the handler because the handler outlives this call; a plain local
    // would be gone by the first tap.
    auto taps = std::make_shared<int>(0);
    click.OnClick.SubscribeForever([taps, labelText, &buttonImage, &button] {
        ++*taps;
        labelText->SetText("Tapped " + std::to_string(*taps) + "×");
        // Odd counts turn the button orange and even ones green again, so the first tap already
        // shows a change.
        buttonImage.SetColor(*taps % 2 ? Color::Hex(0xE8754A) : Color::Hex(0x38B26C));
        tw::PulseScale(button, 0.15f, 0.3f);
    });

    Node& dot = screen.AddChild("Dot");
    dot.Place({0.5f, 0}, {-250, 80}, {40, 40});
    dot.AddComponent<Image>(Sprite::Whole(Texture::Circle(64)), Color::Hex(0xF2B632));
    tw::MoveX(dot, 250, 1.6f)->SetEase(Ease::InOutQuad)->SetLoops(-1, LoopType::Yoyo);
}
