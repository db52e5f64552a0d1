#pragma once

#include <string>

// What a board tells the label of a clearing docking's score ("50 x 2"), at the row it scored
// at. The presentation implements it (the scene's FlyingScore).
class ScoreDisplay {
public:
    virtual ~ScoreDisplay() = default;
    virtual void Show(const std::string& text, float positionY) = 0;
};
