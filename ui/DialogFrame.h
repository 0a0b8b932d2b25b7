#pragma once
// The common frame of the game's dialogs: a dimming layer over the whole screen, a rounded
// card in the middle with a soft shadow, its title, body, optional picture and progress bar,
// a row (or grid) of buttons and a round close button in its corner. Dialog classes build
// their frame with Build and lay it out with Layout once its texts are set.
//
// Paths inside a dialog: Content/Title, Content/Body, Content/Picture, Content/Bar,
// Content/Percent, Content/Close and the buttons by their names (Content/ButtonOne ...).
#include <functional>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {
class Node;
class Text;
class Image;
}
class Dialog;
class UiBuilder;

class DialogFrame {
public:
    struct ButtonSpec {
        std::string Name;
        std::string Text;
        int FillRole = 1; // palette role
        std::function<void()> OnClick;
    };

    // Builds the frame under the dialog's node and wires the dialog's scene fields.
    static void Build(Dialog& dialog, UiBuilder& ui);

    // Sets the texts and buttons and sizes the card to fit. An empty text hides its element.
    static void Layout(Dialog& dialog, UiBuilder& ui, const std::string& title, const std::string& body,
                       const std::vector<ButtonSpec>& buttons, bool closeButton,
                       std::function<void()> onCloseButton, const engine::Sprite& picture = {},
                       bool progressBar = false);

    static engine::Text* TitleText(Dialog& dialog);
    static engine::Text* BodyText(Dialog& dialog);
    static engine::Text* PercentText(Dialog& dialog);
    static engine::Image* BarFill(Dialog& dialog);
};
