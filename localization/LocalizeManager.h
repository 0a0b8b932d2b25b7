#pragma once
// The game code's way to its texts: LocaleString(key), LocaleStringParam(key, value),
// LocaleRandString(key). Made by the application context over the localization controller.
#include <functional>
#include <string>

#include "localization/LocaleArg.h"

class ILocalizationController;

class LocalizeManager {
public:
    // A number in [0, 1); the default is the shared unseeded generator.
    using UnitRandom = std::function<double()>;

    // controller must outlive this object.
    explicit LocalizeManager(ILocalizationController& controller, UnitRandom random = {});
    ~LocalizeManager();
    LocalizeManager(const LocalizeManager&) = delete;
    LocalizeManager& operator=(const LocalizeManager&) = delete;

    std::string LocaleString(const std::string& key);
    // The key's text with value as {0}.
    std::string LocaleStringParam(const std::string& key, const LocaleArg& value);
    std::string LocaleStringFormat(const std::string& key, const LocaleArgs& args);
    // One of the key's variants (the table gives them as a list), chosen uniformly at random;
    // a plain text is its only variant.
    std::string LocaleRandString(const std::string& key, const LocaleArgs& args = {});

    ILocalizationController& Controller() { return _controller; }
    void SetRandom(UnitRandom random);

    // The first live instance, or null.
    static LocalizeManager* Instance();

private:
    ILocalizationController& _controller;
    UnitRandom _random;
};
