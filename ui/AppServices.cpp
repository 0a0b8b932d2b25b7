#include "ui/AppServices.h"

#include "analytics/AnalyticsController.h"
#include "config/FirebaseService.h"
#include "engine/Prefs.h"
#include "persistence/SaveManager.h"
#include "platform/IAnalyticsService.h"

AppServices::AppServices() = default;

AppServices::~AppServices() {
    // The pipeline and the SDK wrapper refer to the services below them.
    Analytics.reset();
    Firebase.reset();
    SaveManager.reset();
}
