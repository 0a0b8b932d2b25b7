#pragma once
// What the shell needs from the main screen: the back key's action there and the version of
// the catalogue in force (the settings dialog shows it) and the pack selected in the list. The main screen registers itself with
// the application context (ManagerSingletons::SetMainScreen).
#include <string>

class IMainScreen {
public:
    virtual ~IMainScreen() = default;
    virtual void Back() = 0;
    // Empty while no catalogue is read.
    virtual std::string CatalogueVersion() const = 0;
    // The pack selected in the pack list (the feedback mail names it); empty when none is.
    virtual std::string SelectedPackId() const { return {}; }
};
