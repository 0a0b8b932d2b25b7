#include "persistence/GameState.h"

#include <cstdint>
#include <limits>

#include "persistence/SaveManager.h"

const std::vector<std::string>& GameState::Languages() {
    static const std::vector<std::string> languages = {"ru", "en", "pt", "de", "es", "fr", "it"};
    return languages;
}

GameState::GameState(const std::vector<std::string>& ownedPackIds, const SaveManager& saveManager) {
    int64_t sum = 0;
    for (const std::string& packId : ownedPackIds) {
        for (const std::string& language : Languages()) {
            const int level = saveManager.GetCurrentLevelPack(packId, language);
            sum += level == -1 ? 101 : level;
        }
    }
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < 0) sum = 0;
    Version = static_cast<int>(sum);
}
