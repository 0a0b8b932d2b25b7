#pragma once
// Everything the hidden picture and its reveal modes reach outside themselves, handed over by
// the level flow when it builds the game screen. The referenced objects belong to the
// application context and outlive the game screen.
#include "engine/Event.h"
#include "picture/PictureServices.h"

class GameModeController;
class ModesSetting;
class MoneyAnimView;
class MoneyManager;
class SaveManager;
struct Setting;

struct PictureContext {
    const Setting& Settings;            // bigRadius, circleAnimTime, starToMoney, coin timings, mode art
    GameModeController& Modes;          // the mode of the level in hand
    const ModesSetting& ModesSettings;  // the modes configuration in force
    SaveManager& Saves;                 // tap save strings, the advertising switch
    MoneyManager& Money;                // the coin balance
    MoneyAnimView* MoneyAnim = nullptr; // coin flights (coins are credited at once without it)
    // The level flow's events on which a level's panel removes itself.
    engine::Event<>* OnGameStart = nullptr;
    engine::Event<>* OnGameBack = nullptr;
    PictureServices Services;
};
