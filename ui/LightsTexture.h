#pragma once
// The picture of celebration lights: soft white rays from the centre fading out towards the
// rim, with a faint glow between them (tinted by the image that shows it).
#include <memory>

namespace engine {
class Texture;
}

class LightsTexture {
public:
    static std::shared_ptr<engine::Texture> Rays(int size, int rays);
};
