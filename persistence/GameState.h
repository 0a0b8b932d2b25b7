#pragma once
// The progress snapshot of the cloud save. For now it measures the progress the player has:
// Version, the sum over the owned packs of the normal level in each of the seven content
// languages (a level of -1 counts as 101). The main screen uses it to tell a new player from
// one whose progress came back from the cloud.
#include <string>
#include <vector>

class SaveManager;

class GameState {
public:
    static const std::vector<std::string>& Languages(); // ru, en, pt, de, es, fr, it

    // ownedPackIds: the packs the player owns (the pack list knows which).
    GameState(const std::vector<std::string>& ownedPackIds, const SaveManager& saveManager);

    int Version = 0;
};
