#include "ads/AdsManager.h"

#include <atomic>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "platform/IAdsService.h"

namespace {
AdsManager* CurrentManager = nullptr;
constexpr const char* Tag = "AdsManager";
} // namespace

AdsManager::AdsManager(IAdsService* service, std::function<void(std::function<void()>)> post)
    : _service(service), _post(std::move(post)) {
    if (!CurrentManager) CurrentManager = this;
}

AdsManager::~AdsManager() {
    if (CurrentManager == this) CurrentManager = nullptr;
}

AdsManager* AdsManager::Current() { return CurrentManager; }

bool AdsManager::CanShow(const std::string& placement) const {
    if (_showing) return false;
    switch (_source) {
    case RewardedSource::StandInAvailable: return true;
    case RewardedSource::StandInNone: return false;
    case RewardedSource::Service: break;
    }
    return _service && _service->IsInitialized() && _service->IsRewardedReady(placement);
}

void AdsManager::Post(std::function<void()> action) {
    if (_post) {
        _post(std::move(action));
        return;
    }
    if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->Dispatcher().Enqueue(std::move(action));
    else action();
}

void AdsManager::Finish(bool rewarded, std::function<void()> success, std::function<void()> failed) {
    std::weak_ptr<int> life = _life;
    Post([this, life, rewarded, success = std::move(success), failed = std::move(failed)] {
        if (life.expired()) return;
        _showing = false;
        if (rewarded) {
            if (OnRewardedWatched) OnRewardedWatched();
            if (success) success();
        } else if (failed) {
            failed();
        }
    });
}

void AdsManager::Show(const std::string& placement, std::function<void()> success, std::function<void()> failed) {
    ++_showCount;
    if (!CanShow(placement)) {
        engine::Log::Write(Tag, "rewarded \"" + placement + "\" cannot show now");
        _showing = true; // cleared with the answer, like a show that failed on the service
        Finish(false, {}, std::move(failed));
        return;
    }
    _showing = true;
    if (_source == RewardedSource::StandInAvailable) {
        Finish(_standInCompletes, std::move(success), std::move(failed));
        return;
    }
    // The service's callbacks may come on any thread; the shared state decides once.
    struct Once {
        std::atomic<bool> Done{false};
        std::function<void()> Success, Failed;
    };
    auto once = std::make_shared<Once>();
    once->Success = std::move(success);
    once->Failed = std::move(failed);
    std::weak_ptr<int> life = _life;
    auto end = [this, life, once](bool rewarded) {
        if (once->Done.exchange(true)) return;
        Post([this, life, once, rewarded] {
            if (life.expired()) return;
            _showing = false;
            auto action = rewarded ? once->Success : once->Failed;
            if (action) action();
        });
    };
    AdShowCallbacks callbacks;
    callbacks.Closed = [end](bool rewarded) { end(rewarded); };
    callbacks.Failed = [end](const std::string&) { end(false); };
    _service->ShowRewarded(placement, placement, std::move(callbacks));
}

void AdsManager::RegisterScriptCommands(engine::ScriptRunner& runner) {
    runner.AddSetter("ads.rewarded", [](const std::string& value) -> std::string {
        AdsManager* ads = Current();
        if (!ads) return "the game screen is not up yet";
        if (value == "available") ads->SetRewardedSource(RewardedSource::StandInAvailable);
        else if (value == "none") ads->SetRewardedSource(RewardedSource::StandInNone);
        else if (value == "service") ads->SetRewardedSource(RewardedSource::Service);
        else return "ads.rewarded takes available, none or service";
        return "";
    });
    runner.AddSetter("ads.rewarded.result", [](const std::string& value) -> std::string {
        AdsManager* ads = Current();
        if (!ads) return "the game screen is not up yet";
        if (value != "complete" && value != "fail") return "ads.rewarded.result takes complete or fail";
        ads->SetStandInCompletes(value == "complete");
        return "";
    });
}
