/*
 * Keeps two roots under the canvas, the scene on screen and a persistent one, plus a hidden third
 * while a load runs. LoadAsync prepares that third root and its step list, each Update runs one
 * step on it, and Finish puts it in the old scene's place.
 */
#include "engine/SceneManager.h"

#include "engine/Node.h"

namespace engine {

SceneManager::SceneManager(Node& canvas) : _canvas(canvas) {
    _current = &_canvas.AddChild("Scene");
    _current->Stretch();
    _persistent = &_canvas.AddChild("Persistent");
    _persistent->Stretch();
}

void SceneManager::PlaceColumn(Node& node) const {
    // The half unit of slack lets rounding through: on a canvas 720 wide, a column of 719.5 or
    // more is stretched.
    if (_columnWidth <= 0 || _columnWidth >= _canvas.Size().x - 0.5f) {
        node.Stretch();
        return;
    }
    node.SetAnchors({0.5f, 0}, {0.5f, 1});
    node.SetPivot({0.5f, 0.5f});
    node.SetAnchoredPosition({0, 0});
    node.SetSizeDelta({_columnWidth, 0});
}

void SceneManager::SetColumnWidth(float width) {
    _columnWidth = width;
    for (Node* n : {_current, _persistent, _loading})
        if (n) PlaceColumn(*n);
}

Node& SceneManager::Current() { return *_current; }
Node& SceneManager::Persistent() { return *_persistent; }

void SceneManager::LoadAsync(std::string name, std::vector<Step> steps) {
    if (_loading) _loading->Destroy();
    // Named apart until it is switched in, so paths keep reaching the scene on screen.
    _loading = &_canvas.AdoptChild(std::make_unique<Node>("SceneLoading"), _current->SiblingIndex());
    PlaceColumn(*_loading);
    _loading->SetActive(false);
    _loadingName = std::move(name);
    _steps = std::move(steps);
    _nextStep = 0;
}

void SceneManager::Load(std::string name, const std::vector<Step>& steps) {
    LoadAsync(std::move(name), steps);
    while (_loading) Update();
}

float SceneManager::LoadProgress() const {
    if (!_loading) return 1.f;
    if (_steps.empty()) return 1.f;
    return static_cast<float>(_nextStep) / static_cast<float>(_steps.size());
}

void SceneManager::Update() {
    if (!_loading) return;
    if (_nextStep < _steps.size()) {
        auto step = _steps[_nextStep]; // copy: the step may start another load
        Node* target = _loading;
        ++_nextStep;
        step(*target);
        // The step started another load, so the step list and counter are no longer this load's
        // and must not be judged finished here.
        if (_loading != target) return;
    }
    // Also reached with an empty step list, which is why Load ends then too.
    if (_nextStep >= _steps.size()) Finish();
}

void SceneManager::Finish() {
    Node* old = _current;
    _current = _loading;
    _loading = nullptr;
    _currentName = _loadingName;
    _steps.clear();
    old->Destroy();
    _current->SetName("Scene");
    _current->SetActive(true);
    // Invoked last, when _loading is already null, so a handler sees the finished scene and
    // IsLoading() false.
    OnSceneLoaded.Invoke(_currentName);
}

} // namespace engine
