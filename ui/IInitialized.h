#pragma once
// One-time set-up of a component, called once per run in the order the main scene's
// Initialized list gives, instead of at construction: a component may then rely on every
// service that an earlier entry (the application context first) has built.
class IInitialized {
public:
    virtual ~IInitialized() = default;
    virtual void Initialized() = 0;
};
