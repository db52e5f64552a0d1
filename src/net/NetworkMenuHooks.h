#pragma once

namespace engine {
class Node;
}

// What the lobby asks of the network menus: the game room's name labels and the failure
// screens. The network menus implement it and hand themselves to the lobby manager.
class NetworkMenuHooks {
public:
    virtual ~NetworkMenuHooks() = default;
    virtual void CreateGameroomSpace(int numberOfPlayer) = 0;
    virtual engine::Node* RequestGameroomPlayerLabel() = 0;
    virtual void RemoveGameroomPlayerLabel(engine::Node* label) = 0;
    virtual void ClientLostConnectionInGameroom() = 0;
    virtual void GameroomFullClientCannotJoin() = 0;
};
