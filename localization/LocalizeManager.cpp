/*
 * Passes text requests on to the localization controller and adds a random choice among a key's
 * variants. The manager keeps no texts, only the controller reference and a random source. It also
 * registers itself as the live instance when none is registered yet.
 */
#include "localization/LocalizeManager.h"

#include <memory>
#include <random>

#include "localization/ILocalizationController.h"

namespace {
LocalizeManager* LiveInstance = nullptr;

LocalizeManager::UnitRandom SharedUnseeded() {
    // std::function copies its target, so the engine sits behind a shared_ptr: copies then advance
    // one sequence instead of repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}
} // namespace

LocalizeManager::LocalizeManager(ILocalizationController& controller, UnitRandom random)
    : _controller(controller), _random(random ? std::move(random) : SharedUnseeded()) {
    // A second manager made while one is registered does not replace it, nor does it take over
    // when the first is destroyed.
    if (!LiveInstance) LiveInstance = this;
}

LocalizeManager::~LocalizeManager() {
    if (LiveInstance == this) LiveInstance = nullptr;
}

LocalizeManager* LocalizeManager::Instance() { return LiveInstance; }

void LocalizeManager::SetRandom(UnitRandom random) { _random = random ? std::move(random) : SharedUnseeded(); }

std::string LocalizeManager::LocaleString(const std::string& key) { return _controller.Get(key); }

std::string LocalizeManager::LocaleStringParam(const std::string& key, const LocaleArg& value) {
    return _controller.GetFormatted(key, {value});
}

std::string LocalizeManager::LocaleStringFormat(const std::string& key, const LocaleArgs& args) {
    return _controller.GetFormatted(key, args);
}

std::string LocalizeManager::LocaleRandString(const std::string& key, const LocaleArgs& args) {
    std::vector<std::string> variants = _controller.GetVariants(key, args);
    if (variants.empty()) return {};
    double r = _random();
    // Negated because NaN fails every comparison, and converting NaN to an integer is undefined.
    if (!(r >= 0.0)) r = 0.0; // also NaN
    size_t index = static_cast<size_t>(r * static_cast<double>(variants.size()));
    // With three variants 0.5 gives 1.5, so index 1; a source returning 1.0 gives 3, which is
    // brought back to 2.
    if (index >= variants.size()) index = variants.size() - 1;
    return std::move(variants[index]);
}
