#pragma once
// The letter tile: every slot of the answer row and every tile of the letter grid. A tile is
// a node (its frame, ParentElement, placed by the row or the grid) carrying this component, a
// button, and a body with the shadow, the frame (Jacket), the letter background and the
// letter label; show, hide and bounce animate the body so the layout never fights them.
//
//   Tile            CharacterJacketController + Button
//     Body          scaled to zero while hidden, shaken by a wrong row
//       Shadow, Jacket, Background, Character (the label), Icon (the back tile's arrow)
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "ui/PoolItem.h"

struct LetterContext;

namespace engine {
class Image;
class Text;
} // namespace engine

// The letter label: holds the letter and scales the label.
class LetterLabelController {
public:
    LetterLabelController() = default;
    LetterLabelController(engine::Node& label, engine::Text& text) : _label(&label), _text(&text) {}
    char32_t Letter = 0;
    // Shows the letter (or nothing for 0) in a colour.
    void Refresh(bool visible, const engine::Color& color);
    // Scales the label to `to` over `seconds` (at once for 0), then calls done.
    void ScaleTo(float to, float seconds, std::function<void()> done = nullptr);
    void StopScaling();
    void SetScale(float s);
    engine::Node* Label() const { return _label; }

private:
    engine::Node* _label = nullptr;
    engine::Text* _text = nullptr;
};

class CharacterJacketController : public PoolItem {
public:
    enum class StateCharacter { AnswerEmpty = 0, Answer = 1, Chars = 2, AnswerNotLitter = 3, Back = 4, EmptyBackTwin = 5 };

    // Builds a tile under parent. The context must outlive the tile.
    static CharacterJacketController& Create(engine::Node& parent, std::shared_ptr<LetterContext> context,
                                             const std::string& name = "Tile");

    // --- flags ----------------------------------------------------------------------------
    bool ActivityOnClick = true;    // the tile reacts to taps
    bool CharPressed = false;       // a grid tile whose letter is in the row (or on its way)
    bool ActivityBlock = false;     // a slot locked by a hint: ignores taps, never sent back
    bool CharRandom = false;        // a grid tile counted as a filler letter
    bool SoundActivityChars = true; // taps play their sound
    float DurationAnimation = 0.2f; // the default show and hide time, seconds
    float backCharScale = 0.8f;     // scale of the back tile's icon

    StateCharacter CurrentStateCharacter() const { return _state; }
    engine::Node& ParentElement() const { return GetNode(); }
    engine::Node& Body() const { return *_body; }
    // On a slot: the grid tile whose letter it shows (null when empty).
    CharacterJacketController* Twin() const;
    // On a grid tile: the slot that shows its letter (null when none does).
    CharacterJacketController* Holder() const;
    // True while the body is at full size (a grid tile that is not hidden).
    bool IsShownFully() const;

    // --- taps -----------------------------------------------------------------------------
    // A real tap: OnClickCharacter(false, -1, true, false).
    void OnClickCharacterButton();
    void OnClickCharacter(bool block, int index, bool notBackLitter, bool isWrongClick);
    // Empties a filled slot without its sound and without analytics (a wrong letter sent
    // back): OnClickCharacter(false, -1, true, true) with the sound off for that tap.
    void SendBackSilently();

    // --- states and looks -----------------------------------------------------------------
    // On a slot: show the grid tile's letter (the tile hides), locked when block.
    void TwinDuplicate(CharacterJacketController& characterJacketController, bool block);
    void Block(bool block);
    void FalseVictoryAnswerState();
    void DoSetColorSuccess();
    // A short sideways shake (a wrong row).
    void Bounce();
    void SetStateCharacter(StateCharacter state);
    void SetCharacter(char32_t c);
    char32_t GetChar() const { return _characterController.Letter; }
    void SetSize(float width, float height);
    // Moves the tile to the end of parent's children (also when it is there already).
    void SetParent(engine::Node& parent);
    void SetAsLastSibling();
    // A grid tile scales back to full size over its duration, then clears CharPressed; the
    // back tile is set to full size at once; other states ignore it.
    void Show();
    // A grid or back tile scales to zero over its duration; other states ignore it.
    void Hide();
    void SetDuration(float seconds) { _duration = seconds; }
    void DurationDefault() { _duration = DurationAnimation; }
    // Back to the pool: animations stopped, sound on, scales 1, offsets zero, flags cleared,
    // taps on.
    void DefaultValue() override;

private:
    void ApplyLook();
    void ScaleBody(float to, float seconds, std::function<void()> done);
    void StopBounce();
    void Paint(const engine::Color& face, const engine::Color& frame, bool shadow);

    std::shared_ptr<LetterContext> _context;
    StateCharacter _state = StateCharacter::Chars;
    float _duration = 0.2f;
    engine::Vec2 _size{80, 80};
    engine::Node* _body = nullptr;
    engine::Node* _backgroundNode = nullptr;
    engine::Node* _iconNode = nullptr;
    engine::Image* _shadowImage = nullptr;
    engine::Image* _jacketImage = nullptr;
    engine::Image* _characterBackgroundImage = nullptr;
    LetterLabelController _characterController;
    CharacterJacketController* _twin = nullptr;
    std::weak_ptr<void> _twinLife;
    CharacterJacketController* _holder = nullptr;
    std::weak_ptr<void> _holderLife;
    int _bounceTag = 0; // target key of the bounce tween
};
