#pragma once
// The error dialog: a localized title (shown upper-cased) and body, an OK button and a close
// action.
#include <functional>
#include <string>

#include "ui/Dialog.h"

class ErrorDialogController : public Dialog {
public:
    void SetUp(const std::string& keyTitle, const std::string& keyContent, std::function<void()> close = {});
    void Close(bool fromController) override;

    const std::string& ContentKey() const { return _contentKey; }

private:
    std::string _contentKey;
    std::function<void()> _close;
};
