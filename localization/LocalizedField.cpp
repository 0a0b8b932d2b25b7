/*
 * Keeps a field's text in step with its key, its arguments and the interface language. The setters
 * store their input and call Refresh, which is virtual, so a derived class can also display the
 * result.
 */
#include "localization/LocalizedField.h"

#include "localization/ILocalizationController.h"

LocalizedField::LocalizedField(ILocalizationController* controller, std::string initialKey)
    : key(std::move(initialKey)), _controller(controller) {}

void LocalizedField::Refresh() {
    // Without a key the current value stays, so a language change does not wipe a literal text.
    if (key.empty()) return;
    value = _controller ? _controller->GetFormatted(key, _arguments) : "[" + key + "]";
}

void LocalizedField::SetKeyFormat(const std::string& newKey, const LocaleArgs& params) {
    key = newKey;
    _arguments = params;
    Refresh();
}

void LocalizedField::SetFormat(const LocaleArgs& params) {
    _arguments = params;
    Refresh();
}

void LocalizedField::OnEnable() {
    if (_controller) _languageChange = _controller->OnLanguageChange.Subscribe([this] { Refresh(); });
    Refresh();
}

void LocalizedField::OnDisable() {
    value.clear();
    _languageChange.Reset();
}
