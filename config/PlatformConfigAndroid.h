#pragma once
// The review opener of the store build: the store page of the built-in settings
// (Setting::urlPlayMarket, from the deployment's "store_url") through the platform's address
// opener.
#include "config/IPlatformConfig.h"

struct Setting;
class IUrlOpener;

class PlatformConfigAndroid final : public IPlatformConfig {
public:
    PlatformConfigAndroid(const Setting& setting, IUrlOpener* opener) : _setting(setting), _opener(opener) {}

    bool ProcessPlatformReview() override;
    std::string UrlRate() const override;

private:
    const Setting& _setting;
    IUrlOpener* _opener;
};
