#pragma once

#include "board/HoldButtonView.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "input/ScreenTouchable.h"

class BoardSideArea;

namespace engine {
class Node;
}

// The on-screen button of one hold slot: a touch asks the hold area to swap, and the button
// flashes red when a hold is refused and green when it is done. Its tint is the sprite colour
// of its node (the "_TintColor" of its material).
class HoldButton final : public engine::Component, public HoldButtonView, public ScreenTouchable {
public:
    static constexpr float flashHold = 0.05f;  // seconds at full colour before the fade
    static constexpr float flashStep = 0.05f;  // fade per frame

    // Set by the scene.
    BoardSideArea* board = nullptr;
    int index = 0;
    engine::Node* label = nullptr;  // key hint, only shown with a mouse; names the bound key

    engine::Color oldColor{};
    engine::Color color{};
    float currentColor = 0;

    void OnScreenTouched() override;
    void ShowDenied() override;
    void ShowAccept() override;
    engine::Vec3 position() const override;

protected:
    void Start() override;

private:
    enum class Channel { Red, Green };
    static float& ChannelOf(engine::Color& c, Channel channel);
    engine::Routine Flash(Channel channel);
    engine::Color tint() const;
    void SetTint(engine::Color tint);
    void TakeMaterial();

    bool hasMaterial_ = false;
    float hintSize_ = 0;
};
