/*
 * Builds the share layout beside the game screen and turns a press of an ask-friends button into a
 * shared picture. Part wires the scene nodes once, while AskFriends refreshes the level, spacing,
 * background and scale on every press. Share then receives the image through a callback, writes
 * the file and passes its path to the platform. A missing image or a failed write is logged and
 * ends the request.
 */
#include "app/ShareManager.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gameplay/GameButtonController.h"
#include "gameplay/GameController.h"
#include "model/PercentEncoding.h"
#include "model/Setting.h"
#include "persistence/SaveManager.h"
#include "platform/PlatformServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

GamePart ShareManager::Part() {
    return {"Share", [](GamePartScene& scene) {
                auto& share = scene.SceneRoot.AddChild("Share").AddComponent<ShareManager>();
                share._context = &scene.Context;
                share._dataDir = engine::Files::DataDir();
                ScreenshotView& view = share.screenshotController.screenshotView;
                view.Build(share.GetNode());
                view.picture = scene.GameScreen.FindChild("Picture");
                view.gameGrid = scene.GameScreen.FindChild("Chars");
                // Both ask-friends buttons (the game screen's and the stuck dialog's) share.
                engine::Node* panel = scene.GameScreen.FindChild("Buttons");
                if (auto* buttons = panel ? panel->GetComponent<GameButtonController>() : nullptr) {
                    // The handler holds a plain pointer, so it must not be called once the
                    // component is destroyed.
                    ShareManager* me = &share;
                    buttons->AskFriends = [me](const std::string&) { me->AskFriends(); };
                }
            }};
}

std::string ShareManager::StoreLink(const std::string& storePage, const std::string& language,
                                    const std::string& iosStore) {
    // A page that already has a query takes a further parameter: "p?id=1" continues with '&',
    // while "p" starts its query with '?'.
    const char joint = storePage.find('?') == std::string::npos ? '?' : '&';
    // The campaign string is encoded whole so that its own '=' and '&' stay inside the referrer
    // value.
    std::string link = storePage + joint + "referrer=" +
                       PercentEncoding::Encode("utm_source=ask_friends&utm_campaign=" + language);
    if (!iosStore.empty()) link += " " + iosStore;
    return link;
}

std::string ShareManager::FilePath() const { return engine::Files::JoinPath(_dataDir, FileName); }

void ShareManager::AskFriends() {
    if (!_context) return;
    ScreenshotController& shot = screenshotController;
    // The level in hand and the spacing of its row.
    GameController* flow = GameController::Current();
    ScreenshotView& view = shot.screenshotView;
    // With no built level both pointers become null, which makes the view's Init fail and Share
    // receive no image; otherwise the view would keep pointers from an earlier press.
    view.answer = flow && flow->IsLevelBuilt() ? flow->AnswerController.get() : nullptr;
    view.chars = flow && flow->IsLevelBuilt() ? flow->CharController.get() : nullptr;
    if (const ::Setting* setting = _context->Setting) {
        view.maxCharSpacing = static_cast<float>(setting->maxCharSpacing);
        view.twoLinesSpace = setting->twoLinesSpace;
    }
    shot.canvasSize = _context->Runtime().CanvasSize();
    shot.background = _context->Ui().Color(ColorsPaletteController::Background);
    // As sharp as the screen shows it, and never below one pixel per canvas unit.
    shot.pixelsPerUnit = std::max(1.f, _context->Runtime().Scale());
    // The callback runs before Screenshot returns, while the tiles are still in the share layout.
    shot.Screenshot([this](std::optional<engine::ImageRgba> image) { Share(image); });
}

void ShareManager::Share(const std::optional<engine::ImageRgba>& image) {
    if (!image) {
        engine::Log::Write("ShareManager", "can't ask friends: screenshot = null");
        return;
    }
    const std::string path = FilePath();
    if (!engine::Files::WriteFileAtomic(path, engine::EncodePng(*image))) {
        engine::Log::Error("ShareManager", "can't ask friends: cannot write " + path);
        return;
    }
    IShareService* sheet = _context->Platform().Share.get();
    // Without a share service the picture stays on disk and nothing opens.
    if (!sheet) return;
    const ::Setting* setting = _context->Setting;
    const std::string language = _context->SaveManager() ? _context->SaveManager()->CurrentLanguage() : "en";
    sheet->Share({path, _context->LocaleString("share_ask_friends_text"), _context->LocaleString("share_ask_friends_subject"),
                  StoreLink(setting ? setting->urlPlayMarket : "", language, setting ? setting->urlIosStore : "")});
}
