/*
 * Connects the rate service to the game. Part adds the component to the scene and registers
 * Install, which builds the service from callbacks reading the save, the remote configuration and
 * the clock, then gives the dialog service an opener for the rate dialog. Facts collects the
 * device and player details the service can ask for.
 */
#include "economy/RatePrompt.h"

#include "config/PlatformConfigAndroid.h"
#include "config/RemoteConfig.h"
#include "economy/BeggarDialogSlider.h"
#include "economy/BeggarService.h"
#include "engine/Device.h"
#include "engine/Runtime.h"
#include "persistence/SaveManager.h"
#include "platform/PlatformServices.h"
#include "ui/AppServices.h"
#include "ui/DialogController.h"
#include "ui/IMainScreen.h"
#include "ui/ManagerSingletons.h"

#ifndef GLIMMO_VERSION
// Used only when the build does not define the version; Facts then reports this one.
#define GLIMMO_VERSION "0.0.0"
#endif

GamePart RatePrompt::Part() {
    return GamePart{"RatePrompt", [](GamePartScene& scene) {
        engine::Node& node = scene.SceneRoot.AddChild("RatePrompt");
        auto& prompt = node.AddComponent<RatePrompt>();
        // Set before the installer is registered, since Facts, Show and the destructor all reach
        // the context through this pointer.
        prompt._context = &scene.Context;
        scene.Context.AddServiceInstaller([&prompt](ManagerSingletons& ctx) { prompt.Install(ctx); });
    }};
}

// The opener holds a raw pointer to the service this component owns, so it must not stay behind in
// the dialog service.
RatePrompt::~RatePrompt() {
    if (_context && _context->DialogController) _context->DialogController->BeggarOpener = nullptr;
}

MailFacts RatePrompt::Facts() const {
    MailFacts f;
    f.OperatingSystem = engine::Device::OperatingSystem();
    f.Model = engine::Device::Model();
    const engine::Vec2 screen = engine::Device::ScreenSize();
    f.ScreenWidth = static_cast<int>(screen.x);
    f.ScreenHeight = static_cast<int>(screen.y);
    f.AppVersion = GLIMMO_VERSION;
    if (SaveManager* save = _context ? _context->SaveManager() : nullptr) {
        f.LevelLanguage = save->CurrentLanguage();
        f.PlayerId = save->PlayerUniqueGuid();
        f.Scode = save->SessionCode();
        // With no pack selected, the pack id and level index keep their defaults.
        const std::string pack = _context->MainController ? _context->MainController->SelectedPackId() : "";
        if (!pack.empty()) {
            f.PackId = pack;
            f.PackLevelIndex = save->GetCurrentLevelPack(pack);
        }
    }
    return f;
}

void RatePrompt::Install(ManagerSingletons& context) {
    AppServices& services = context.Services();
    IUrlOpener* urls = context.Platform().Urls.get();
    // Made before the service, which gets a raw pointer to it. The members are declared in the
    // same order, so the service is destroyed first.
    _platformConfig = std::make_unique<PlatformConfigAndroid>(services.Setting, urls);
    RemoteConfig* remote = context.remoteConfig();
    BeggarService::Deps deps;
    deps.State.Save = context.SaveManager();
    // Read from the remote configuration at each call, so values that change later are picked up.
    // Without one, the defaults of BeggarRules apply.
    deps.State.Rules = [remote] {
        BeggarRules rules;
        if (remote) {
            rules.LevelCount = remote->BeggarLevelCount();
            rules.DelayLevelHours = remote->BeggarDelayLevelCount();
            rules.HoursDelay = remote->BeggarHoursDelay();
            rules.MailRate = remote->BeggarMailRate();
        }
        return rules;
    };
    deps.State.Now = [&services] { return services.Clock.Now(); };
    engine::Runtime* runtime = services.Runtime;
    deps.State.SteadySeconds = [runtime] { return runtime ? runtime->SteadySeconds() : 0.0; };
    deps.Facts = [this] { return Facts(); };
    deps.SupportAddress = [remote] {
        const std::string address = remote ? remote->MailSupport() : std::string();
        return address.empty() ? std::string(DefaultSupportAddress) : address;
    };
    deps.PlatformConfig = _platformConfig.get();
    deps.Urls = urls;
    _service = std::make_unique<BeggarService>(std::move(deps));
    if (DialogController* dialogs = context.DialogController) {
        BeggarService* service = _service.get();
        dialogs->BeggarOpener = [dialogs, service](std::function<void()> completeCallback) -> Dialog& {
            return BeggarDialogSlider::Open(*dialogs, *service, std::move(completeCallback));
        };
    }
}

void RatePrompt::Show(std::function<void()> completeCallback) {
    if (_context && _context->DialogController) _context->DialogController->ShowBeggarSlider(std::move(completeCallback));
}
