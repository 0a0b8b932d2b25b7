/*
 * Gives callers and handlers one shared set of names and routing bits. A caller picks a mask and a
 * key, adds parameters under the field names, and the manager uses the mask to choose the
 * handlers. The AppMetrica handler passes the key on as it stands, so changing a literal still
 * compiles but makes later reports arrive under another name. The functions at the end turn a game
 * value into one of a fixed set of names.
 */
#pragma once
// The analytics vocabulary: service (handler) keys and masks, event keys, parameter names,
// the reveal modes' analytics names and the payer segments.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/GameModeController.h"

// Everything here is static, so no instance is needed; the constexpr members are implicitly inline
// and can be used from many source files without a separate definition.
struct AnalyticKeys {
    // Handler keys; a record's mask is a combination of them.
    static constexpr int32_t AppMetrica = 1;
    // Each service key is a single bit of its own, so that masks can be joined with a bitwise or.
    // A new service needs a bit that is not taken yet.
    static constexpr int32_t Firebase = 2;
    static constexpr int32_t GameAnalytics = 4;  // no handler answers to it
    // Equals 3 (1 | 2). The bit of GameAnalytics is left out, and a further service would have to
    // be added here to receive the records sent with this mask.
    static constexpr int32_t AllServices = AppMetrica | Firebase;
    // All 31 value bits of an int32_t are set and the sign bit is clear, so it shares a bit with
    // every positive mask. It is meant as a handler's key, not as a record's mask.
    static constexpr int32_t Dummy = 0x7FFFFFFF;  // the logging handler: every bit

    // Event keys.
    static constexpr const char* OpenGame = "open_game";
    // Sent together with the UniqueIdPlayer attribute when the save reports a new install or
    // reinstall.
    static constexpr const char* NewInstall = "new_install";
    // One key serves all retention marks; the mark itself travels in FieldDay as text, for example
    // "7".
    static constexpr const char* Retention = "retention";
    static constexpr const char* OpenFromNotifications = "open_from_notifications";
    static constexpr const char* LevelStarted = "level_started";
    static constexpr const char* LevelFinished = "level_finished";
    static constexpr const char* PackStarted = "pack_started";
    static constexpr const char* PackFinished = "pack_finished";
    static constexpr const char* ScreenView = "screen_view";
    static constexpr const char* ShowDialog = "show_dialog";
    static constexpr const char* EarnCoins = "earn_coins";
    static constexpr const char* SpentCoins = "spent_coins";
    static constexpr const char* AdShowBanner = "ad_show_banner";
    static constexpr const char* AdClickBanner = "ad_click_banner";
    static constexpr const char* AdShowInterstitial = "ad_show_interstitial";
    static constexpr const char* AdClickInterstitial = "ad_click_interstitial";
    static constexpr const char* AdShowRewarded = "ad_show_rewarded";
    static constexpr const char* AdClickRewarded = "ad_click_rewarded";
    static constexpr const char* NoRewardedVideo = "no_rewarded_video";
    static constexpr const char* PictureTap = "picture_tap";
    static constexpr const char* SelectLetter = "select_letter";
    static constexpr const char* RemoveLetter = "remove_letter";
    static constexpr const char* ClickShare = "click_share";
    static constexpr const char* ClickShuffle = "click_shuffle";
    static constexpr const char* ClickHintCoins = "click_hint_coins";
    static constexpr const char* ClickHintRewarded = "click_hint_rewarded";
    static constexpr const char* ClickExtraCoins = "click_extra_coins";
    static constexpr const char* ClickSkipRewarded = "click_skip_rewarded";
    static constexpr const char* RateClick = "rate_click";
    static constexpr const char* ShopBuyStart = "shop_buy_start";
    // The shop event ends in "finished" but the pack event below in "finish". The strings are
    // separate names, so evening them out would rename an event.
    static constexpr const char* ShopBuyFinished = "shop_buy_finished";
    static constexpr const char* PackBuyStart = "pack_buy_start";
    static constexpr const char* PackBuyFinish = "pack_buy_finish";
    static constexpr const char* SettingsClickSound = "settings_click_sound";
    static constexpr const char* SettingsChangeLang = "settings_change_lang";
    // Differs from the next key only in "packages" against "pack"; the two are distinct events.
    static constexpr const char* VersionPackagesChange = "version_packages_change";
    static constexpr const char* VersionPackChange = "version_pack_change";
    static constexpr const char* AuthGpg = "auth_gpg";
    static constexpr const char* TutorialStarted = "tutorial_started";
    // The same text as CoinsBalance and FieldCoins. The three are told apart by their role as
    // event name, profile attribute or parameter, not by the string.
    static constexpr const char* Coins = "coins";  // resource records and the balance attribute

