/*
 * Builds a letter tile, draws it and answers its taps. The look is worked out in ApplyLook from
 * state, size and lock flag, so the setters change a field and then redraw. A tap on a grid tile
 * marks it pressed and hands it to the context; TwinDuplicate, called on a slot, links the slot to
 * a grid tile, copies the letter and hides the tile. A tap on the filled slot cuts that link and
 * brings the tile back. Body, letter and shake are animated under separate tween keys, so one can
 * be stopped without the others.
 */
#include "gameplay/CharacterJacketController.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "gameplay/LetterContext.h"
#include "model/Utf8Text.h"

using engine::Color;
using engine::Node;

namespace {

// The frame of a tile is its face colour pulled towards a deep violet: one hue, two shades.
Color Shade(const Color& c) { return Color::Lerp(c, Color::Hex(0x4A3A8C), 0.26f).WithAlpha(c.a); }

// A link to another tile is a raw pointer plus the lifetime token of its node; once the token has
// expired the pointer must not be touched. An empty token counts as expired too, so a link that
// was never set reads as null.
bool Alive(const std::weak_ptr<void>& life) { return !life.expired(); }

} // namespace

// --- label ------------------------------------------------------------------------------------

void LetterLabelController::Refresh(bool visible, const Color& color) {
    if (!_text) return;
    _text->SetText(visible && Letter ? Utf8Text::Encode(Letter) : std::string());
    _text->SetColor(color);
}

void LetterLabelController::StopScaling() {
    if (_label) engine::tw::Kill(*_label);
}

void LetterLabelController::SetScale(float s) {
    if (_label) _label->SetLocalScale(s);
}

void LetterLabelController::ScaleTo(float to, float seconds, std::function<void()> done) {
    if (!_label) return;
    StopScaling();
    // Without a duration or a tween manager the end state is set here and done runs before this
    // call returns, so callers must have their own state ready first.
    if (seconds <= 0 || !engine::TweenManager::Current()) {
        _label->SetLocalScale(to);
        if (done) done();
        return;
    }
    auto tween = engine::tw::Scale(*_label, to, seconds);
    if (done) tween->OnComplete(std::move(done));
}

// --- building ---------------------------------------------------------------------------------

CharacterJacketController& CharacterJacketController::Create(Node& parent, std::shared_ptr<LetterContext> context,
                                                             const std::string& name) {
    Node& root = parent.AddChild(name);
    root.SetSize({80, 80});
    auto& tile = root.AddComponent<CharacterJacketController>();
    tile._context = std::move(context);
    tile.DurationAnimation = tile._context->DurationAnimation;
    tile.backCharScale = tile._context->BackCharScale;
    tile._duration = tile.DurationAnimation;
    auto& button = root.AddComponent<engine::Button>();
    button.OnClick.SubscribeForever([&tile] { tile.OnClickCharacterButton(); });

    Node& body = root.AddChild("Body");
    body.Stretch();
    tile._body = &body;

    const engine::Sprite round = engine::Sprite::Sliced(tile._context->RoundTexture(), 32);
    Node& shadow = body.AddChild("Shadow");
    tile._shadowImage = &shadow.AddComponent<engine::Image>(round);
    tile._shadowImage->SetRaycastTarget(false);
    Node& jacket = body.AddChild("Jacket");
    jacket.Stretch();
    tile._jacketImage = &jacket.AddComponent<engine::Image>(round);
    Node& background = body.AddChild("Background");
    tile._backgroundNode = &background;
    tile._characterBackgroundImage = &background.AddComponent<engine::Image>(round);
    tile._characterBackgroundImage->SetRaycastTarget(false);

    Node& label = body.AddChild("Character");
    auto& text = label.AddComponent<engine::Text>("", 40, tile._context->Colors.LetterColor);
    text.SetBold(true);
    text.SetRich(false);
    text.SetWrap(false);
    tile._characterController = LetterLabelController(label, text);

    Node& icon = body.AddChild("Icon");
    auto& iconImage = icon.AddComponent<engine::Image>(tile._context->BackIconSprite(), tile._context->Colors.IconColor);
    iconImage.SetPreserveAspect(true);
    iconImage.SetRaycastTarget(false);
    icon.SetActive(false);
    tile._iconNode = &icon;

    // Comes last because ApplyLook uses the images, the label and the icon without null checks.
    tile.ApplyLook();
    return tile;
}

