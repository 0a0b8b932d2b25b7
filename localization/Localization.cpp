/*
 * Ties the string tables to their controller and keeps a pointer to the first live instance.
 */
#include "localization/Localization.h"

#include "engine/Log.h"

namespace {
Localization* LiveInstance = nullptr;
}

Localization::Localization(LanguageSettings settings, IActualLanguageProvider& languageProvider)
    : _provider(std::move(settings)), _controller(_provider, languageProvider) {
    if (!LiveInstance) LiveInstance = this;
    else engine::Log::Write("Localization", "A second Localization while one is live; Instance() keeps the first");
}

Localization::~Localization() {
    // Only the registered object clears the pointer; destroying a second one leaves Instance()
    // unchanged.
    if (LiveInstance == this) LiveInstance = nullptr;
}

Localization* Localization::Instance() { return LiveInstance; }
