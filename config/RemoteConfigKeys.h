/*
 * Gives the texts that name the tunable values in fetched documents and deployment overrides, so
 * both sides share one spelling. The members are compile-time pointers to literals; there is no
 * state and no instance is needed. Compare them by content, through std::string or
 * std::string_view, because == between two const char pointers compares addresses. A text changed
 * here no longer matches documents or overrides still written with the old one.
 */
#pragma once
// The names of the remotely tunable values.

struct RemoteConfigKeys {
    static constexpr const char* UrlMainConfig = "glimmo_main_config";
    static constexpr const char* UrlEventConfig = "glimmo_event_config";
    static constexpr const char* ModesConfig = "glimmo_modes_config";
    static constexpr const char* StageRewards = "glimmo_stage_rewards";
    static constexpr const char* BeggarIntervalLevel = "glimmo_beggar_interval_level";
    // Differs from the text of BeggarDelayHours only by "level_", so a value meant for one is
    // easily entered under the other.
    static constexpr const char* BeggarDelayLevelHours = "glimmo_beggar_delay_level_hours";
    static constexpr const char* CurrentHintMode = "glimmo_hint_mode";
    static constexpr const char* CurrentCharMode = "glimmo_char_mode";
    // Carries no "glimmo_" prefix, unlike its neighbours; adding one would make it a different
    // key.
    static constexpr const char* LetterSet = "letter_set";
    static constexpr const char* DefaultGameMode = "glimmo_default_game_mode";
    static constexpr const char* BeggarMailRate = "glimmo_beggar_mail_rate";
    static constexpr const char* BeggarDelayHours = "glimmo_beggar_delay_hours";
    static constexpr const char* MailGameSupport = "glimmo_mail_game_support";
    static constexpr const char* NoRewardedStitial = "glimmo_no_rewarded_stitial";
    static constexpr const char* AdsSettings = "glimmo_ads_settings";
    static constexpr const char* RejectConsentCooldownDays = "glimmo_reject_consent_cooldown_days";
    static constexpr const char* PromoActionStartLevel = "glimmo_promo_action_start_level";
    static constexpr const char* PromoActionMinMoney = "glimmo_promo_action_min_money";
    static constexpr const char* PromoActionTimeHours = "glimmo_promo_action_time_hours";
    static constexpr const char* PromoActionCooldownHours = "glimmo_promo_action_cooldown_hours";
    // The text shortens the member's name to "dec", so it can't be derived from the name.
    static constexpr const char* PromoActionDecreaseLevels = "glimmo_promo_action_dec_levels";
    static constexpr const char* StarterPackLevel = "glimmo_starter_pack_levels";
    static constexpr const char* StarterPackCooldownHours = "glimmo_starter_pack_cooldown_hours";
    static constexpr const char* StarterPackDurationHours = "glimmo_starter_pack_duration_hours";
    static constexpr const char* VideoAdShopMaxWatchCount = "glimmo_videoad_shop_max_watch_count";
    static constexpr const char* VideoAdShopCooldownHours = "glimmo_videoad_shop_cooldown_hours";
    static constexpr const char* VideoAdShopWatchDelaySeconds = "glimmo_videoad_shop_watch_delay_seconds";
    static constexpr const char* VideoAdShopReward = "glimmo_videoad_shop_reward";
    static constexpr const char* AppodealKeywords = "glimmo_appodeal_keywords";
    static constexpr const char* ActiveDebug = "is_active_debug_panel";
};
