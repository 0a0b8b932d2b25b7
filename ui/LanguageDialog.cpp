/*
 * Shows one button per offered language except the selected one and hands each choice to the
 * caller's callback. SetUp stores the list and does the first layout; a tap runs Select, which
 * moves the selection and lays out again. Buttons stay as children named by language code and are
 * hidden or shown, not rebuilt.
 */
#include "ui/LanguageDialog.h"

#include "localization/LocalizationHelper.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

void LanguageDialog::SetUp(const std::vector<std::pair<std::string, std::string>>& languages,
                           const std::string& current, std::function<void(const std::string& code)> onSelect) {
    _languages = languages;
    _selected = current;
    _onSelect = std::move(onSelect);
    LayOut(true);
}

void LanguageDialog::LayOut(bool first) {
    using P = ColorsPaletteController;
    std::vector<DialogFrame::ButtonSpec> buttons;
    for (const auto& [code, name] : _languages) {
        engine::Node* existing = ContentElement->FindChild(code);
        // With en and ru offered and en selected, the first pass makes only ru; choosing ru then
        // hides that button and makes en, with its listener.
        if (code == _selected) {
            if (existing) existing->SetActive(false);
            continue;
        }
        if (existing) existing->SetActive(true);
        std::string c = code;
        // A button listens once, from when it is made; laying out again only moves it.
        std::function<void()> click;
        if (!existing) click = [this, c] { Select(c); };
        buttons.push_back({c, name, P::Primary, std::move(click)});
    }
    std::string title = LocalizationHelper::GetLanguageName(LocalizationHelper::GetLanguage(_selected));
    std::function<void()> close;
    if (first) close = [this] { Close(false); };
    DialogFrame::Layout(*this, ManagerSingletons->Ui(), title, "", buttons, true, std::move(close));
}

void LanguageDialog::Select(const std::string& code) {
    SequenceInterrupter.ButtonInPressed([this, code] {
        if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->SettingLanguageOnClick();
        // A copy is called, so a callback that replaces _onSelect, say through SetUp, does not
        // destroy the function while it runs.
        auto select = _onSelect;
        if (select) select(code);
        _selected = code;
        LayOut(false);
        SequenceInterrupter.NotPressed(); // the dialog stays open for another choice
    });
}

void LanguageDialog::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        // With fromController true only the sound plays; nothing here closes the dialog.
        if (!fromController) CloseAndAction({});
    });
}
