#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The game room's way in for a phone: while this device hosts and serves the page, the page's
// address as a QR code and as text; hidden otherwise. The code is a picture of the game's own,
// made from the code's modules when the address changes.
class RoomAddressView final : public engine::Component {
public:
    static constexpr const char* pictureName = "room-page-code";
    // Picture pixels a module: enough that a smooth enlargement keeps the modules' edges sharp.
    static constexpr int pixelsPerModule = 8;

    // --- set with the scene ---
    engine::Node* group = nullptr;    // everything shown with the code
    engine::Node* code = nullptr;     // its sprite shows the picture
    engine::Node* address = nullptr;  // its text is the page's address

    // The address shown ("http://ADDRESS:PORT/"); empty while nothing is shown.
    const std::string& pageAddress() const { return shown_; }
    // Modules on the code's side (its quiet zone's included); 0 while nothing is shown.
    int modules() const { return modules_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();

    std::string shown_;
    int modules_ = 0;
    std::uint16_t port_ = 0;
    std::string bind_;
    bool refreshed_ = false;
};
