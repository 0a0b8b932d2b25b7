#pragma once
// The services that live for the whole run, made at start-up before any scene: the deployment
// settings, the preferences store and its gateway, the built-in settings record, the clock,
// the mode of the level in hand and the outside services. The loading scene and then the
// application context use them.
#include <memory>

#include "config/AppSettings.h"
#include "model/GameModeController.h"
#include "model/GameRandom.h"
#include "model/Setting.h"
#include "persistence/GameClock.h"
#include "platform/local/LocalPlatform.h"
#include "platform/PlatformServices.h"

namespace engine {
class Prefs;
class Runtime;
}
class AnalyticsController;
class FirebaseService;
class IAnalyticsService;
class SaveManager;

struct AppServices {
    engine::Runtime* Runtime = nullptr;
    // Expires when the run shuts down; late answers of outside services check it.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    AppSettings Settings;
    bool DevelopmentBuild = false;
    std::unique_ptr<engine::Prefs> Prefs;
    ::Setting Setting;
    GameClock Clock;
    // The run's random sources (seeded from the settings file's random_seed when it has one).
    GameRandom Random;
    GameModeController Modes;
    std::unique_ptr<::SaveManager> SaveManager;
    PlatformServices Platform;
    LocalPlatform LocalHandles; // the stand-ins, when the platform is the local one
    // The remote-configuration SDK's wrapper (kept across scenes).
    std::unique_ptr<::FirebaseService> Firebase;
    // The two analytics services and the pipeline over them.
    std::unique_ptr<IAnalyticsService> Metrica, FirebaseAnalytics;
    std::unique_ptr<AnalyticsController> Analytics;

    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
};
