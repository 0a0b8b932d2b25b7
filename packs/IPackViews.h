#pragma once
// What the pack model asks of the main screen's pack cards: a pool of cards, the row of owned
// packs and the grid of packs on sale. The main screen implements it; without one (tests,
// tools) packs simply have no cards.
class Pack;
class PackView;

class IPackViews {
public:
    virtual ~IPackViews() = default;

    // A card from the pool, filled for the pack; not yet in a list.
    virtual PackView* TakeCard(Pack& pack) = 0;
    // Gives the pack's card back to the pool (it is out of its list by then).
    virtual void ReturnCard(Pack& pack, PackView* card) = 0;
    // Puts the pack's card into the list that fits its ownership: the row when owned, else the grid.
    virtual void PlaceCard(Pack& pack) = 0;
    // Moves the card from the grid to the row (owned) or back.
    virtual void MoveCard(Pack& pack, bool owned) = 0;
    // Takes the card out of whichever list holds it.
    virtual void RemoveCardFromList(Pack& pack) = 0;
    // Moves the card to the end of its list (the grid shows packs on sale in sorted order).
    virtual void MoveCardToEnd(Pack& pack) = 0;
    // Redraws the card from the pack's fields (title, icon, price, ribbon).
    virtual void RefreshCard(Pack& pack) = 0;
    // Redraws the progress text of an owned pack's card (after a change of language).
    virtual void RefreshProgress(Pack& pack) = 0;
};
