/*
 * Carries the field's text into an engine::Text. Refresh lets the base compute the value and then
 * shows it, so the base's setters and language changes reach the label too.
 */
#include "localization/LocalizedLabel.h"

#include "engine/Text.h"

engine::Text* LocalizedLabel::Label() const {
    if (_label) return _label;
    // The component lives on a node (AddComponent attaches it before anything else runs).
    return GetNode().GetComponent<engine::Text>();
}

void LocalizedLabel::Show(const std::string& text) {
    if (engine::Text* label = Label()) label->SetText(text);
}

void LocalizedLabel::Refresh() {
    LocalizedField::Refresh();
    Show(value);
}

void LocalizedLabel::Set(const std::string& text) {
    key.clear();
    _arguments.clear();
    value = text;
    Show(value);
}

void LocalizedLabel::SetKey(const std::string& newKey) {
    key = newKey;
    Refresh();
}

void LocalizedLabel::OnEnable() {
    // Must come before the base call, whose refresh would otherwise be wiped.
    if (clearOnEnableDisable) Show({});
    LocalizedField::OnEnable();
}

void LocalizedLabel::OnDisable() {
    // The base empties only value; the label keeps its text unless the flag is set.
    LocalizedField::OnDisable();
    if (clearOnEnableDisable) Show({});
}
