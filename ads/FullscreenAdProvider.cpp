/*
 * Drives one ad unit through load, show and result. State changes go through the preload handler,
 * which turns a missing ad into a timed wait and then calls InternalLoad; the network's answer
 * comes back through OnLoadAnswer. A show lives in a session object that its callbacks and Tick
 * both work on, and whichever reaches Finish first decides the result. Tick has to be called
 * regularly, because the waits and time-outs advance only there.
 */
#include "ads/FullscreenAdProvider.h"

#include "engine/Log.h"
#include "platform/IAdsService.h"

namespace {
constexpr const char* Tag = "Ads";
}

// The state of one running show. It exists from an accepted Show until Finish, so a non-null
// _session means that a show is running.
struct FullscreenAdProvider::Session {
    FullscreenAdProvider::Handlers Calls;
    bool Shown = false;
    bool Rewarded = false;
    bool Hidden = false;
    bool Done = false;
    double Waited = 0;
    double Grace = -1; // counting down after a hide without reward
};

FullscreenAdProvider::FullscreenAdProvider(IAdsService& service, AdTypes type, std::string unitId, Timing timing,
                                           Post post)
    : _service(service), _type(type), _unit(std::move(unitId)), _timing(timing), _post(std::move(post)),
      _preload([this] { InternalLoad(); }) {}

FullscreenAdProvider::~FullscreenAdProvider() = default;

void FullscreenAdProvider::Initialize() { SetState(AdStates::Idle); }

void FullscreenAdProvider::SetState(AdStates state) {
    // The handler answers Loading for both Idle and NotReady, so _state reads Loading during the
    // wait before a load as well as during the load itself.
    _state = _preload.Call(state);
    if (_state == AdStates::Ready) _loadRunning = -1;
}

void FullscreenAdProvider::InternalLoad() {
    // The clock and the state are set before the service is called, so an answer given inside that
    // call is not overwritten.
    _loadRunning = 0;
    _state = AdStates::Loading;
    if (_type == AdTypes::Rewarded) _service.LoadRewarded(_unit);
    else _service.LoadInterstitial(_unit);
}

void FullscreenAdProvider::OnLoadAnswer(const std::string& unitId, bool loaded) {
    // Answers for other units are ignored. A loaded answer that comes after the time-out still
    // counts: Ready cancels the pending wait.
    if (unitId != _unit) return;
    _loadRunning = -1;
    SetState(loaded ? AdStates::Ready : AdStates::NotReady);
}

void FullscreenAdProvider::Tick(double seconds) {
    _preload.Tick(seconds);
    if (_loadRunning >= 0) {
        _loadRunning += seconds;
        if (_loadRunning > _timing.LoadTimeout) {
            engine::Log::Write(Tag, "a load did not answer in time; trying again later");
            _loadRunning = -1;
            SetState(AdStates::NotReady);
        }
    }
    if (!_session) return;
    // Finish can free the session, so s must not be used after it in this method.
    Session& s = *_session;
    // Once the grace period runs, the other time-outs no longer apply; only a reward or the end of
    // the countdown finishes the show.
    if (s.Grace >= 0) {
        s.Grace -= seconds;
        if (s.Grace < 0) Finish(AdResults::Fail);
        return;
    }
    s.Waited += seconds;
    // Waited restarts at 0 when the ad comes on screen, so the limits do not add up: with the
    // defaults, 10 seconds to appear and then 300 to watch.
    if (s.Waited > (s.Shown ? _timing.WatchTimeout : _timing.ShowTimeout)) {
        engine::Log::Write(Tag, "the ad network did not finish a show in time");
        Finish(AdResults::Fail);
    }
}

bool FullscreenAdProvider::CanShow() const {
    if (_state != AdStates::Ready || _session) return false;
    return _type == AdTypes::Rewarded ? _service.IsRewardedReady(_unit) : _service.IsInterstitialReady(_unit);
}

