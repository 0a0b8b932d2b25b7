#pragma once
// One full-size screen (the main screen or the game screen) that the screen switcher slides.
#include "engine/Node.h"

class ManagerSingletons;

class ScreenView : public engine::Component {
public:
    enum class ChangState { Middle = 0, RightShow = 1, LeftShow = 2 };

    ::ManagerSingletons* ManagerSingletons = nullptr;
    engine::Node& Element() const { return GetNode(); }
    // Where the screen is: in the view, or waiting off its right or left side.
    ChangState State() const;
};
