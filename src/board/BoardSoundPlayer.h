#pragma once

// What a board tells its sound player: a sound of board_sounds happened. The presentation
// implements it (the scene's SoundModule); the board only reports.
class BoardSoundPlayer {
public:
    virtual ~BoardSoundPlayer() = default;
    virtual void PlaySound(int index) = 0;
};
