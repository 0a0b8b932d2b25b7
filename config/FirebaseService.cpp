/*
 * Wraps the remote-configuration SDK so that its answers reach the game on the main thread. Init
 * must have reported the SDK as available before FetchConfigAsync will fetch; the getters read the
 * SDK's activated values on each call and keep no copy. Answers go through the dispatcher's queue,
 * and _alive is tested there, so an answer that arrives after destruction is dropped.
 */
#include "config/FirebaseService.h"

#include <exception>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "platform/IRemoteConfigService.h"

namespace {
constexpr const char* Tag = "FirebaseService";
} // namespace

FirebaseService::FirebaseService(IRemoteConfigService& sdk, engine::MainThreadDispatcher& dispatcher)
    : _sdk(sdk), _dispatcher(dispatcher) {}

FirebaseService::~FirebaseService() { *_alive = false; }

void FirebaseService::Init() {
    if (_isInited || _isCheckingDependecies) return;
    _isCheckingDependecies = true;
    std::weak_ptr<bool> alive = _alive;
    // The SDK may answer on another thread and after this object is gone: only the dispatcher
    // (which outlives it) is touched there.
    engine::MainThreadDispatcher& dispatcher = _dispatcher;
    _sdk.CheckAndFixDependencies([this, alive, &dispatcher](RemoteDependencyStatus status) {
        dispatcher.Enqueue([this, alive, status] {
            auto a = alive.lock();
            if (!a || !*a) return;
            _isCheckingDependecies = false;
            // Initialised means that the check has answered, even with a failure, so waiters must
            // also read IsAvailable. Both are set in the same main-thread action, so code there
            // cannot see one without the other.
            _isInited = true;
            _isAvailable = status == RemoteDependencyStatus::Available;
            _sdk.SetCrashCollectionEnabled(true);
            engine::Log::Write(Tag, std::string("dependencies ") + (_isAvailable ? "available" : "unavailable"));
        });
    });
}

void FirebaseService::FetchConfigAsync(std::function<void()> onComplete, std::function<void()> onError) {
    // This also covers a call made before the check has answered. onError then runs inside this
    // call and not through the queue, so callers must set their own state beforehand.
    if (!_isAvailable) {
        if (onError) onError();
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    engine::MainThreadDispatcher& dispatcher = _dispatcher;
    // The callbacks are moved into the queued action, so this handler is good for one answer. It
    // does not capture this; the liveness token alone decides whether they run.
    _sdk.FetchAndActivate([&dispatcher, alive, onComplete = std::move(onComplete),
                           onError = std::move(onError)](bool success) mutable {
        dispatcher.Enqueue([alive, success, onComplete = std::move(onComplete), onError = std::move(onError)] {
            auto a = alive.lock();
            if (!a || !*a) return;
            if (success) {
                if (onComplete) onComplete();
            } else {
                engine::Log::Write(Tag, "fetch failed; the values in force stay");
                if (onError) onError();
            }
        });
    });
}

std::map<std::string, std::string> FirebaseService::GetAll() const { return _sdk.GetAll(); }

std::string FirebaseService::GetString(const std::string& key) const {
    const auto all = _sdk.GetAll();
    const auto it = all.find(key);
    return it == all.end() ? std::string() : it->second;
}

int FirebaseService::GetInt(const std::string& key) const {
    const int64_t value = engine::AsInt(engine::Json(GetString(key)), 0);
    // Keeps the low 32 bits instead of clamping: 4294967301, which is 2^32 + 5, becomes 5.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

bool FirebaseService::GetBool(const std::string& key) const {
    return engine::AsBool(engine::Json(GetString(key)), false);
}

void FirebaseService::SetDefaults(const std::vector<std::pair<std::string, RemoteValue>>& values) {
    std::map<std::string, std::string> defaults;
    for (const auto& [key, value] : values) {
        std::string text;
        if (const bool* b = std::get_if<bool>(&value)) text = *b ? "true" : "false";
        else if (const int* n = std::get_if<int>(&value)) text = std::to_string(*n);
        else text = std::get<std::string>(value);
        // A key listed twice keeps its last value.
        defaults[key] = std::move(text);
    }
    _sdk.SetDefaults(defaults);
}