// --- accessors --------------------------------------------------------------------------------

CharacterJacketController* CharacterJacketController::Twin() const { return Alive(_twinLife) ? _twin : nullptr; }

CharacterJacketController* CharacterJacketController::Holder() const {
    return Alive(_holderLife) ? _holder : nullptr;
}

bool CharacterJacketController::IsShownFully() const {
    const engine::TweenManager* tweens = engine::TweenManager::Current();
    // The scale alone is not enough: a body that has just begun to hide still measures 1, so a
    // running tween on it also counts as not fully shown. The bounce has another key and does not
    // matter here.
    return _body->LocalScale().x >= 0.999f && !(tweens && tweens->IsTweening(_body));
}

// --- taps -------------------------------------------------------------------------------------

void CharacterJacketController::OnClickCharacterButton() { OnClickCharacter(false, -1, true, false); }

void CharacterJacketController::OnClickCharacter(bool block, int index, bool notBackLitter, bool isWrongClick) {
    if (ActivityBlock || !ActivityOnClick || CharPressed) return;
    switch (_state) {
    case StateCharacter::Back:
        if (_context->BackLitter) _context->BackLitter();
        break;
    case StateCharacter::Chars:
        if (SoundActivityChars && _context->PlayTapChar) _context->PlayTapChar();
        // Set before the callback, so a tap that comes in while the letter is being placed is
        // already refused.
        CharPressed = true;
        if (_context->OnClickChars) _context->OnClickChars(*this, block, index);
        break;
    case StateCharacter::Answer: {
        if (SoundActivityChars && _context->PlayRemove) _context->PlayRemove();
        CharPressed = false;
        const char32_t letter = GetChar();
        CharacterJacketController* twin = Twin();
        // The link is cut and the state changed before the shrink starts, so a second tap during
        // it meets AnswerEmpty and does nothing. The letter stays stored, since the label still
        // has to show it while it shrinks.
        _twin = nullptr;
        _twinLife.reset();
        _state = StateCharacter::AnswerEmpty;
        StopBounce();
        if (twin) {
            // The grid tile may have been linked to another slot since; in that case the newer
            // link is left alone.
            if (twin->_holder == this) {
                twin->_holder = nullptr;
                twin->_holderLife.reset();
            }
            // Show clears the tile's CharPressed when its animation ends, so the tile takes taps
            // again once it is back at full size.
            twin->Show();
        }
        // The letter shrinks away, then the slot takes its empty look (unless a new letter
        // arrived meanwhile: placing one stops this animation).
        _characterController.ScaleTo(0, _duration / 2, [this] {
            _characterController.SetScale(1);
            ApplyLook();
        });
        // Letters sent back as wrong are not reported. The first argument is the inverse of
        // notBackLitter, so a real tap reports false.
        if (!isWrongClick && _context->OnLetterRemoved) _context->OnLetterRemoved(!notBackLitter, letter);
        break;
    }
    default:
        break;
    }
}

void CharacterJacketController::SendBackSilently() {
    // The slot's own sound flag is put back afterwards. The checks of OnClickCharacter still hold,
    // so a locked slot keeps its letter.
    const bool sound = SoundActivityChars;
    SoundActivityChars = false;
    OnClickCharacter(false, -1, true, true);
    SoundActivityChars = sound;
}

// --- states -----------------------------------------------------------------------------------

void CharacterJacketController::TwinDuplicate(CharacterJacketController& characterJacketController, bool block) {
    CharacterJacketController& tile = characterJacketController;
    // Stops a shrink left from the previous letter; its completion would otherwise set the scale
    // to 1 while the new letter is still growing. The slot should be empty by now, as an earlier
    // grid tile is not shown again from here.
    _characterController.StopScaling();
    StopBounce();
    _twin = &tile;
    _twinLife = tile.GetNode().Lifetime();
    tile._holder = this;
    tile._holderLife = GetNode().Lifetime();
    ActivityBlock = block;
    tile.Hide();
    _state = StateCharacter::Answer;
    _characterController.Letter = tile.GetChar();
    ApplyLook();
    _characterController.SetScale(0);
    _characterController.ScaleTo(1, _duration / 2);
}

