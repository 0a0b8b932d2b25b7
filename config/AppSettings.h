#pragma once
// Deployment values read from the settings file (--settings FILE, JSON). Nothing here is a
// constant in code: addresses, time-outs, the outside services' keys and ids, and overrides
// of remote values. Without a file the built-in defaults below are in force.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct AppSettings {
    std::string ContentServerUrl = "http://127.0.0.1:8080/";
    std::string RemoteConfigUrl = "http://127.0.0.1:8080/remote.json";
    std::string ConnectivityProbeUrl = "http://127.0.0.1:8080/config.json";
    double WebTimeoutSeconds = 30;
    double ServiceWaitSeconds = 5;  // longest start-up wait for an outside service
    std::string AdSdkKey;
    // The ad units of the mediation account; a format without an id shows no ads.
    std::string AdUnitBanner, AdUnitInterstitial, AdUnitRewarded;
    double AdRewardGraceSeconds = 2; // a rewarded video's reward may come this late after the hide
    double AdShowTimeoutSeconds = 10; // longest wait for an ad to come on screen (or to load, x3)
    // The privacy texts the game's privacy notice links to.
    std::string PrivacyPolicyUrl = "https://glimmo.example/privacy";
    std::string TermsUrl = "https://glimmo.example/terms";
    std::string AnalyticsKey;
    std::string StoreUrl;
    // The games-service stand-in's cloud folder; empty: "cloud" inside the data folder. Two
    // data folders with one cloud folder play two devices of one account.
    std::string CloudDir;
    // Fixes the game's random sources, so a scripted run repeats exactly (demos, checks).
    std::optional<uint32_t> RandomSeed;
    // Remote values forced by the deployment: key -> JSON text of the value.
    std::map<std::string, std::string> RemoteOverrides;
    // Every other member, as JSON text, for services that read their own keys.
    std::map<std::string, std::string> Extra;

    // Reads a settings file; on any problem keeps the defaults and returns false with a reason.
    bool LoadFile(const std::string& path, std::string* error);
    bool LoadText(const std::string& text, std::string* error);
};
