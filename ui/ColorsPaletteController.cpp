/*
 * Looks colours up by one-based number: Colors(2) reads index 1 of the array that All copies
 * afresh, so a changed ItemColor field shows on the next call.
 */
#include "ui/ColorsPaletteController.h"

std::array<engine::Color, ColorsPaletteController::Count> ColorsPaletteController::All() const {
    return {ItemColor1, ItemColor2,  ItemColor3,  ItemColor4,  ItemColor5,  ItemColor6,  ItemColor7, ItemColor8,
            ItemColor9, ItemColor10, ItemColor11, ItemColor12, ItemColor13, ItemColor14, ItemColor15};
}

engine::Color ColorsPaletteController::Colors(int number) const {
    if (number < 1 || number > Count) return ItemColor1;
    return All()[static_cast<size_t>(number - 1)];
}
