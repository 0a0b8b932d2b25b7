#pragma once
// The start-up walk of the main scene: calls Initialized() on each listed component, in list
// order, once. The application context comes first. An exception in one call stops the walk
// and propagates to the caller.
#include <vector>

#include "engine/Node.h"

class IInitialized;

class Initialized : public engine::Component {
public:
    std::vector<IInitialized*> Initializeds;

    // Runs the walk; a second call does nothing.
    void Run();
    bool Done() const { return _done; }

private:
    bool _done = false;
};