    // Profile attributes.
    static constexpr const char* PurchaserSegment = "purchaser_segment";
    // This and the next two are three separate attributes with similar names; "complete_packs" is
    // also the beginning of "complete_packs_event", so a search by prefix finds both.
    static constexpr const char* CompletePacks = "complete_packs";
    static constexpr const char* CompletePacksEvent = "complete_packs_event";
    static constexpr const char* CompletedLevels = "completed_levels";
    // The logging handler recognises this name and AmDeviceId as identifiers and hides their
    // values. Another attribute that identifies a player has to be added to its IsIdentifier() to
    // be hidden too.
    static constexpr const char* UniqueIdPlayer = "unique_id_player";
    // Sent at each start-up check as a number, to AppMetrica alone; it is 0 on the day of
    // installation.
    static constexpr const char* DaysInGame = "days_in_game";
    static constexpr const char* CloudSave = "cloud_save";
    static constexpr const char* AmDeviceId = "am_device_id";
    static constexpr const char* VersionPackages = "version_packages";
    static constexpr const char* Rate = "rate";
    static constexpr const char* SawRewardedVideo = "saw_rewarded_video";
    static constexpr const char* DownloadedPacks = "downloaded_packs";
    static constexpr const char* Language = "language";
    static constexpr const char* AppodealKeywords = "appodeal_keywords";
    static constexpr const char* CoinsBalance = "coins";  // the balance, after every change

    // Parameter names.
    static constexpr const char* FieldPack = "pack";
    static constexpr const char* FieldLevel = "level";
    // Parameter names of several words are in camel case, unlike the event and attribute keys with
    // their underscores. The services see the text exactly as written, so the case matters.
    static constexpr const char* FieldMoneyLeft = "moneyLeft";
    static constexpr const char* FieldMechanics = "mechanics";
    static constexpr const char* FieldLanguage = "language";
    static constexpr const char* FieldFreeTaps = "freeTaps";
    static constexpr const char* FieldWord = "word";
    static constexpr const char* FieldIsEvent = "isEvent";
    static constexpr const char* FieldTimer = "timer";
    static constexpr const char* FieldPlayTime = "playTime";
    // Holds the retention mark that was reached, not the actual day count: a player who returns
    // after 10 days sends one event for each unreported mark below 10.
    static constexpr const char* FieldDay = "day";
    static constexpr const char* FieldType = "type";
    static constexpr const char* FieldAction = "action";
    static constexpr const char* FieldName = "name";
    static constexpr const char* FieldItemType = "itemType";
    static constexpr const char* FieldItemId = "itemId";
    static constexpr const char* FieldValue = "value";
    // "place" and "placement" are two different parameters; using one for the other still compiles
    // and puts the value under the wrong name.
    static constexpr const char* FieldPlace = "place";
    static constexpr const char* FieldPlacement = "placement";
    static constexpr const char* FieldLetter = "letter";
    static constexpr const char* FieldIsSuccess = "isSuccess";
    static constexpr const char* FieldIsClickDelete = "isClickDelete";
    static constexpr const char* FieldIsEnoughCoins = "isEnoughCoins";
    static constexpr const char* FieldPrice = "price";
    static constexpr const char* FieldId = "id";
    static constexpr const char* FieldCoins = "coins";
    static constexpr const char* FieldVersion = "version";
    static constexpr const char* FieldFrom = "from";
    static constexpr const char* FieldTo = "to";

    // Item types and ids of coin movements.
    static constexpr const char* Purchase = "purchase";
    // The start money is recorded with this constant followed by StartMoney, item type first and
    // item id second. Both are plain strings, so the compiler does not notice swapped arguments.
    static constexpr const char* CoreGameplay = "coreGameplay";
    static constexpr const char* SinkCoins = "sinkCoins";
    static constexpr const char* BuyPack = "buyPack";
    static constexpr const char* StartMoney = "startMoney";
    static constexpr const char* RewardedFromFinalScreen = "rewardedFromFinalScreen";
    static constexpr const char* DailyBonus = "dailyBonus";
    static constexpr const char* RewardedFromShop = "rewardedFromShop";
    static constexpr const char* LevelReward = "levelReward";
    static constexpr const char* StageReward = "stageReward";
    static constexpr const char* LetterHintUse = "letterHintUse";
    static constexpr const char* TapHintUse = "tapHintUse";

    // Game place values ({"game": ...}).
    static constexpr const char* GamePlaceKey = "game";
    static constexpr const char* PlaceTutorial = "tutorial";
    static constexpr const char* PlaceEvent = "event";
    static constexpr const char* PlaceUsual = "usual";

    // The reveal mode's analytics name ("clicks", "limit", "cleaner", ...).
    static const char* Mode(GameModeController::GameMode mode);
    // Payer segments by threshold of total spend, ascending.
    static const std::vector<std::pair<double, const char*>>& PurchaserSegments();
    // "none" for 0 (or less), else the name of the last threshold the total exceeds.
    static std::string GetPurchaserSegment(double total);
};
