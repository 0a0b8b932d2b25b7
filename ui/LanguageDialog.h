#pragma once
// The language choice ("Dialogs/LanguageSettingTextDialog"): its title is the selected
// language's own name, and one button per other offered language in its own name
// ("Content/en", "Content/ru" ...); the language selected is not listed. A choice plays the
// language sound, is handed to the caller, becomes the selection and lays the buttons out
// again; the dialog stays open until closed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Dialog.h"

class LanguageDialog : public Dialog {
public:
    void SetUp(const std::vector<std::pair<std::string, std::string>>& languages, const std::string& current,
               std::function<void(const std::string& code)> onSelect);
    void Close(bool fromController) override;
    void Select(const std::string& code);
    const std::string& Selected() const { return _selected; }

private:
    void LayOut(bool first);

    std::vector<std::pair<std::string, std::string>> _languages;
    std::string _selected;
    std::function<void(const std::string&)> _onSelect;
};
