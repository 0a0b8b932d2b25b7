/*
 * Gives each localization key a named constant, so game code can pass Locale::Store instead of
 * typing "store", and gathers the same constants in one array for code that has to walk through
 * them. A constant holds only the key; the text comes from looking it up in the table of the
 * language in use. Such a lookup shows a key without an entry as the key in brackets, for example
 * "[store]". Nothing here has state or runs at start-up, as the values are compile-time constants.
 */
#pragma once
// The localization keys the game code uses. Every key here is in every shipped table.
#include <array>

// A new key takes three edits here: the constant, its entry in All, and the array size. One entry
// too many for the size does not compile, but one too few does, and leaves a null pointer at the
// end that a loop building std::string from the entries would trip over. The members are
// implicitly inline because they are static constexpr, so no .cpp file has to define them. Compare
// keys as strings: == on two const char* compares addresses, not letters.
struct Locale {
    static constexpr const char* AppodealBuyMoneyDialog = "appodeal_buy_money_dialog";
    static constexpr const char* AppodealPurchasedDialog = "appodeal_purchased_dialog";
    static constexpr const char* BeggarBody = "beggar_body";
    static constexpr const char* BeggarRate = "beggar_rate";
    static constexpr const char* BeggarTell = "beggar_tell";
    static constexpr const char* BeggarThanks = "beggar_thanks";
    static constexpr const char* BeggarTitle = "beggar_title";
    // This key is also the beginning of the next one, "buy_button_free". Match whole keys when
    // searching or replacing, or a change meant for one will touch both.
    static constexpr const char* BuyButton = "buy_button";
    static constexpr const char* BuyButtonFree = "buy_button_free";
    static constexpr const char* BuyMoneyShowVideo = "buy_money_show_video";
    static constexpr const char* Copied = "copied";
    // The spelling "dayli" is part of the key. Changing it here without the same change in each
    // table would make the lookup miss and show "[dayli_bonus_body]".
    static constexpr const char* DayliBonusBody = "dayli_bonus_body";
    static constexpr const char* DayliBonusTitle = "dayli_bonus_title";
    // "dialot" belongs to the key as written, here and in the hint keys further down. Some hint
    // keys use "dialog" instead, so copy the spelling of the exact key and do not carry it over
    // from a neighbour.
    static constexpr const char* DialotBuyMoneyBenefit = "dialot_buy_money_benefit";
    static constexpr const char* DialotBuyMoneyTest = "dialot_buy_money_test";
    static constexpr const char* DiskFull = "disk_full";
    static constexpr const char* DontMiss = "dont_miss";
    static constexpr const char* ErrorDialogContent = "error_dialog_content";
    static constexpr const char* ErrorDialogTitle = "error_dialog_title";
    // The four timer keys differ only in what follows the last underscore, and that part has
    // capitals while the rest is lower case. Keep the case as it is when adding the key to a
    // table.
    static constexpr const char* EventTimerFormatD = "event_timer_format_D";
    static constexpr const char* EventTimerFormatH = "event_timer_format_H";
    // "event_timer_format_M" and "event_timer_format_Min" are two separate keys, the first being
    // the beginning of the second. Both need an entry of their own in a table.
    static constexpr const char* EventTimerFormatM = "event_timer_format_M";
    static constexpr const char* EventTimerFormatMin = "event_timer_format_Min";
    static constexpr const char* ExitButtonNo = "exit_button_no";
    static constexpr const char* ExitButtonYes = "exit_button_yes";
    static constexpr const char* ExitDialogContent = "exit_dialog_content";
    static constexpr const char* ExitDialogTitle = "exit_dialog_title";
    static constexpr const char* Free = "free";
    static constexpr const char* GameButtonContinue = "game_button_continue";
    // Spelled "dialog", unlike "hint_dialot_text" below, which is a different key with its own
    // entry.
    static constexpr const char* HintDialogTextAds = "hint_dialog_text_ads";
    static constexpr const char* HintDialogTextCoins = "hint_dialog_text_coins";
    static constexpr const char* HintDialotButtonAskFriends = "hint_dialot_button_ask_friends";
    static constexpr const char* HintDialotText = "hint_dialot_text";
    static constexpr const char* HintDialotTitle = "hint_dialot_title";
    static constexpr const char* LevelText = "level_text";
    static constexpr const char* LoadPackDialog = "load_pack_dialog";
    static constexpr const char* MoneyDialogContentPurchased = "money_dialog_content_purchased";
    static constexpr const char* MoneyDialogContentVideo = "money_dialog_content_video";
    static constexpr const char* MoneyDialogTitlePurchased = "money_dialog_title_purchased";
    static constexpr const char* MoneyDialogTitleVideo = "money_dialog_title_video";
    static constexpr const char* NamePanelPurchasedPack = "name_panel_purchased_pack";
    static constexpr const char* New = "new";
    static constexpr const char* NoThanks = "no_thanks";
    static constexpr const char* NotMoneyInfo = "not_money_info";
    static constexpr const char* NotificationContent = "notification_content";
    static constexpr const char* NotificationTitle = "notification_title";
    static constexpr const char* PackEndButton = "pack_end_button";
    static constexpr const char* PackEndComplete = "pack_end_complete";
    static constexpr const char* PackEndTitle = "pack_end_title";
    static constexpr const char* Popular = "popular";
    static constexpr const char* PraiseInfoCommon = "praise_info_common";
    static constexpr const char* PraiseInfoEvent = "praise_info_event";
    static constexpr const char* PraiseSuccess = "praise_success";
    static constexpr const char* PraiseSuccessEvent = "praise_success_event";
    static constexpr const char* ProgressButtonPlay = "progress_button_play";
    static constexpr const char* ProgressButtonRepeated = "progress_button_repeated";
    static constexpr const char* PromoDialogBody = "promo_dialog_body";
    static constexpr const char* PromoDialogBuyButton = "promo_dialog_buy_button";
    static constexpr const char* PromoDialogRemained = "promo_dialog_remained";
    static constexpr const char* PromoDialogTitle = "promo_dialog_title";
    static constexpr const char* RemarkBuyMoneyHit = "remark_buy_money_hit";
    static constexpr const char* RemarkBuyMoneySuper = "remark_buy_money_super";
    static constexpr const char* Sale = "sale";
    static constexpr const char* SettingLanguage = "setting_language";
    static constexpr const char* SettingSound = "setting_sound";
    static constexpr const char* SettingTitle = "setting_title";
    static constexpr const char* ShareAskFriendsSubject = "share_ask_friends_subject";
    static constexpr const char* ShareAskFriendsText = "share_ask_friends_text";
    static constexpr const char* StarterPackTitle = "starter_pack_title";
    static constexpr const char* Store = "store";
    static constexpr const char* TutorialGameButtonTitle = "tutorial_game_button_title";
    static constexpr const char* TutorialGameContentTitle = "tutorial_game_content_title";
    static constexpr const char* TutorialGameDialogTitle = "tutorial_game_dialog_title";
    // The mode keys end in a capitalised word after "tutorial_mode_text_". Code that builds such a
    // key from a mode's name has to produce the same capitals: "tutorial_mode_text_Cars", not
    // "tutorial_mode_text_cars".
    static constexpr const char* TutorialModeTextCars = "tutorial_mode_text_Cars";
    static constexpr const char* TutorialModeTextCleaner = "tutorial_mode_text_Cleaner";
    // The Clicks mode has a text of its own; the Grid text is worded to fit it as well.
    static constexpr const char* TutorialModeTextClicks = "tutorial_mode_text_Clicks";
    static constexpr const char* TutorialModeTextGrid = "tutorial_mode_text_Grid";
    // The last part is two words run together without an underscore, so the key does not follow
    // the lower-case, underscored pattern of most keys above.
    static constexpr const char* TutorialModeTextLimitedErasure = "tutorial_mode_text_LimitedErasure";
    static constexpr const char* TutorialModeTextPuck = "tutorial_mode_text_Puck";
    static constexpr const char* TutorialModeTextPuzzle = "tutorial_mode_text_Puzzle";
    static constexpr const char* TutorialModeTextVacuum = "tutorial_mode_text_Vacuum";

