/*
 * Runs a scene's start-up list once, skipping null entries.
 */
#include "app/Initialized.h"

#include "ui/IInitialized.h"

void Initialized::Run() {
    if (_done) return;
    // Set before the loop, so a nested call cannot restart the walk.
    _done = true;
    for (IInitialized* item : Initializeds)
        if (item) item->Initialized();
}
