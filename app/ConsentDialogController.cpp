/*
 * Builds and runs a consent notice: a dimmed cover with a panel that holds two link buttons, a
 * tick button and a close button. Create lays out the nodes and wires the clicks but leaves both
 * groups transparent until Show starts the opening. From then on Update drives the motion through
 * Apply, and Close, which needs the tick, starts the same motion backwards. When that ends, the
 * node is destroyed and the result callback hears the answer.
 */
#include "app/ConsentDialogController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "ui/ColorsPaletteController.h"

namespace {
using P = ColorsPaletteController;
// The height also sets the slide distance, since Apply moves the panel by up to twice this value.
constexpr engine::Vec2 ContentSize{600, 700};

// A missing key comes back as the key itself, so a gap in the texts shows on screen instead of
// leaving a blank label.
std::string TextOf(const std::map<std::string, std::string>& texts, const std::string& key) {
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

engine::Node& Label(engine::Node& parent, const char* name, const std::string& text, float size, engine::Color color,
                    bool bold) {
    engine::Node& n = parent.AddChild(name);
    auto& t = n.AddComponent<engine::Text>(text, size, color);
    t.SetBold(bold);
    t.SetWrap(true);
    t.SetBestFit(true, 18);
    return n;
}

engine::Button& Pill(engine::Node& parent, const char* name, const std::string& text, engine::Color fill,
                     engine::Color ink, engine::Vec2 at, engine::Vec2 size) {
    engine::Node& b = parent.AddChild(name);
    b.Place({0.5f, 0}, at, size);
    b.AddComponent<engine::Image>(engine::Sprite::Sliced(engine::Texture::RoundedRect(64, 28), 28), fill)
        .SetType(engine::Image::Type::Sliced);
    // The child must keep the name "Label", because Create finds the agree button's text by it.
    Label(b, "Label", text, 30, ink, true).Stretch(12, 6, 12, 6);
    return b.AddComponent<engine::Button>();
}
} // namespace

std::map<std::string, std::string> ConsentDialogController::Texts(const std::string& language) {
    std::map<std::string, std::string> out;
    // English is read first and the wanted language second, so a translated key overwrites the
    // English one and an untranslated key keeps it.
    for (const std::string& lang : {std::string("en"), language}) {
        auto text = engine::Files::ReadFile(
            engine::Files::JoinPath(engine::Files::ResourcesDir(), "localization/" + lang + ".json"));
        auto json = text ? engine::ParseJson(*text) : std::nullopt;
        // A file that is absent or does not parse to an object is skipped; if both are, the map is
        // empty and the keys themselves are shown.
        if (!json || !json->is_object()) continue;
        for (const char* key : {"consent_notice_title", "consent_notice_text", "consent_notice_agree",
                                "consent_notice_close", "consent_notice_privacy", "consent_notice_terms"})
            if (const engine::Json* v = engine::FindMember(*json, key); v && v->is_string())
                out[key] = v->get<std::string>();
    }
    return out;
}

ConsentDialogController& ConsentDialogController::Create(engine::Node& host,
                                                         const std::map<std::string, std::string>& texts) {
    P palette;
    engine::Node& root = host.AddChild("ConsentNotice");
    root.Stretch();
    engine::Node& cover = root.AddChild("Cover");
    cover.Stretch();
    cover.AddComponent<engine::Image>(engine::Color{0, 0, 0, 0.6f});
    // Both groups start at alpha 0, so nothing is visible between Create and Show.
    auto& coverGroup = cover.AddComponent<engine::CanvasGroup>(0.f);

    engine::Node& content = root.AddChild("Content");
    content.Place({0.5f, 0.5f}, {0, 0}, ContentSize);
    content.AddComponent<engine::Image>(engine::Sprite::Sliced(engine::Texture::RoundedRect(96, 36), 36),
                                        palette.Colors(P::Surface))
        .SetType(engine::Image::Type::Sliced);
    auto& contentGroup = content.AddComponent<engine::CanvasGroup>(0.f);
    const engine::Color ink = palette.Colors(P::TextDark);
    Label(content, "Title", TextOf(texts, "consent_notice_title"), 40, ink, true).Place({0.5f, 1}, {0, -70}, {520, 70});
    Label(content, "Body", TextOf(texts, "consent_notice_text"), 28, ink, false).Place({0.5f, 1}, {0, -210}, {520, 180});

    auto& self = root.AddComponent<ConsentDialogController>();
    self._content = &content;
    self._contentGroup = &contentGroup;
    self._coverGroup = &coverGroup;
    // The click handlers capture this raw pointer; the component sits on the root above the
    // buttons that call it.
    ConsentDialogController* me = &self;
    engine::Button& privacy = Pill(content, "Privacy", TextOf(texts, "consent_notice_privacy"), palette.Colors(P::Frame),
                                   ink, {-135, 250}, {250, 80});
    // The address is read at the click, not here, so PrivacyUrl can still be set after Create
    // returns.
    privacy.OnClick.SubscribeForever([me] { me->OnClickUrl(me->PrivacyUrl); });
    engine::Button& terms = Pill(content, "Terms", TextOf(texts, "consent_notice_terms"), palette.Colors(P::Frame), ink,
                                 {135, 250}, {250, 80});
    terms.OnClick.SubscribeForever([me] { me->OnClickUrl(me->TermsUrl); });
    self._agreeLabel = TextOf(texts, "consent_notice_agree");
    // Made with an empty text, because OnConfirm writes the tick mark and the stored label
    // together.
    engine::Button& agree = Pill(content, "Agree", "", palette.Colors(P::Surface), ink, {0, 150}, {520, 80});
    self._agreeText = agree.GetNode().Find("Label")->GetComponent<engine::Text>();
    // Each click passes the opposite of the current state, which makes the button work as a tick
    // box.
    agree.OnClick.SubscribeForever([me] { me->OnConfirm(!me->_confirm); });
    self._close = &Pill(content, "Close", TextOf(texts, "consent_notice_close"), palette.Colors(P::Primary),
                        engine::Color::Hex(0xFFFFFF), {0, 50}, {520, 88});
    self._close->OnClick.SubscribeForever([me] { me->Close(); });
    // Must come after _agreeText, _agreeLabel and _close are set: it writes the first label and
    // brings the close button in line with the ticked starting state.
    self.OnConfirm(true);
    return self;
}

void ConsentDialogController::Show() {
    // Read before Apply(0) shifts the panel, because Apply measures its offsets from this place.
    _rest = _content->AnchoredPosition();
    _phase = Phase::Opening;
    _elapsed = 0;
    Apply(0);
}

// The one place where the tick changes, so that the flag, the close button and the label stay in
// step.
void ConsentDialogController::OnConfirm(bool on) {
    _confirm = on;
    if (_close) {
        _close->SetInteractable(on);
        // A close button that cannot close looks faded.
        if (auto* image = _close->GetNode().GetComponent<engine::Image>()) image->SetColor(image->GetColor().WithAlpha(on ? 1.f : 0.4f));
    }
    if (_agreeText) _agreeText->SetText(std::string(on ? "[x] " : "[  ] ") + _agreeLabel);
}

void ConsentDialogController::OnClickUrl(const std::string& address) {
    // An address that was not set makes the link do nothing.
    if (address.empty()) return;
    // A callback set from outside takes the place of the device's own way of opening links.
    if (OpenUrl) OpenUrl(address);
    else engine::Device::OpenUrl(address);
}

void ConsentDialogController::Close() {
    // Checked here as well as through the button's state, so a direct call cannot close an
    // unticked notice. A repeated call while closing is ignored, as it would restart the timing.
    if (!_confirm || _phase == Phase::Closing) return;
    _phase = Phase::Closing;
    _elapsed = 0;
}

void ConsentDialogController::Apply(float t) {
    // t: 0 hidden (two content heights below, transparent), 1 at rest and opaque.
    const float k = std::clamp(t, 0.f, 1.f);
    // Halfway, at t = 0.5, the panel is 2 * 700 * 0.5 = 700 units below its rest place and both
    // groups have alpha 0.5; at t = 1 the offset is 0.
    _content->SetAnchoredPosition({_rest.x, _rest.y - 2 * ContentSize.y * (1 - k)});
    _contentGroup->SetAlpha(k);
    _coverGroup->SetAlpha(k);
}

void ConsentDialogController::Update(const engine::FrameTime& time) {
    // While hidden or fully open there is nothing to move, so the frame costs only this check.
    if (_phase != Phase::Opening && _phase != Phase::Closing) return;
    _elapsed += static_cast<float>(time.RealDelta);
    // Capped at 1, so a long frame still ends exactly on the final position.
    const float t = std::min(_elapsed / Duration, 1.f);
    if (_phase == Phase::Opening) {
        Apply(t);
        // Leaving the opening phase stops the updates until Close is called.
        if (t >= 1) _phase = Phase::Open;
        return;
    }
    // Closing retraces the opening: a quarter of the way through, Apply gets 0.75.
    Apply(1 - t);
    if (t < 1) return;
    _closed = _confirm;
    _phase = Phase::Hidden;
    // Taken out of the member first, so the callback can be called after the node has been told to
    // go.
    auto result = std::move(_result);
    GetNode().Destroy();
    if (result) result(*_closed);
}
