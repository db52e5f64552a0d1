/*
 * Fills its node with groups of cells, either falling blocks spawned by an endless routine or a
 * still preview laid out in two rows. Both paths set the shared `current` block and then build it
 * through Group, so the shape must be chosen before the group is made. A preview leaves
 * effectEnable as it is, so blocks keep falling over it unless EffectOff came before.
 */
#include "effects/BackgroundEffect.h"

#include <algorithm>

#include "effects/FallingEffect.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void BackgroundEffect::Start() {
    // Half the visible width in world units less 4.5: size 10 at aspect 1.5 gives 10.5, so blocks
    // start between -10.5 and 10.5.
    if (mainCamera) width = mainCamera->orthographicSize * mainCamera->aspect() - 4.5f;
    effectEnable = true;
    current = BlockInfo();
    Loop();
}

engine::Routine BackgroundEffect::Loop() {
    co_await engine::EndOfFrame();
    for (;;) {
        if (effectEnable) CreateBlock();
        // The wait goes on while the drift is off too, so EffectOn needs no new routine.
        co_await engine::Seconds(engine().random().Range(minDelay, maxDelay));
    }
}

void BackgroundEffect::EffectOn() {
    effectEnable = true;
    RemoveAll();
}

void BackgroundEffect::EffectOff() {
    effectEnable = false;
    RemoveAll();
}

void BackgroundEffect::RemoveAll() {
    // Hidden at once: the engine removes them only at the end of the frame, and a preview laid
    // out in the same frame must not show beside the old one.
    for (std::size_t i = 0; i < node().childCount(); ++i) {
        // The index walk relies on that delay: a child leaving the list at once would make the
        // loop skip its neighbour.
        engine::Node* child = node().child(i);
        child->SetActive(false);
        engine().Destroy(*child);
    }
}

engine::Node& BackgroundEffect::Group(const std::string& name, const std::string& texture) {
    engine::Node& group = engine().CreateNode(name, &node());
    for (int k : current.elementLocation) {
        engine::Node* cell = nullptr;
        if (cellTemplate) {
            cell = &cellTemplate(engine(), group, texture);
        } else {
            cell = &engine().CreateNode("Cell", &group);
            cell->sprite.emplace().texture = texture;
        }
        // Locations number a grid four cells wide, row by row: 6 becomes column 2, row 1.
        cell->localPosition = {float(k % 4), float(k / 4), 0};
    }
    return group;
}

engine::Node& BackgroundEffect::CreateBlock() {
    engine::Random& random = engine().random();
    current.type = random.Range(0, BlockShapes::numberOfType);
    current.SetRotation(random.Range(0, 4));
    // Bounded by the list's real length, so a short list is never read past its end and an empty
    // one gives an empty texture name.
    const int textures = std::min<int>(fallingTextures, int(BlockTexture.size()));
    const std::string texture = textures > 0 ? BlockTexture[random.Range(0, textures)] : "";
    engine::Node& group = Group("Block", texture);
    const float scale = random.Range(minScale, maxScale);
    group.localScale = {scale, scale, scale};
    group.localPosition = {random.Range(-width, width), 0, 0};
    auto& falling = group.AddComponent<FallingEffect>();
    falling.rotationSpeed = random.Range(-maxRotationSpeed, maxRotationSpeed);
    falling.fallingSpeed = random.Range(minFallingSpeed, maxFallingSpeed);
    return group;
}

engine::Node& BackgroundEffect::CreateDemoBlock(int type) {
    current.type = type;
    current.SetRotation(0);
    const std::string texture =
        type >= 0 && type < int(BlockTexture.size()) ? BlockTexture[type] : "";
    return Group("DemoBlock", texture);
}

void BackgroundEffect::CreateDemoBrickList(bool isSimple) {
    RemoveAll();
    auto place = [this](int type, float scale, float x, float y) {
        engine::Node& block = CreateDemoBlock(type);
        block.localScale = {scale, scale, scale};
        block.localPosition = {x, y, 0};
    };
    if (isSimple) {
        // Types 1 to 5 above, 6 to 10 below. With width 12 the step is 5 and x runs from -12 to 8;
        // the shift of -2 is one cell at scale 2.
        const float step = width / 2.4f;
        for (int j = 0; j < 5; ++j)
            place(1 + j, 2.0f, float(j - 2) * step - 2.0f, -98.0f);
        for (int j = 0; j < 5; ++j)
            place(6 + j, 2.0f, float(j - 2) * step - 2.0f, -98.0f - 0.5f * step);
    } else {
        // Types 0 to 8 above, 9 to 16 below; the 3.5 centres eight columns under nine, half a step
        // between them.
        const float step = width / 4.0f;
        for (int j = 0; j < 9; ++j)
            place(j, 1.5f, float(j - 4) * step - 1.5f, -97.5f);
        for (int j = 0; j < 8; ++j)
            place(9 + j, 1.5f, (float(j) - 3.5f) * step - 1.5f, -98.0f - step / 1.2f);
    }
}
