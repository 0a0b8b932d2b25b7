#pragma once
// The credits ("Dialogs/CreditsDialog"), opened from the settings dialog: the title
// ("Content/Title") and the game's credits from the built-in resources in a scrolling list
// ("Content/Scroll", its text "Content/Scroll/Text"), with the round close button
// ("Content/Close"). A list taller than the card scrolls by dragging.
#include <functional>
#include <string>

#include "ui/Dialog.h"
#include "ui/DialogController.h"

namespace engine {
class ScrollView;
class Text;
}

class CreditsDialog : public Dialog {
public:
    // The dialog service's template for this dialog.
    static DialogController::DialogTemplate Template(::ManagerSingletons& context);
    // Makes, fills and shows the dialog through the dialog service.
    static CreditsDialog& Open(DialogController& dialogs);

    // The credits file of the built-in resources, made to flow in the dialog's width; empty
    // when the file cannot be read.
    static std::string LoadText(const std::function<std::string(const std::string&)>& translate = {});
    // Lines of one paragraph run together (the file is wrapped for reading in a text editor),
    // except after a line that ends with an address, where the next sentence starts a line;
    // a heading stays on its own line in bold; blank lines keep paragraphs apart. translate,
    // when given, may replace each heading and each paragraph outside a heading's block (the
    // title and the closing line) with the player's language; "" keeps the file's text.
    static std::string Reflow(const std::string& raw,
                              const std::function<std::string(const std::string&)>& translate = {});

    void SetUp(const std::string& text);
    void Close(bool fromController) override;

    engine::ScrollView* Scroll() const { return _scroll; }
    engine::Text* Text() const { return _text; }

    static constexpr float MaxListHeight = 760;

private:
    engine::ScrollView* _scroll = nullptr;
    engine::Text* _text = nullptr;
};
