/*
 * Lends a fixed set of name labels to the players in a room. A label moves from empty to full when
 * requested and back when its player leaves; OnEnable forgets both lists and destroys the nodes,
 * so labels must be created again after each opening.
 */
#include "net/GameRoomMenu.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/NetworkUIMenuEffect.h"

void GameRoomMenu::OnEnable() {
    // Opened again: every label is made anew by the next room.
    empty.clear();
    full.clear();
    if (!playersName) return;
    for (std::size_t i = 0; i < playersName->childCount(); ++i)
        engine().Destroy(*playersName->child(i));
}

void GameRoomMenu::CreatePlayerSpace(int number) {
    if (number <= 0 || !playersName || !labelTemplate) return;
    // Only the first record to start makes the labels; labels on their way out don't count.
    for (std::size_t i = 0; i < playersName->childCount(); ++i)
        if (!playersName->child(i)->destroyRequested()) return;
    for (int i = 0; i < number; ++i) {
        engine::Node& label = labelTemplate(engine(), *playersName);
        label.localScale = {1, 1, 1};
        // Labels run downwards: three of them sit at 240, 120 and 0.
        label.localPosition = {0, firstLabelY - labelSpacing * float(i), 0};
        empty.push_back(&label);
    }
}

engine::Node* GameRoomMenu::RequestPlayerLabel() {
    // With more players than labels, the late ones get null and go without.
    if (empty.empty()) return nullptr;
    engine::Node* label = empty.front();
    empty.erase(empty.begin());
    full.push_back(label);
    return label;
}

void GameRoomMenu::RemovePlayerLabel(engine::Node* label) {
    // A closed screen takes nothing back, as the next opening discards its labels anyway.
    if (!isEnable_ || !label) return;
    auto held = std::find(full.begin(), full.end(), label);
    if (held == full.end()) return;
    if (label->text) label->text->text = freeLabelText;
    empty.push_back(label);
    full.erase(held);
}

void GameRoomMenu::Popup() {
    isEnable_ = true;
    if (menuEffet) {
        menuEffet->Popup();
    } else {
        node().SetActive(true);
    }
}

void GameRoomMenu::GoDown() {
    // Cleared before the effect starts, so labels returned while it plays are already ignored.
    isEnable_ = false;
    if (menuEffet) {
        menuEffet->GoDown();
    } else {
        node().SetActive(false);
    }
}

void GameRoomMenu::Hide() {
    isEnable_ = false;
    node().SetActive(false);
}
