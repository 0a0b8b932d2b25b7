#pragma once
// A pooled view of the interface (a coin, a pack card, a letter tile, a wave). Views of later
// screens derive from it so they can come from the pools of PoolController.
#include "engine/Node.h"

class PoolItem : public engine::Component {
public:
    // Called when the view goes back to its pool; a view resets its look here.
    virtual void DefaultValue() {}
};
