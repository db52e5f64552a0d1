#pragma once

#include <optional>
#include <string>

#include "board/GameStateManager.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class InGameGUIControl;

namespace engine {
class Node;
}

// The result screen of a network match on each device: "You Win" or "You Loss" (or how the
// match ended otherwise), then its button. Starts inactive in the play scene; the match's end shows
// it.
class NetworkGameoverMenu final : public engine::Component,
                                  public GameStateManager::NetworkGameoverMenu {
public:
    static constexpr float backgroundDelay = 0.5f;
    static constexpr float titleDelay = 1.0f;
    static constexpr float buttonDelay = 0.4f;
    static constexpr const char* winText = "You Win";
    static constexpr const char* lossText = "You Loss";

    // --- set with the scene ---
    InGameGUIControl* mainMenu = nullptr;
    engine::Node* title = nullptr;
    engine::Node* background = nullptr;
    engine::Node* button = nullptr;
    // The lines under the title when the match ended with no winner.
    engine::Node* detail = nullptr;

    bool winState = false;
    // The match ended otherwise than by a board topping out: the title to show instead.
    std::optional<std::string> ending;

    void Show(bool isWin) override;
    // The match ended otherwise than by a board topping out (the other device left, this one
    // was closed): `title` in place of the result, `lines` under it.
    void ShowEnding(const std::string& title, const std::string& lines);
    engine::Routine ResultSequence();

protected:
    void OnEnable() override;

private:
    bool shownBefore_ = false;
};