void FullscreenAdProvider::Finish(AdResults result) {
    if (!_session || _session->Done) return;
    // The session is taken out before the handler runs, so inside the handler IsShowing is already
    // false and a second Finish does nothing.
    auto session = std::move(_session);
    session->Done = true;
    if (session->Calls.Result) session->Calls.Result(result);
}

bool FullscreenAdProvider::Show(const Advertisement& ad, bool placementCanShow, bool reachable, Handlers handlers) {
    // Success stands for "no refusal" here; it is not reported from these checks.
    AdResults refusal = AdResults::Success;
    if (ad.Type != _type) refusal = AdResults::GlobalError;
    else if (!reachable) refusal = AdResults::NoInternet;
    else if (!placementCanShow || !CanShow()) refusal = AdResults::NoAdvertise;
    if (refusal != AdResults::Success) {
        if (handlers.Result) handlers.Result(refusal);
        return false;
    }
    // ForceShow.
    auto session = std::make_shared<Session>();
    session->Calls = std::move(handlers);
    _session = session;
    // Assigned directly, since SetState would start a reload wait while the ad is still opening.
    // The reload begins when the show reports that it is on screen, closed without having
    // appeared, or failed.
    _state = AdStates::Idle;
    if (session->Calls.Event) session->Calls.Event(AdEvents::StartShow);

    std::weak_ptr<int> life = _life;
    std::weak_ptr<Session> weak = session;
    // Wraps a callback's work so that it runs through _post, or at once if there is none. The step
    // is dropped if the provider's life token is gone or this session has ended, so a late answer
    // cannot affect the next show.
    auto onMain = [this, life, weak](std::function<void(Session&)> step) {
        auto run = [this, life, weak, step = std::move(step)] {
            if (life.expired()) return;
            auto s = weak.lock();
            if (!s || s->Done || s.get() != _session.get()) return;
            step(*s);
        };
        if (_post) _post(std::move(run));
        else run();
    };
    const bool rewarded = _type == AdTypes::Rewarded;
    AdShowCallbacks callbacks;
    callbacks.CustomData = CustomData;
    callbacks.Shown = [this, onMain, rewarded] {
        onMain([this, rewarded](Session& s) {
            s.Shown = true;
            s.Waited = 0;
            SetState(AdStates::NotReady); // the shown ad is used up; the next loads after the wait
            if (s.Calls.Event) s.Calls.Event(AdEvents::Shown);
            if (!rewarded) Finish(AdResults::Success);
        });
    };
    callbacks.Rewarded = [this, onMain] {
        onMain([this](Session& s) {
            s.Rewarded = true;
            Finish(AdResults::Success);
        });
    };
    callbacks.Closed = [this, onMain, rewarded](bool) {
        onMain([this, rewarded](Session& s) {
            s.Hidden = true;
            if (s.Calls.Event) s.Calls.Event(AdEvents::Hide);
            // An interstitial that reported Shown has already ended its session, so this step runs
            // for one only when Shown never came. The reload, normally started by Shown, then has
            // to start here.
            if (!s.Shown) SetState(AdStates::NotReady);
            if (!rewarded) Finish(AdResults::Success);
            else if (!s.Rewarded) s.Grace = _timing.RewardGrace; // the reward may still come
        });
    };
    callbacks.Failed = [this, onMain](const std::string& error) {
        onMain([this, error](Session&) {
            engine::Log::Write(Tag, "show failed: " + error);
            SetState(AdStates::NotReady);
            Finish(AdResults::Fail);
        });
    };
    // A click counts as long as the ad is on screen, also after the show has ended (an
    // interstitial's ends when it comes on screen).
    callbacks.Clicked = [life, post = _post, event = session->Calls.Event] {
        auto run = [life, event] {
            if (!life.expired() && event) event(AdEvents::Clicked);
        };
        if (post) post(std::move(run));
        else run();
    };
    if (rewarded) _service.ShowRewarded(_unit, ad.Placement, std::move(callbacks));
    else _service.ShowInterstitial(_unit, ad.Placement, std::move(callbacks));
    return true;
}
