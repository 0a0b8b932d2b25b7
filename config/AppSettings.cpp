/*
 * Merges a JSON settings text over the values already held, all or nothing. LoadFile reads the
 * file, passes its text to LoadText and puts the path in front of any reason that comes back.
 * LoadText fills a copy and assigns it to the object only after the last check, so a failed load
 * changes nothing. Keys absent from the text keep their current values, and a second load adds to
 * the first.
 */
#include "config/AppSettings.h"

#include "engine/Files.h"
#include "engine/Json.h"

bool AppSettings::LoadFile(const std::string& path, std::string* error) {
    auto text = engine::Files::ReadFile(path);
    if (!text) {
        if (error) *error = "cannot read settings file " + path;
        return false;
    }
    // A local string receives the reason, so it can be combined with the path and the caller may
    // still pass null for error.
    std::string reason;
    if (LoadText(*text, &reason)) return true;
    // The message names the file: the player may have several.
    if (error) *error = "settings file " + path + ": " + reason;
    return false;
}

bool AppSettings::LoadText(const std::string& text, std::string* error) {
    std::string parseError;
    auto json = engine::ParseJson(text, &parseError);
    if (!json || !json->is_object()) {
        // A null result means the parser failed and has a message; otherwise the text parsed but
        // its top level is, say, an array or a number.
        if (error) *error = json ? std::string("not a JSON object") : "does not parse: " + parseError;
        return false;
    }
    AppSettings next = *this;
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        // Each test joins key and type, so a known key with an unfit value drops to the last
        // branch and is kept in Extra without an error. For example, "web_timeout_seconds": "60"
        // leaves the time-out as it was, and so does -1 for ad_reward_grace_seconds with its own
        // field.
        if (key == "content_server_url" && v.is_string()) next.ContentServerUrl = v.get<std::string>();
        else if (key == "remote_config_url" && v.is_string()) next.RemoteConfigUrl = v.get<std::string>();
        else if (key == "connectivity_probe_url" && v.is_string()) next.ConnectivityProbeUrl = v.get<std::string>();
        else if (key == "web_timeout_seconds" && v.is_number()) next.WebTimeoutSeconds = v.get<double>();
        else if (key == "service_wait_seconds" && v.is_number()) next.ServiceWaitSeconds = v.get<double>();
        else if (key == "ad_sdk_key" && v.is_string()) next.AdSdkKey = v.get<std::string>();
        else if (key == "ad_unit_banner" && v.is_string()) next.AdUnitBanner = v.get<std::string>();
        else if (key == "ad_unit_interstitial" && v.is_string()) next.AdUnitInterstitial = v.get<std::string>();
        else if (key == "ad_unit_rewarded" && v.is_string()) next.AdUnitRewarded = v.get<std::string>();
        else if (key == "ad_reward_grace_seconds" && v.is_number() && v.get<double>() >= 0)
            next.AdRewardGraceSeconds = v.get<double>();
        else if (key == "ad_show_timeout_seconds" && v.is_number() && v.get<double>() > 0)
            next.AdShowTimeoutSeconds = v.get<double>();
        else if (key == "privacy_policy_url" && v.is_string()) next.PrivacyPolicyUrl = v.get<std::string>();
        else if (key == "terms_url" && v.is_string()) next.TermsUrl = v.get<std::string>();
        else if (key == "analytics_key" && v.is_string()) next.AnalyticsKey = v.get<std::string>();
        else if (key == "store_url" && v.is_string()) next.StoreUrl = v.get<std::string>();
        else if (key == "cloud_dir" && v.is_string()) next.CloudDir = v.get<std::string>();
        else if (key == "random_seed") {
            // Unlike the other keys, a bad seed fails the whole load. The range is what uint32_t
            // holds, so the cast below cannot change the number; 1.5 or a quoted "7" is refused.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 0xFFFFFFFFll) {
                if (error) *error = "settings file: random_seed must be a whole number from 0 to 4294967295";
                return false;
            }
            next.RandomSeed = static_cast<uint32_t>(v.get<int64_t>());
        }
        else if (key == "remote_overrides" && v.is_object()) {
            // Overrides merge key by key: a repeated key replaces the earlier text, and those from
            // a previous load otherwise remain.
            for (auto r = v.begin(); r != v.end(); ++r) next.RemoteOverrides[r.key()] = engine::DumpJson(r.value());
        } else {
            next.Extra[key] = engine::DumpJson(v);
        }
    }
    // Checked after the loop, on the merged result. A service wait of 0 is accepted, a web
    // time-out of 0 is not.
    if (next.WebTimeoutSeconds <= 0 || next.ServiceWaitSeconds < 0) {
        if (error) *error = "settings file has a negative or zero time-out";
        return false;
    }
    *this = std::move(next);
    return true;
}
