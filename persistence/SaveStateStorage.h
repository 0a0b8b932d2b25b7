#pragma once
// The game's keyed state storage: the promotion and video-shop records and their tunables,
// each under its fixed key. Init() creates the storage (the application context calls it
// first at start-up); Save() writes every record, and AttachLifecycle makes that happen when
// the app goes to the background and when it quits.
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "persistence/StorageKey.h"

namespace engine {
class Prefs;
}
struct PromoConfigState;
struct VideoAdConfig;

class SaveStateStorage {
public:
    static constexpr const char* PromoActionStateKey = "_promoActionState";
    static constexpr const char* PromoConfigStateKey = "_promoActionConfigState";
    static constexpr const char* VideoAdShopStateKey = "_videoAdShopState";
    static constexpr const char* VideoAdShopConfigKey = "_videoAdShopConfig";

    explicit SaveStateStorage(engine::Prefs& prefs);
    SaveStateStorage(const SaveStateStorage&) = delete;
    SaveStateStorage& operator=(const SaveStateStorage&) = delete;

    // Creates the storage if it is not there yet (the getters do so too).
    void Init();
    void Save();
    // Saves on every transition to the background (onPause(true)) and on quit.
    void AttachLifecycle(engine::Event<bool>& onPause, engine::Event<>& onQuit);

    // The promotion state; the creator makes one when none is stored.
    template <typename T>
    std::shared_ptr<T> GetPromoActionState(const std::function<std::shared_ptr<T>()>& createPromoAction) {
        return Storage().GetState<T>(PromoActionStateKey, createPromoAction);
    }
    // The promotion tunables: the stored fields over the given record.
    std::shared_ptr<PromoConfigState> GetPromoConfig(std::shared_ptr<PromoConfigState> configState);
    // The video-shop state; the creator makes one when none is stored.
    template <typename T>
    std::shared_ptr<T> GetVideoAdState(const std::function<std::shared_ptr<T>()>& createState) {
        return Storage().GetState<T>(VideoAdShopStateKey, createState);
    }
    // The video-shop tunables: the stored fields over the given record.
    std::shared_ptr<VideoAdConfig> GetVideoAdConfig(std::shared_ptr<VideoAdConfig> videoAdConfig);

    StorageKey& Storage();

private:
    engine::Prefs& _prefs;
    std::unique_ptr<StorageKey> _storage;
    engine::Subscriptions _lifecycle;
};
