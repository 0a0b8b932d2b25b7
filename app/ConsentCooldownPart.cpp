/*
 * Hooks a listener onto the remote configuration through the scene's service installers. When the
 * first update arrives, the listener gathers the consent service, the ads service and the save
 * manager and hands them to DataPrivacyManager.
 */
#include "app/ConsentCooldownPart.h"

#include <memory>

#include "config/DataPrivacyManager.h"
#include "config/RemoteConfig.h"
#include "platform/PlatformServices.h"
#include "ui/ManagerSingletons.h"

GamePart ConsentCooldownPart::Part() {
    return GamePart{"ConsentCooldown", [](GamePartScene& scene) {
                        scene.Context.AddServiceInstaller([](ManagerSingletons& context) {
                            RemoteConfig* remote = context.remoteConfig();
                            if (!remote) return;
                            ManagerSingletons* ctx = &context;
                            // Held by pointer because the lambda's own captures are const: the
                            // mark set in one call must be seen by the next.
                            auto done = std::make_shared<bool>(false);
                            // The subscription is not withdrawn here, so both captured raw
                            // pointers must stay valid for as long as updates can arrive.
                            remote->OnConfigUpdated.SubscribeForever([ctx, remote, done] {
                                if (*done) return;
                                *done = true;
                                // The services are looked up when the update arrives, not when the
                                // installer runs.
                                IConsentService* consent = ctx->Platform().Consent.get();
                                IAdsService* ads = ctx->Platform().Ads.get();
                                if (!consent || !ads || !ctx->SaveManager()) return;
                                DataPrivacyManager::TrackConsentStatus(remote->RejectConsentCooldownDays(),
                                                                      *ctx->SaveManager(), *consent, *ads);
                            });
                        });
                    }};
}
