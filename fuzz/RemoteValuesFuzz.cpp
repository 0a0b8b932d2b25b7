// Feeds arbitrary text to the remote-values reader as a fetched document (and each of its
// members to the readers of the JSON-valued keys: event configuration, stage rewards, ad
// settings, letter set). Nothing may crash, and whatever is put in force must still be
// readable by its consumer: the letter set and the modes configuration in force always
// validate, and mode numbers stay in range.
#include "FuzzSupport.h"
#include "config/RemoteConfig.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "model/LetterSet.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

engine::Prefs& Store() {
    static fuzz::ScratchDir dir("RemoteValuesFuzz");
    static std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open((dir.Path() / "prefs.db").string());
    if (!prefs) std::abort();
    return *prefs;
}

void CheckReaders(const engine::Json& value) {
    std::string error;
    (void)RemoteConfig::ValidateEventConfig(value, &error);
    (void)RemoteConfig::ValidateStageRewards(value, &error);
    (void)RemoteConfig::ValidateAdConfig(value, &error);
    (void)RemoteConfig::ValidateLetterSet(value, &error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const Setting setting;
    engine::Prefs& prefs = Store();
    const std::string_view text = fuzz::Text(data, size);

    if (auto json = engine::ParseJson(text)) {
        CheckReaders(*json);
        if (json->is_object() || json->is_array())
            for (const auto& member : *json) CheckReaders(member);
    }

    {
        // A fresh run every time (nothing stored), so that each input is judged alone.
        RemoteConfig config(prefs, setting);
        config.Init(nullptr);
        (void)config.ApplyText(text);
        (void)config.ApplyText(text); // a later fetch in the same run takes another path
        if (!LetterSet::Parse(config.LetterSet())) std::abort();
        if (!ModesSetting::ValidateText(config.ModesConfig())) std::abort();
        if (config.HintMode() < 0 || config.HintMode() >= RemoteConfig::HintModeCount) std::abort();
        if (config.CharMode() < 0 || config.CharMode() >= RemoteConfig::CharModeCount) std::abort();
        const int mode = static_cast<int>(config.DefaultGameMode());
        if (mode < 0 || mode >= GameModeController::ModeCount) std::abort();
    }
    prefs.DeleteAll();
    return 0;
}