void CharacterJacketController::Block(bool block) {
    ActivityBlock = block;
    ApplyLook();
}

void CharacterJacketController::FalseVictoryAnswerState() {
    // Paints over the current look without changing the state, so the next ApplyLook, for example
    // from SetSize or Block, brings the normal colours back.
    const Color c = _context->Colors.FalseVictoryColor;
    Paint(c, Shade(c), true);
}

void CharacterJacketController::DoSetColorSuccess() {
    const Color c = _context->Colors.SuccessActivityColor;
    Paint(c, Shade(c), true);
}

void CharacterJacketController::Bounce() {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) return;
    StopBounce();
    Node* body = _body;
    const float amplitude = std::max(6.f, _size.x * 0.12f);
    // The sine makes three full swings in 0.4 seconds while the factor 1 - t fades them to
    // nothing; a tile 80 wide starts from an amplitude of 9.6. The tween is keyed by _bounceTag
    // and not by the body, so Show and Hide, which kill the body's tweens, leave the shake
    // running.
    tweens->To(0.f, 1.f, 0.4f,
               [body, amplitude](float t) {
                   const float x = amplitude * (1 - t) * std::sin(t * 3.14159265f * 6);
                   body->SetAnchoredPosition({x, body->AnchoredPosition().y});
               })
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(&_bounceTag)
        ->SetOwner(body->Lifetime())
        ->OnKill([body] { body->SetAnchoredPosition({0, body->AnchoredPosition().y}); });
}

void CharacterJacketController::StopBounce() {
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(&_bounceTag);
    _body->SetAnchoredPosition({0, 0});
}

void CharacterJacketController::SetStateCharacter(StateCharacter state) {
    _state = state;
    // Ends a letter animation still under way, so that no half-shrunk letter stays. The body's
    // scale and the links to other tiles are not touched, so a hidden tile stays hidden.
    _characterController.StopScaling();
    _characterController.SetScale(1);
    ApplyLook();
}

void CharacterJacketController::SetCharacter(char32_t c) {
    _characterController.Letter = c;
    ApplyLook();
}

void CharacterJacketController::SetSize(float width, float height) {
    _size = {std::max(width, 0.f), std::max(height, 0.f)};
    GetNode().SetSize(_size);
    ApplyLook();
}

void CharacterJacketController::SetParent(Node& parent) {
    // Always to the end, also under the same parent, so re-parenting in order restores an order.
    GetNode().SetParent(parent);
    GetNode().SetAsLastSibling();
}

void CharacterJacketController::SetAsLastSibling() { GetNode().SetAsLastSibling(); }

void CharacterJacketController::Show() {
    if (_state == StateCharacter::Back) {
        engine::tw::Kill(*_body);
        _body->SetLocalScale(1);
    } else if (_state == StateCharacter::Chars) {
        // CharPressed is cleared at the end and not at the start, so a tile that is still growing
        // cannot be tapped.
        ScaleBody(1, _duration, [this] { CharPressed = false; });
    }
}

void CharacterJacketController::Hide() {
    if (_state == StateCharacter::Chars || _state == StateCharacter::Back) ScaleBody(0, _duration, nullptr);
}

void CharacterJacketController::ScaleBody(float to, float seconds, std::function<void()> done) {
    // The older scale tween is stopped first, or a Show and a Hide would fight over the same
    // scale.
    engine::tw::Kill(*_body);
    if (seconds <= 0 || !engine::TweenManager::Current()) {
        _body->SetLocalScale(to);
        if (done) done();
        return;
    }
    auto tween = engine::tw::Scale(*_body, to, seconds);
    if (done) tween->OnComplete(std::move(done));
}

void CharacterJacketController::DefaultValue() {
    // Animations are stopped before the values are reset, or they would go on to overwrite them.
    // State and letter are left as they were, so whoever takes the tile next has to set both, as
    // SetWord does.
    engine::tw::Kill(*_body);
    _characterController.StopScaling();
    StopBounce();
    SoundActivityChars = true;
    _characterController.SetScale(1);
    _body->SetLocalScale(1);
    GetNode().SetLocalScale(1);
    CharRandom = CharPressed = ActivityBlock = false;
    ActivityOnClick = true;
    _twin = _holder = nullptr;
    _twinLife.reset();
    _holderLife.reset();
    _duration = DurationAnimation;
    ApplyLook();
}

