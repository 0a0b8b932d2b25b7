#pragma once
// A localized field shown in a text label: the engine::Text on the same node, or the one
// given with SetLabel.
#include "localization/LocalizedField.h"

namespace engine {
class Text;
}

class LocalizedLabel : public LocalizedField {
public:
    // Empty the label when the component is enabled (before it refreshes) and when it is
    // disabled.
    bool clearOnEnableDisable = false;

    void SetLabel(engine::Text* label) { _label = label; }
    engine::Text* Label() const;

    // A literal text without a key.
    void Set(const std::string& text) override;
    void SetKey(const std::string& newKey) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    using LocalizedField::LocalizedField;
    // Also writes the text into the label.
    void Refresh() override;

private:
    void Show(const std::string& text);
    engine::Text* _label = nullptr;
};