    // Every key above.
    static constexpr std::array<const char*, 81> All = {
        AppodealBuyMoneyDialog,
        AppodealPurchasedDialog,
        BeggarBody,
        BeggarRate,
        BeggarTell,
        BeggarThanks,
        BeggarTitle,
        BuyButton,
        BuyButtonFree,
        BuyMoneyShowVideo,
        Copied,
        DayliBonusBody,
        DayliBonusTitle,
        DialotBuyMoneyBenefit,
        DialotBuyMoneyTest,
        DiskFull,
        DontMiss,
        ErrorDialogContent,
        ErrorDialogTitle,
        EventTimerFormatD,
        EventTimerFormatH,
        EventTimerFormatM,
        EventTimerFormatMin,
        ExitButtonNo,
        ExitButtonYes,
        ExitDialogContent,
        ExitDialogTitle,
        Free,
        GameButtonContinue,
        HintDialogTextAds,
        HintDialogTextCoins,
        HintDialotButtonAskFriends,
        HintDialotText,
        HintDialotTitle,
        LevelText,
        LoadPackDialog,
        MoneyDialogContentPurchased,
        MoneyDialogContentVideo,
        MoneyDialogTitlePurchased,
        MoneyDialogTitleVideo,
        NamePanelPurchasedPack,
        New,
        NoThanks,
        NotMoneyInfo,
        NotificationContent,
        NotificationTitle,
        PackEndButton,
        PackEndComplete,
        PackEndTitle,
        Popular,
        PraiseInfoCommon,
        PraiseInfoEvent,
        PraiseSuccess,
        PraiseSuccessEvent,
        ProgressButtonPlay,
        ProgressButtonRepeated,
        PromoDialogBody,
        PromoDialogBuyButton,
        PromoDialogRemained,
        PromoDialogTitle,
        RemarkBuyMoneyHit,
        RemarkBuyMoneySuper,
        Sale,
        SettingLanguage,
        SettingSound,
        SettingTitle,
        ShareAskFriendsSubject,
        ShareAskFriendsText,
        StarterPackTitle,
        Store,
        TutorialGameButtonTitle,
        TutorialGameContentTitle,
        TutorialGameDialogTitle,
        TutorialModeTextCars,
        TutorialModeTextCleaner,
        TutorialModeTextClicks,
        TutorialModeTextGrid,
        TutorialModeTextLimitedErasure,
        TutorialModeTextPuck,
        TutorialModeTextPuzzle,
        TutorialModeTextVacuum,
    };
};
