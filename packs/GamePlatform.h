#pragma once
// The games-service platform: activates it, signs the local player in and announces the
// result on the main thread (OnGooglePlaySingIn). The service may answer on any thread; its
// answers are handed to the main thread through post and dropped once this object is gone.
#include <functional>
#include <memory>

#include "engine/Event.h"

class IGamesService;

class GamePlatform {
public:
    using Post = std::function<void(std::function<void()>)>;

    // post: runs an action on the main thread (null runs it where the answer arrives).
    GamePlatform(IGamesService* service, Post post);
    ~GamePlatform();

    void InitGooglePlay();
    void SignInGooglePlay();
    bool IsSignedIn() const;
    IGamesService* Service() const { return _service; }

    // Wraps an answer of the service so that it runs on the main thread while this lives.
    template <class... Args>
    std::function<void(Args...)> OnMain(std::function<void(Args...)> action) {
        std::weak_ptr<bool> alive = _alive;
        Post post = _post;
        return [alive, post, action = std::move(action)](Args... args) {
            auto run = [alive, action, args...] {
                if (!alive.expired() && action) action(args...);
            };
            if (post) post(run);
            else run();
        };
    }

    // Raised on the main thread when a sign-in attempt ends (argument: success).
    engine::Event<bool> OnGooglePlaySingIn;

private:
    IGamesService* _service;
    Post _post;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _signingIn = false;
};
