#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/BlockInfo.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

// Behind the main menu: blocks of random shape, colour and size drifting down while the drift is
// on, and on request a still preview of the simple or the complex block set.
class BackgroundEffect final : public engine::Component {
public:
    // The falling blocks take their picture from the first this many textures.
    static constexpr int fallingTextures = 21;
    static constexpr float minDelay = 0.3f;
    static constexpr float maxDelay = 1.0f;
    static constexpr float minScale = 1.5f;
    static constexpr float maxScale = 3.5f;
    static constexpr float maxRotationSpeed = 9.0f;
    static constexpr float minFallingSpeed = 1.0f;
    static constexpr float maxFallingSpeed = 1.5f;

    using CellTemplate =
        std::function<engine::Node&(engine::Engine&, engine::Node& parent, const std::string&)>;

    // --- set with the scene ---
    // Makes one cell picture with a texture under a group; a plain unit square when unset.
    CellTemplate cellTemplate;
    // Index = block type for the preview; the falling blocks use the first 21.
    std::vector<std::string> BlockTexture;
    engine::Camera* mainCamera = nullptr;

    bool effectEnable = false;
    BlockInfo current;
    float width = 0.0f;

    void EffectOn();
    void EffectOff();
    void CreateDemoBrickList(bool isSimple);
    engine::Node& CreateBlock();
    engine::Node& CreateDemoBlock(int type);

protected:
    void Start() override;

private:
    engine::Routine Loop();
    void RemoveAll();
    // A group under this node holding the cells of `current`, each with `texture`.
    engine::Node& Group(const std::string& name, const std::string& texture);
};
