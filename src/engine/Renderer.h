#pragma once

#include <filesystem>

namespace engine {

class Engine;

// Draws the node tree through every camera; a headless engine has none.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Draw(Engine& engine) = 0;
};

}  // namespace engine
