#include "ui/LanguageDialog.h"

#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

void LanguageDialog::SetUp(const std::vector<std::pair<std::string, std::string>>& languages,
                           const std::string& current, std::function<void(const std::string& code)> onSelect) {
    using P = ColorsPaletteController;
    _onSelect = std::move(onSelect);
    std::vector<DialogFrame::ButtonSpec> buttons;
    for (const auto& [code, name] : languages) {
        std::string c = code;
        const bool inUse = code == current;
        buttons.push_back({c, name, inUse ? P::Success : P::Primary, [this, c] { Select(c); }});
    }
    DialogFrame::Layout(*this, ManagerSingletons->Ui(), ManagerSingletons->LocaleString("setting_language"), "",
                        buttons, true, [this] { Close(false); });
    // The language in use: its own colour and bold letters.
    if (engine::Node* node = ContentElement->FindChild(current))
        if (engine::Node* label = node->FindChild("Label")) label->GetComponent<engine::Text>()->SetBold(true);
}

void LanguageDialog::Select(const std::string& code) {
    SequenceInterrupter.ButtonInPressed([this, code] {
        PlayOkSound();
        auto select = _onSelect;
        CloseAndAction({});
        if (select) select(code);
    });
}

void LanguageDialog::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        if (!fromController) CloseAndAction({});
    });
}