// --- looks ------------------------------------------------------------------------------------

void CharacterJacketController::Paint(const Color& face, const Color& frame, bool shadow) {
    _shadowImage->GetNode().SetActive(shadow);
    _jacketImage->SetColor(frame);
    _characterBackgroundImage->SetColor(face);
}

void CharacterJacketController::ApplyLook() {
    const LetterTileColors& colors = _context->Colors;
    const float side = std::max(1.f, std::min(_size.x, _size.y));
    // Rounded corners about a quarter of the tile, a darker rim under the face.
    engine::Sprite round = engine::Sprite::Sliced(_context->RoundTexture(), 32);
    // The radius is 24% of the shorter side but at least 4: a side of 80 gives 19.2, so 32 / 19.2
    // is about 1.67 pixels per unit.
    round.PixelsPerUnit = 32.f / std::max(4.f, side * 0.24f);
    _shadowImage->SetSprite(round);
    _jacketImage->SetSprite(round);
    _characterBackgroundImage->SetSprite(round);
    // For a side of 80 this is 5.6, rounded to 6; the minimum keeps small tiles from losing their
    // rim.
    const float rim = std::round(std::max(3.f, side * 0.07f));
    const bool locked = _state == StateCharacter::Answer && ActivityBlock;
    const float edge = locked ? std::round(std::max(3.f, side * 0.06f)) : 0.f;
    _backgroundNode->Stretch(edge, rim + edge * 0.5f, edge, edge);
    // The opposite insets cancel out, so the shadow is moved and not resized.
    _shadowImage->GetNode().Stretch(0, -rim * 0.8f, 0, rim * 0.8f);
    _shadowImage->SetColor(colors.ShadowColor);

    Node* label = _characterController.Label();
    label->Stretch(0, rim, 0, 0);
    label->GetComponent<engine::Text>()->SetFontSize(std::max(24.f, std::round((side - rim) * 0.6f)));
    _iconNode->Stretch(side * 0.16f, rim + side * 0.12f, side * 0.16f, side * 0.12f);
    _iconNode->SetLocalScale(backCharScale);

    bool showLetter = false, showFrame = true, showFace = true, showIcon = false;
    Color letterColor = colors.LetterColor;
    switch (_state) {
    case StateCharacter::AnswerEmpty:
        Paint(colors.NoActivityColors, colors.NoActivityColors, false);
        showFace = false;
        break;
    case StateCharacter::Answer:
        if (locked) Paint(colors.BlockActivityColor, colors.BlockFrameColor, true);
        else Paint(colors.ActivityColor, Shade(colors.ActivityColor), true);
        showLetter = true;
        break;
    case StateCharacter::Chars:
        Paint(colors.CharsColor, Shade(colors.CharsColor), true);
        showLetter = true;
        break;
    case StateCharacter::AnswerNotLitter:
        Paint(Color::Clear(), Color::Clear(), false);
        showFrame = showFace = false;
        showLetter = true;
        letterColor = colors.NotLetterColor;
        // Replaces the inset set above, because a sign without a frame has no rim to make room
        // for.
        label->Stretch(0, 0, 0, 0);
        break;
    case StateCharacter::Back:
        Paint(colors.BackgroundColor, Shade(colors.BackgroundColor), true);
        showIcon = true;
        break;
    case StateCharacter::EmptyBackTwin:
        Paint(colors.BackgroundColor.WithAlpha(0.35f), colors.BackgroundColor.WithAlpha(0.35f), false);
        showFace = false;
        break;
    }
    _jacketImage->GetNode().SetActive(true);
    // An invisible frame still takes the tile's taps.
    if (!showFrame) _jacketImage->SetColor(Color::Clear());
    _backgroundNode->SetActive(showFace);
    _iconNode->SetActive(showIcon);
    _characterController.Refresh(showLetter, letterColor);
}
