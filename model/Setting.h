#pragma once
// The built-in settings record of the application context: prices, delays, layout limits,
// the built-in JSON texts and the three nested records. The numbers are the defaults; the
// start-up may set others (addresses come from the deployment settings, the JSON texts from
// the content folder through LoadContentTexts).
#include <string>
#include <vector>

#include "engine/Math.h"
#include "model/AdSetting.h"
#include "model/GameAnimationSettings.h"
#include "model/GameSettings.h"

struct Setting {
    using PanelImage = ::PanelImage;

    int priceUseAHint = 10;
    int starToMoney = 1;
    float showedDelay = 0.3f;
    float pushNotificationOnSecondDay = 60.0f;
    float pushNotificationOnSeventhDay = 604800.0f;
    float pushNotificationOnThirtiethDay = 2592000.0f;
    // The store pages: the rate prompt's review and the ask-friends link (the deployment's
    // "store_url" replaces the first).
    std::string urlPlayMarket = "https://play.google.com/store/apps/details?id=com.zentaro.games.android.glimmo";
    std::string urlIosStore = "https://apps.apple.com/app/glimmo/id6470000000";
    // The settings dialog's links.
    std::string urlPrivacyPolicy = "https://glimmo.example/privacy";
    std::string urlTerms = "https://glimmo.example/terms";
    std::string urlDefaultConfig;
    int countFalseAnswerToHint = 5;
    int timeToHint = 70;
    float durationPulse = 0.7f;
    int dailyBonus = 50;
    int bonusDay = 1;
    int moneyStart = 200;
    float minAnswerCharSize = 68.0f;
    float maxAnswerCharSize = 200.0f;
    int maxCountLettersInRow = 8;
    // Resource path of the back tile's icon (set by the screens that draw it).
    std::string BackLitter;
    // Catalogue sort order as pack type numbers: New, Sale, Popular, Free, Paid.
    std::vector<int> SortirovkaPack{1, 2, 3, 0, 4};
    // Ascending word lengths above which one, then two wrong letters are tolerated.
    std::vector<int> Erratums{5, 9};
    int maxCharForSecondLine = 14;
    int maxCharSpacing = 30;
    int spaceDecrease = 3;
    float twoLinesSpace = 3.0f;
    // Built-in stage rewards table and event configuration (JSON arrays).
    std::string stageRewards = "[]";
    std::string eventConfig = "[]";
    GameSettings gameSettings;
    AdSetting adSetting;
    GameAnimationSettings gameAnimationSettings;
    engine::Vec2 CellSizeJacketPack{300.0f, 360.0f};
    std::string gameId;

    // Replaces modesConfig, stageRewards and eventConfig with the content folder's
    // modesConfig.json, stageRewards.json and eventConfig.json. A file that is missing, does
    // not parse, or (for the modes) lacks a mode or a property keeps the text in force; each
    // such file is logged. Returns true when all three were taken.
    bool LoadContentTexts(const std::string& contentDir);
};
