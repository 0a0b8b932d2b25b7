#pragma once
// The generic dialog: a localized title, body and one or two buttons, each with its action,
// and a close action. Buttons and the close go through the dialog's input lock, so only the
// first tap counts.
#include <functional>
#include <string>

#include "ui/DialogBlockAd.h"

class UniversalDialog : public DialogBlockAd {
public:
    // Texts are localization keys.
    void SetUp(const std::string& nameDialog, bool hasSecondButton, const std::string& title, const std::string& body,
               const std::string& keyButtonOne, std::function<void()> onClickButtonOne,
               const std::string& keyButtonTwo, std::function<void()> onClickActionButtonTwo,
               std::function<void()> close);

    void ButtonOne();
    void ButtonTwo();
    void Close(bool fromController) override;

    const std::string& NameDialog() const { return _name; }

private:
    std::string _name;
    std::function<void()> _one, _two, _close;
};
