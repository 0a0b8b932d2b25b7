#pragma once
// The remote-configuration SDK: its dependency check, the crash-report switch, default values,
// fetch-and-activate and the activated values. Completions may arrive on any thread.
#include <functional>
#include <map>
#include <string>

enum class RemoteDependencyStatus { Available, Unavailable };

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    // Checks (and where it can, fixes) what the SDK needs on the device.
    virtual void CheckAndFixDependencies(std::function<void(RemoteDependencyStatus)> done) = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;
    virtual bool CrashCollectionEnabled() const = 0;
    // Key -> value text, used for every key the fetch does not deliver.
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // Fetches fresh values and activates them; success tells whether new values are in force.
    virtual void FetchAndActivate(std::function<void(bool success)> done) = 0;
    // The activated values over the defaults.
    virtual std::map<std::string, std::string> GetAll() const = 0;
};
