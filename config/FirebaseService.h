#pragma once
// The one place that talks to the remote-configuration SDK: its dependency check, the
// crash-report switch, the in-app defaults, fetch-and-activate and the activated values. The
// SDK may answer on any thread; every answer is handed to the main thread before it touches
// game state.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/PreferencesConfig.h"

namespace engine {
class MainThreadDispatcher;
}
class IRemoteConfigService;

class FirebaseService {
public:
    // Both must outlive this object.
    FirebaseService(IRemoteConfigService& sdk, engine::MainThreadDispatcher& dispatcher);
    ~FirebaseService();
    FirebaseService(const FirebaseService&) = delete;
    FirebaseService& operator=(const FirebaseService&) = delete;

    // Starts the dependency check once (nothing when initialised or a check is under way). When
    // it reports, IsInited turns true, IsAvailable tells whether the SDK can be used, and
    // crash-report collection is switched on.
    void Init();
    bool IsInited() const { return _isInited; }
    bool IsAvailable() const { return _isAvailable; }

    // Fetches fresh values and activates them; onComplete on success, onError on any failure or
    // when the SDK is unavailable (either may be empty). Both run on the main thread.
    void FetchConfigAsync(std::function<void()> onComplete, std::function<void()> onError);

    // The activated value of a key (the default when the fetch did not deliver it): a whole
    // number (a 64-bit value cut to 32 bits; 0 when it is no number), a flag ("true"/"1"), a text.
    int GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    // Every activated value as a text.
    std::map<std::string, std::string> GetAll() const;

    // Hands the value map to the SDK as its in-app defaults (flags as "true"/"false").
    void SetDefaults(const std::vector<std::pair<std::string, RemoteValue>>& values);

private:
    IRemoteConfigService& _sdk;
    engine::MainThreadDispatcher& _dispatcher;
    bool _isInited = false;
    bool _isCheckingDependecies = false;
    bool _isAvailable = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
