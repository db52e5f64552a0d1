#pragma once

#include <functional>
#include <optional>

#include "engine/Component.h"
#include "input/ControlSettings.h"
#include "input/KeyRepeat.h"

class BoardCommands;
class BoardController;

// The local player's keys, pad buttons and on-screen buttons, turned into the operations of the
// board the player controls, through that board's command path (which in a network match sends
// them to the match server). With the classic keys every key acts once per press; with the modern
// or custom keys held sideways and step-down keys repeat (KeyRepeat).
class PlayerAction final : public engine::Component {
public:
    static constexpr int testLineCount = 10;

    BoardController* control = nullptr;  // set by the scene
    // True on the local player's board of a network match (set when the match binds the board);
    // what the operations do there is the board's command path's business.
    bool isNetworkMode = false;

    void MoveLeft();
    void MoveRight();
    void RotateLeft();
    void RotateRight();
    void MoveDown();
    void Dock();
    // Developer hook: ten garbage rows on the player's board. No key calls it.
    void TestAction();

    // Answers true while a menu panel is up over the board (the pause panel, which does not
    // pause a network battle; the results): the keys are the panel's then, and do nothing
    // here. Set by the scene; unset, the keys always play.
    std::function<bool()> menuHasKeys;

    // The controls this board plays with; read from the settings when the board starts,
    // unless set before.
    void SetScheme(const ControlScheme& scheme);
    const ControlScheme& scheme() const { return scheme_; }

protected:
    void Start() override;
    void Update() override;

private:
    // The command path of the board the player controls, if any.
    BoardCommands* commands() const;
    // Sideways steps, or KeyRepeat::toWall.
    void Shift(bool left, int steps);

    ControlScheme scheme_;
    bool hasScheme_ = false;
    KeyRepeat repeat_;
    // A network board learns where its block went only from the server's answers, so a slide to
    // the wall is sent once per block, turn and direction, as a run of single moves.
    struct Slide {
        int block = -1, rotation = -1;
        bool left = false;
        bool operator==(const Slide&) const = default;
    };
    std::optional<Slide> lastSlide_;
};
