#include "packs/GamePlatform.h"

#include "platform/IGamesService.h"

GamePlatform::GamePlatform(IGamesService* service, Post post) : _service(service), _post(std::move(post)) {}

GamePlatform::~GamePlatform() { _alive.reset(); }

void GamePlatform::InitGooglePlay() {
    if (_service) _service->Activate();
}

void GamePlatform::SignInGooglePlay() {
    if (!_service) {
        OnGooglePlaySingIn.Invoke(false);
        return;
    }
    // One attempt at a time: a second tap while the first runs waits for its answer.
    if (_signingIn) return;
    _signingIn = true;
    _service->SignIn(OnMain(std::function<void(bool)>([this](bool success) {
        _signingIn = false;
        OnGooglePlaySingIn.Invoke(success);
    })));
}

bool GamePlatform::IsSignedIn() const { return _service && _service->IsSignedIn(); }
