#pragma once
// A localized text on a node: a key, its arguments and the current text. While the node is
// active it listens to the interface language and refreshes on every change; when it is
// disabled the text is cleared and it stops listening, so a hidden text refreshes when it
// shows again.
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "localization/ILocalizedComponent.h"

class ILocalizationController;

class LocalizedField : public engine::Component, public ILocalizedComponent {
public:
    // The key set up with the component (code may change it with SetKey).
    std::string key;

    const std::string& Value() const { return value; }
    const LocaleArgs& Arguments() const { return _arguments; }
    ILocalizationController* GetController() const { return _controller; }

    void SetKeyFormat(const std::string& newKey, const LocaleArgs& params) override;
    void SetFormat(const LocaleArgs& params) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // controller may be null: the text then stays as set (a key shows as "[key]").
    LocalizedField(ILocalizationController* controller, std::string initialKey);
    // Text = the key's formatted text when the key is set.
    virtual void Refresh();

    std::string value;
    LocaleArgs _arguments;

private:
    ILocalizationController* _controller;
    engine::Subscription _languageChange;
};
