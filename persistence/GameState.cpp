#include "persistence/GameState.h"

#include <cstdint>
#include <limits>

#include "packs/Pack.h"
#include "persistence/SaveManager.h"

const std::vector<std::string>& GameState::Languages() {
    static const std::vector<std::string> languages = {"ru", "en", "pt", "de", "es", "fr", "it"};
    return languages;
}

GameState::GameState(const std::vector<std::shared_ptr<Pack>>& packs, const SaveManager& saveManager) {
    int64_t sum = 0;
    for (const auto& pack : packs) {
        if (!pack || !pack->Purchased()) continue;
        for (const std::string& language : Languages()) {
            const int level = saveManager.GetCurrentLevelPack(pack->Id(), language);
            sum += level == -1 ? 101 : level;
        }
    }
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < 0) sum = 0;
    Version = static_cast<int>(sum);
}
