#pragma once
// One full-screen format (interstitial or rewarded) over the ad network: whether an ad of its
// unit is loaded, reloading with the preload handler's growing waits, and a show that ends in
// exactly one result. Every wait for the network has a time-out: a load that never answers
// counts as not loaded, a show that never starts or never ends counts as failed, so a provider
// that stops answering leaves the game playable. A rewarded video's reward that arrives a
// little after the video was hidden is still paid: the failure reported on hide is held back
// for the grace period, and whichever comes first decides the one result.
#include <functional>
#include <memory>
#include <string>

#include "ads/Ad.h"
#include "ads/PreloadHandler.h"

class IAdsService;

class FullscreenAdProvider {
public:
    struct Timing {
        double LoadTimeout = 30;   // seconds a load may take
        double ShowTimeout = 10;   // seconds until the ad is on screen
        double WatchTimeout = 300; // seconds an ad may stay on screen
        double RewardGrace = 2;    // seconds a reward may come after the hide
    };
    struct Handlers {
        std::function<void(AdResults result)> Result; // once
        std::function<void(AdEvents event)> Event;
    };
    using Post = std::function<void(std::function<void()>)>;

    FullscreenAdProvider(IAdsService& service, AdTypes type, std::string unitId, Timing timing, Post post);
    ~FullscreenAdProvider();
    FullscreenAdProvider(const FullscreenAdProvider&) = delete;
    FullscreenAdProvider& operator=(const FullscreenAdProvider&) = delete;

    // Starts loading (after the handler's first wait).
    void Initialize();
    // The frame's real seconds: the reload wait, the time-outs and the grace period.
    void Tick(double seconds);
    // A load answer of the network (main thread).
    void OnLoadAnswer(const std::string& unitId, bool loaded);

    bool CanShow() const;
    // The order of checks: another format's placement, no connection, the placement refusing;
    // each ends in its result (reported at once) and false. Otherwise the ad shows: true.
    bool Show(const Advertisement& ad, bool placementCanShow, bool reachable, Handlers handlers);

    AdTypes Type() const { return _type; }
    AdStates CurrentState() const { return _state; }
    const std::string& UnitId() const { return _unit; }
    const PreloadHandler& Preload() const { return _preload; }
    bool IsShowing() const { return _session != nullptr; }
    std::string CustomData;

private:
    struct Session;
    void SetState(AdStates state);
    void InternalLoad();
    void Finish(AdResults result);

    IAdsService& _service;
    AdTypes _type;
    std::string _unit;
    Timing _timing;
    Post _post;
    AdStates _state = AdStates::Idle;
    PreloadHandler _preload;
    double _loadRunning = -1; // seconds since the running load started; -1 none
    std::shared_ptr<Session> _session;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
