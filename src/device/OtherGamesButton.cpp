/*
 * Offers one random entry, other than the running game, from a table of games. Awake settles the
 * table, OnEnable refreshes the caption and draws an entry, and a click passes the drawn entry's
 * package id to the device services. The index links drawing to clicking, with -1 meaning there is
 * nothing to open.
 */
#include "device/OtherGamesButton.h"

#include <algorithm>

#include "device/DeviceCallManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void OtherGamesButton::Awake() {
    if (games.empty()) games = DeviceCallManager::share(engine()).config().otherGames;
    if (games.empty()) {
        // With no table from either source the component's whole node is switched off, not just
        // the picture button.
        node().SetActive(false);
        return;
    }
    if (label) label->SetActive(true);
}

void OtherGamesButton::OnEnable() {
    // The caption is looked up each time, so that it is in the language chosen since.
    if (label && label->text) {
        DeviceCallManager& device = DeviceCallManager::share(engine());
        label->text->text = engine().localization().Get(captionKey);
        label->text->font = device.font();
    }
    UpdateButton();
}

void OtherGamesButton::OnDisable() {
    if (button) button->SetActive(false);
}

void OtherGamesButton::UpdateButton() {
    const bool hasOther = std::any_of(games.begin(), games.end(), [this](const auto& game) {
        return game.name != currentGameName;
    });
    // A table of this game alone has nothing to offer (and drawing would never end).
    if (!hasOther) {
        index = -1;
        if (button) button->SetActive(false);
        return;
    }
    const int count = static_cast<int>(games.size());
    // Draws until another game comes up: with three entries and this game at 1, a 1 is thrown away
    // and 0 or 2 ends the loop.
    do {
        index = engine().random().Range(0, count);
    } while (games[static_cast<std::size_t>(index)].name == currentGameName);
    if (!button) return;
    if (!button->sprite) button->sprite.emplace();
    button->sprite->texture = games[static_cast<std::size_t>(index)].name;
    button->SetActive(true);
}

void OtherGamesButton::OnClickButton() {
    OpenLink();
}

void OtherGamesButton::OpenLink() {
    if (index < 0 || index >= static_cast<int>(games.size())) return;
    DeviceCallManager::share(engine()).OpenOtherGameLink(
        games[static_cast<std::size_t>(index)].packageId);
}
