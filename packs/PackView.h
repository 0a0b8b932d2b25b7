#pragma once
// One pack card of the main screen (a pooled view): the icon, the title, and either the
// progress of an owned pack (percentage, bar and a completion badge at 100%) or the ribbon and
// price of a pack on sale. Paths inside a card: Face (the button), Face/Icon, Face/Title,
// Face/Progress, Face/Bar/Fill, Face/Done, Face/Price/Label, Face/Ribbon/Label.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "ui/PoolItem.h"

namespace engine {
class Image;
class Text;
}
class CompletedPackView;
class ImageCacheController;
class ManagerSingletons;
class Pack;
class UiBuilder;

class PackView : public PoolItem {
public:
    // Scene-wired parts (set by Build).
    engine::Node* Face = nullptr;
    engine::Image* Icon = nullptr;
    engine::Text* TitleText = nullptr;
    engine::Text* ProgressText = nullptr;
    engine::Node* Bar = nullptr;
    engine::Image* BarFill = nullptr;
    engine::Node* Done = nullptr;
    CompletedPackView* Completed = nullptr; // fades the Done badge in at 100%
    engine::Node* Price = nullptr;
    engine::Text* PriceText = nullptr;
    engine::Node* Ribbon = nullptr;
    engine::Image* RibbonImage = nullptr;
    engine::Text* RibbonText = nullptr;
    float DurationClick = 0.3f;
    float AmplitudeClick = 0.05f;

    ::ManagerSingletons* ManagerSingletons = nullptr;
    ImageCacheController* ImageCache = nullptr;
    // Runs on a tap (the list's owner decides what a tap does).
    std::function<void(PackView&)> OnClick;
    // Raised by ShowProgressPack: whether the progress reads 100%.
    engine::Event<bool> OnProgressUpdate;

    // Builds a card of the given size under parent.
    static PackView& Build(engine::Node& parent, UiBuilder& ui, engine::Vec2 size);

    Pack* CurrentPack() const { return _pack; }
    // Remembers the pack, fills the card and asks for its icon (the default icon until it comes).
    void FillPack(Pack& pack);
    // Fills the card again from its pack.
    void UpdatePackView();
    void ShowProgressPack();
    // Scales the card for the panel: its own pack open (1 + amplitude), another (1 - amplitude),
    // none (1).
    void ClickAnimation(const Pack* open);
    void Click();

    // The progress label of a normal level in a pack finished at finishLevel (its level
    // count): "0%" .. "100%", 100% once the last level is solved.
    static std::string ProgressLabel(int level, int finishLevel = 101);
    // Ribbon label keys per type ("" for Paid: no ribbon).
    static const char* RibbonKey(int packType);

    void DefaultValue() override;
    void OnEnable() override;

private:
    void ShowDefaultIcon();
    Pack* _pack = nullptr;
    uint64_t _iconRequest = 0; // a picture that arrives for an older request is dropped
    bool _built = false;
};
