#pragma once
// Scenes: one scene's tree is shown at a time under the canvas; loading the next builds it
// step by step over several frames (one step a frame, progress 0..1) while the current one
// stays on screen, then swaps. Nodes under Persistent() survive every change.
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Node;

class SceneManager {
public:
    using Step = std::function<void(Node& sceneRoot)>;

    explicit SceneManager(Node& canvas);

    Node& Current();
    const std::string& CurrentName() const { return _currentName; }
    Node& Persistent();

    // Starts building a scene; each step runs on its own frame. The new scene is switched in
    // after the last step. A load started while another runs replaces it.
    void LoadAsync(std::string name, std::vector<Step> steps);
    // Builds and switches at once.
    void Load(std::string name, const std::vector<Step>& steps);
    bool IsLoading() const { return _loading != nullptr; }
    float LoadProgress() const;

    // Scenes take this width in the middle of the canvas (the runtime sets it from the
    // output's shape); 0 or a width not below the canvas's stretches them over it.
    void SetColumnWidth(float width);
    float ColumnWidth() const { return _columnWidth; }

    // Called once a frame by the runtime.
    void Update();

    Event<const std::string&> OnSceneLoaded;

private:
    void Finish();
    void PlaceColumn(Node& node) const;

    Node& _canvas;
    Node* _current = nullptr;
    Node* _persistent = nullptr;
    Node* _loading = nullptr;
    std::string _currentName, _loadingName;
    std::vector<Step> _steps;
    size_t _nextStep = 0;
    float _columnWidth = 0;
};

} // namespace engine
