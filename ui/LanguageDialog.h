#pragma once
// The language choice ("Dialogs/LanguageSettingTextDialog"): one button per offered language
// in its own name ("Content/en", "Content/ru" ...); the language in use is marked. A choice
// closes the dialog and is handed to the caller.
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

private:
    std::function<void(const std::string&)> _onSelect;
};
