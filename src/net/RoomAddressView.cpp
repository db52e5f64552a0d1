/*
 * Keeps the room's QR code and address text in step with whether this device is hosting a page.
 * Enabling and each update run the same refresh, which returns early when neither the serving port
 * nor the bind address has changed. On a change it rebuilds address, picture and text, or hides
 * the group.
 */
#include "net/RoomAddressView.h"

#include <optional>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/GameNetworkControl.h"
#include "net/QrCode.h"
#include "net/RoomAddress.h"

namespace {

// Plain black on white reads best for every phone camera.
constexpr engine::Color kLight{1, 1, 1, 1};
constexpr engine::Color kDark{0.02f, 0.02f, 0.05f, 1};

}  // namespace

void RoomAddressView::OnEnable() {
    Refresh();
}

void RoomAddressView::Update() {
    Refresh();
}

void RoomAddressView::Refresh() {
    const GameNetworkControl* control = engine().GetShared<GameNetworkControl>();
    const bool serving = control && control->isHost && control->servingWebPort != 0;
    const std::uint16_t port = serving ? control->servingWebPort : 0;
    // Compared in place: a frame of the room makes nothing new while nothing changes.
    static const std::string none;
    const std::string& bind = control ? control->settings().bindAddress : none;
    // The flag forces the first pass through even when port and bind address equal the members'
    // starting values; otherwise the group would keep its scene state.
    if (port == port_ && bind == bind_ && refreshed_) return;
    refreshed_ = true;
    port_ = port;
    bind_ = bind;
    // Cleared before encoding, so a failed Encode leaves shown_ empty and the group is hidden
    // below.
    shown_.clear();
    modules_ = 0;
    if (port != 0) {
        const std::string page = room_address::ForThisDevice(bind, port);
        if (std::optional<QrCode> qr = QrCode::Encode(page)) {
            engine().textures().Add(pictureName, qr->Picture(pixelsPerModule, kLight, kDark));
            if (code && code->sprite) code->sprite->texture = pictureName;
            if (address && address->text) address->text->text = page;
            shown_ = page;
            modules_ = qr->side();
        }
    }
    if (group) group->SetActive(!shown_.empty());
}
