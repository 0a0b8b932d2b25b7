/*
 * Builds a still view of one level from the pack catalogue, the save data and the level file.
 * StartGame looks up the pack, fills the header, then rebuilds the children of the "Picture" and
 * "Answer" nodes, so it can be called again for another pack. Back hands control to the main
 * screen, with Sequence as the shared lock that blocks further presses until the change calls
 * back. Initialized must run first, because it finds the ManagerSingletons that the other two use.
 */
#include "support/GameScreenPreview.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "model/LoadLevelsJson.h"
#include "model/Utf8Text.h"
#include "persistence/SaveManager.h"
#include "support/OwnedPacks.h"
#include "ui/ColorsPaletteController.h"
#include "ui/Header.h"
#include "ui/ManagerSingletons.h"
#include "ui/ScreensControllers.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

void GameScreenPreview::Initialized() {
    if (!ManagerSingletons) ManagerSingletons = ManagerSingletons::InstanceOrNull();
    if (Header* header = ManagerSingletons->GameHeader) {
        header->SetSequenceInterrupter(&Sequence);
        header->SetAction([this] { Back(); });
    }
}

void GameScreenPreview::StartGame(const std::string& packId) {
    using P = ColorsPaletteController;
    ::ManagerSingletons& context = *ManagerSingletons;
    UiBuilder& ui = context.Ui();
    SaveManager& save = *context.SaveManager();
    _pack = packId;
    OwnedPacks::Entry pack = OwnedPacks::Find(engine::Files::DataDir(), packId, save.CurrentLanguage());
    // The stored number counts from zero and is passed to LoadLevel unchanged; the header shows
    // one more, so a stored 0 reads as level 1.
    int number = save.GetGameLevelNumberForPack(packId);
    if (Header* header = context.GameHeader) {
        header->SetGame(pack.Title, context.PackPicture(pack.Icon));
        header->SetGame(number + 1);
    }
    if (context.Sounds) context.Sounds->GameInOnClick();

    LoadLevelsJson levels(packId, [&save] { return save.CurrentLanguage(); });
    auto level = levels.LoadLevel(number);

    engine::Node& screen = GetNode();
    engine::Node* picture = screen.FindChild("Picture");
    engine::Node* answer = screen.FindChild("Answer");
    for (engine::Node* area : {picture, answer})
        if (area)
            for (auto& child : area->Children()) child->Destroy();
    if (picture) {
        engine::Node& card = ui.Card(*picture, "Card", P::Surface, 36);
        card.Stretch();
        engine::Node& image = card.AddChild("Image");
        image.Stretch(18, 18, 18, 18);
        engine::Sprite sprite;
        if (level)
            sprite = ui.Picture(engine::Files::JoinPath(engine::Files::JoinPath(engine::Files::DataDir(), packId),
                                                        level->NameCard() + ".jpg"));
        if (sprite.Valid()) {
            image.AddComponent<engine::Image>(sprite).SetPreserveAspect(true);
            ui.RoundCorners(image, 24, P::Surface);
        } else {
            // Without a level or a valid picture a plain rounded plate fills the card, so a pack
            // lacking its images still opens.
            image.AddComponent<engine::Image>(ui.Rounded(24), ui.Color(P::Frame));
        }
    }
    if (answer && level) {
        size_t letters = Utf8Text::Decode(level->Word()).size();
        // Slots shrink to keep the row within 680 units, with 8 between neighbours. Five letters
        // would allow 128 and are capped at 84; ten letters give (680 - 80) / 10 = 60. The max
        // keeps an empty word from dividing by zero.
        float size = std::min(84.f, (680.f - 8.f * static_cast<float>(letters)) / std::max<size_t>(letters, 1));
        // Centre of the first slot, so that the row sits around the middle: five slots of 84 start
        // at -(5 * 92 - 8) / 2 + 42 = -184 and end at 184.
        float x0 = -(static_cast<float>(letters) * (size + 8) - 8) / 2 + size / 2;
        for (size_t i = 0; i < letters; ++i) {
            engine::Node& slot = ui.Card(*answer, "Slot" + std::to_string(i), P::Frame, 16);
            slot.Place({0.5f, 0.5f}, {x0 + static_cast<float>(i) * (size + 8), 0}, {size, size});
        }
    }
}

void GameScreenPreview::Back() {
    ::ManagerSingletons& context = *ManagerSingletons;
    if (Sequence.ButtonPressed() || !context.ScreensControllers->OpenScreen) return;
    Sequence.InPressed();
    _pack.clear();
    // The callback keeps a pointer into this component, which must therefore still exist when the
    // screen change ends.
    SequenceInterrupter* lock = &Sequence;
    context.ScreensControllers->ChangeState(ScreensControllers::Screens::Main, [lock] { lock->NotPressed(); });
    if (context.GameHeader) context.GameHeader->DefaultValueInStateGame(false, {}, true);
}
