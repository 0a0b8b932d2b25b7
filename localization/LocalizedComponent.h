#pragma once
// The game's localized label: a LocalizedLabel over the localization controller of the
// application context (Localization::Instance()) unless one is given.
//
//   node.AddComponent<engine::Text>();
//   node.AddComponent<LocalizedComponent>("setting_title");
#include "localization/LocalizedLabel.h"

class LocalizedComponent final : public LocalizedLabel {
public:
    explicit LocalizedComponent(std::string initialKey = {}, ILocalizationController* controller = nullptr);
};
