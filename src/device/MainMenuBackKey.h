#pragma once

// What the main menu's controller offers the device's back key: the device services find it on
// the node "UI Root/MainMenuGUI" of the scene "MainMenu" and call it when the key goes down.
class MainMenuBackKey {
public:
    virtual ~MainMenuBackKey() = default;
    // Opens or closes the quit panel, as the panel now showing allows.
    virtual void LoadQuitMenu() = 0;
};
