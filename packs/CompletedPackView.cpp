/*
 * Shows or hides a card's completion badge from the progress reports that Bind subscribes to.
 * _shown makes repeated reports of completion do nothing.
 */
#include "packs/CompletedPackView.h"

#include "engine/CanvasGroup.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "packs/PackView.h"

void CompletedPackView::Bind(PackView& card, engine::Node& badge) {
    Badge = &badge;
    Group = badge.GetComponent<engine::CanvasGroup>();
    if (!Group) Group = &badge.AddComponent<engine::CanvasGroup>(0.f);
    _progress = card.OnProgressUpdate.Subscribe([this](bool complete) { SetCompleted(complete); });
    // The badge starts hidden and waits for the next report.
    Hide();
}

void CompletedPackView::SetCompleted(bool complete) {
    if (!complete) return Hide();
    if (_shown || !Badge || !Group) return;
    _shown = true;
    // A running fade is stopped first so that it cannot overwrite the alpha set here.
    engine::tw::Kill(*Badge);
    Group->SetAlpha(0.f);
    Badge->SetActive(true);
    engine::tw::Fade(*Group, 1.f, Duration);
}

void CompletedPackView::Hide() {
    _shown = false;
    if (!Badge) return;
    engine::tw::Kill(*Badge);
    if (Group) Group->SetAlpha(0.f);
    Badge->SetActive(false);
}
