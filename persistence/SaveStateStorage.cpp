/*
 * Hands out shared state records from a keyed store built on first use, and writes them back when
 * the app pauses or quits. The getters go through Storage(), which creates the store, while Save()
 * does nothing until it exists.
 */
#include "persistence/SaveStateStorage.h"

#include "model/PromoConfigState.h"
#include "model/VideoAdConfig.h"

SaveStateStorage::SaveStateStorage(engine::Prefs& prefs) : _prefs(prefs) {}

void SaveStateStorage::Init() {
    // A repeated call keeps the existing store, so Save() still writes the records already handed
    // out.
    if (!_storage) _storage = std::make_unique<StorageKey>(_prefs);
}

StorageKey& SaveStateStorage::Storage() {
    Init();
    return *_storage;
}

void SaveStateStorage::Save() {
    if (_storage) _storage->Save();
}

void SaveStateStorage::AttachLifecycle(engine::Event<bool>& onPause, engine::Event<>& onQuit) {
    _lifecycle += onPause.Subscribe([this](bool paused) {
        if (paused) Save();
    });
    _lifecycle += onQuit.Subscribe([this] { Save(); });
}

std::shared_ptr<PromoConfigState> SaveStateStorage::GetPromoConfig(std::shared_ptr<PromoConfigState> configState) {
    return Storage().GetState<PromoConfigState>(PromoConfigStateKey, std::move(configState));
}

std::shared_ptr<VideoAdConfig> SaveStateStorage::GetVideoAdConfig(std::shared_ptr<VideoAdConfig> videoAdConfig) {
    return Storage().GetState<VideoAdConfig>(VideoAdShopConfigKey, std::move(videoAdConfig));
}
