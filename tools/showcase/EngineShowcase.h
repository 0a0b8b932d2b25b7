#pragma once
// A small scene that shows the engine at work: text in the seven languages, an image, a
// button that reacts, a layout row and a tween. The program shows it until the game's screens
// take over.
namespace engine {
class Node;
}

class EngineShowcase {
public:
    // Builds the scene under root. Element paths: Showcase/Title, Showcase/Languages,
    // Showcase/Picture, Showcase/Button (label Showcase/Button/Label), Showcase/Row/Cell0..4,
    // Showcase/Dot.
    static void Build(engine::Node& root);
};
