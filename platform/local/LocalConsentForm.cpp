/*
 * Builds the consent card out of engine nodes and turns the first press on one of its three
 * buttons into a single call of the caller's function. Show dims the host, puts the card on top
 * and fills it through Label and Answer. The buttons run copies of one small function that share
 * the caller's callback, so the first answer shuts out the others.
 */
#include "platform/local/LocalConsentForm.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Texture.h"

namespace {
using Choice = LocalConsentForm::Choice;

engine::Node& Label(engine::Node& parent, const char* name, const std::string& text, float size, engine::Color color,
                    bool bold) {
    engine::Node& n = parent.AddChild(name);
    auto& t = n.AddComponent<engine::Text>(text, size, color);
    t.SetBold(bold);
    t.SetWrap(true);
    t.SetBestFit(true, 18);
    return n;
}

engine::Node& Answer(engine::Node& card, const char* name, const std::string& text, engine::Color fill,
                     engine::Color ink, float y) {
    engine::Node& b = card.AddChild(name);
    b.Place({0.5f, 0}, {0, y}, {460, 88});
    // Borders of 28 on both sides of the 64 texture leave 8 in the middle to stretch, which keeps
    // the corners round at 460 by 88.
    b.AddComponent<engine::Image>(engine::Sprite::Sliced(engine::Texture::RoundedRect(64, 28), 28), fill)
        .SetType(engine::Image::Type::Sliced);
    b.AddComponent<engine::Button>();
    Label(b, "Label", text, 32, ink, true).Stretch(12, 6, 12, 6);
    return b;
}
} // namespace

void LocalConsentForm::Show(engine::Node& host, std::function<void(Choice)> chosen) {
    engine::Node& form = host.AddChild("ConsentForm");
    form.Stretch();
    form.AddComponent<engine::Image>(engine::Color{0, 0, 0, 0.55f}); // takes every press behind it
    engine::Node& card = form.AddChild("Card");
    card.Place({0.5f, 0.5f}, {0, 0}, {560, 620});
    card.AddComponent<engine::Image>(engine::Sprite::Sliced(engine::Texture::RoundedRect(96, 36), 36),
                                     engine::Color::Hex(0xFFFFFF))
        .SetType(engine::Image::Type::Sliced);
    const engine::Color ink = engine::Color::Hex(0x2B2A4C);
    Label(card, "Title", "Your privacy", 40, ink, true).Place({0.5f, 1}, {0, -70}, {480, 70});
    Label(card, "Body",
          "We and our partners use your data to show ads that suit you and to measure them. You can "
          "change your choice later in Settings.",
          27, ink, false)
        .Place({0.5f, 1}, {0, -220}, {480, 200});
    // Each subscription copies pick, so the callback sits behind a shared pointer: emptying it
    // through one copy empties it for all. chosen has to hold a function, since an empty one reads
    // as already answered.
    auto once = std::make_shared<std::function<void(Choice)>>(std::move(chosen));
    engine::Node* formPtr = &form;
    auto pick = [once, formPtr](Choice choice) {
        if (!*once) return;
        // The callback moves to a local first, because destroying the form may free the captures
        // of the very function that is running. It is emptied before Destroy and the call, so a
        // further press stops at the test above.
        auto action = std::move(*once);
        *once = nullptr;
        formPtr->Destroy();
        action(choice);
    };
    Answer(card, "Accept", "Accept", engine::Color::Hex(0x6C5CE7), engine::Color::Hex(0xFFFFFF), 210)
        .GetComponent<engine::Button>()
        ->OnClick.SubscribeForever([pick] { pick(Choice::Accept); });
    Answer(card, "Refuse", "Do not consent", engine::Color::Hex(0xE6E4F2), ink, 110)
        .GetComponent<engine::Button>()
        ->OnClick.SubscribeForever([pick] { pick(Choice::Refuse); });
    engine::Node& close = card.AddChild("Close");
    close.Place({1, 1}, {-44, -44}, {72, 72});
    close.AddComponent<engine::Image>(engine::Sprite::Whole(engine::Texture::Circle(72)), engine::Color::Hex(0xE6E4F2));
    close.AddComponent<engine::Button>().OnClick.SubscribeForever([pick] { pick(Choice::Close); });
    Label(close, "Label", "X", 30, ink, true).Stretch();
}
