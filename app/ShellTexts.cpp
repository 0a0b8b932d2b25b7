/*
 * Looks up built-in English text by key in one fixed table, giving the key back when there is no
 * entry.
 */
#include "app/ShellTexts.h"

#include <map>

std::string ShellTexts::English(const std::string& key) {
    // Built on the first call and kept for the rest of the run, so later calls only search it. The
    // match is exact and case-sensitive: a key must be spelt here just as the caller spells it, as
    // with hint_dialot_title beside hint_dialog_text_coins, or the key itself is returned. If a
    // key were listed twice, the first entry would win.
    static const std::map<std::string, std::string> texts = {
        {"level_text", "Level"},
        {"error_dialog_title", "Oops"},
        {"error_dialog_content", "Something went wrong. Please check your connection and try again."},
        {"disk_full", "There is not enough free space on your device."},
        {"exit_dialog_title", "Leaving already?"},
        {"exit_dialog_content", "New pictures are waiting for you. Do you really want to quit?"},
        {"exit_button_yes", "Quit"},
        {"exit_button_no", "Stay"},
        {"setting_title", "Settings"},
        {"setting_sound", "Sound"},
        {"setting_language", "Language"},
        {"store", "Coin store"},
        {"dialot_buy_money_benefit", "Coins open pictures, letters and new packs."},
        {"load_pack_dialog", "Loading the pack"},
        {"buy_button", "Buy"},
        {"buy_button_free", "Get it free"},
        {"money_dialog_title_purchased", "Thank you!"},
        {"money_dialog_content_purchased", "Your coins are here."},
        {"money_dialog_title_video", "Well done!"},
        {"money_dialog_content_video", "You earned coins."},
        {"dayli_bonus_title", "Daily bonus"},
        {"dayli_bonus_body", "Come back tomorrow for more."},
        {"hint_dialot_title", "Stuck?"},
        {"hint_dialot_text", "Open a letter or ask your friends."},
        {"hint_dialot_button_ask_friends", "Ask friends"},
        {"hint_dialog_text_coins", "Open a letter"},
        {"hint_dialog_text_ads", "Watch a video"},
        {"promo_dialog_title", "Special offer"},
        {"promo_dialog_buy_button", "Buy"},
        {"beggar_title", "Enjoying the game?"},
        {"beggar_body", "Tap the stars to rate it."},
        {"beggar_rate", "Rate"},
        {"not_money_info", "Not enough coins"},
        {"buy_money_show_video", "Watch a video"},
        {"pack_end_title", "Pack complete!"},
        {"pack_end_complete", "You have guessed every picture."},
        {"pack_end_button", "Great"},
    };
    // find works on a const map; operator[] would not, as it inserts missing keys.
    auto it = texts.find(key);
    // For example, "store" gives "Coin store", while "shop" has no entry and comes back as "shop".
    return it == texts.end() ? key : it->second;
}
