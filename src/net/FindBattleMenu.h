#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

class NetworkUIModule;

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The found-battles screen: one entry per battle announced nearby (at most five, each device
// once), placed top down as the announcements arrive.
class FindBattleMenu final : public engine::Component {
public:
    static constexpr float firstEntryY = 240.0f;
    static constexpr float entrySpacing = 120.0f;

    // Makes one list entry (a node holding a GameBattleDetail) under `parent`.
    using EntryTemplate = std::function<engine::Node&(engine::Engine&, engine::Node& parent)>;

    // --- set with the scene ---
    EntryTemplate entryTemplate;
    engine::Node* GameRooms = nullptr;
    engine::Node* message = nullptr;  // shown while the list is empty
    engine::Node* title = nullptr;    // shown once it holds an entry
    NetworkUIModule* control = nullptr;

    int count = 0;

    // Binds the lobby manager's found-battle callback to this screen.
    void Initial();
    void AddBattleDetail(const std::string& battleAddress, const std::string& battleName);
    std::size_t entryCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
