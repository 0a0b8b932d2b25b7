/*
 * Builds a label on a controller chosen once, at construction: the given one, else that of the
 * live Localization, else none. A Localization created later is not picked up by an existing
 * component.
 */
#include "localization/LocalizedComponent.h"

#include "engine/Log.h"
#include "localization/Localization.h"

namespace {
ILocalizationController* ContextController(ILocalizationController* given) {
    if (given) return given;
    if (Localization* localization = Localization::Instance()) return &localization->Controller();
    engine::Log::Error("LocalizedComponent", "No localization; the text shows its key");
    return nullptr;
}
} // namespace

LocalizedComponent::LocalizedComponent(std::string initialKey, ILocalizationController* controller)
    : LocalizedLabel(ContextController(controller), std::move(initialKey)) {}
