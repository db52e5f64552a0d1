#pragma once

#include "engine/Component.h"

class KeepGameboardPosition;

// The view buttons of one board on the pause panel.
class ChangeBoardView final : public engine::Component {
public:
    KeepGameboardPosition* board = nullptr;

    void OnClickHome();
    void OnClickRightView();
    void OnClickLeftView();
};
