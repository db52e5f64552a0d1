// What the game sends with the battle's message declarations is, byte for byte, what a peer of
// the version before them sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "net/BattleMessages.h"
#include "net/GameRoomData.h"
#include "net/NetMatchFixture.h"
#include "net/layer/NetworkClient.h"
#include "rules/ItemNumbers.h"

namespace net_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps a copy of every message a transport sends.
class RecordingTransport final : public netlayer::Transport {
public:
    RecordingTransport(std::unique_ptr<netlayer::Transport> inner, std::vector<Bytes>& sent)
        : inner_(std::move(inner)), sent_(sent) {}
    bool Send(netlayer::ConnectionId connection, std::span<const std::uint8_t> message) override {
        sent_.emplace_back(message.begin(), message.end());
        return inner_->Send(connection, message);
    }
    void Disconnect(netlayer::ConnectionId connection) override { inner_->Disconnect(connection); }
    void Service(std::vector<netlayer::TransportEvent>& events) override {
        inner_->Service(events);
    }
    void Flush() override { inner_->Flush(); }

private:
    std::unique_ptr<netlayer::Transport> inner_;
    std::vector<Bytes>& sent_;
};

void Record(Device& device, std::vector<Bytes>& sent) {
    GameNetworkControl::Settings settings = device.control->settings();
    settings.transport = [inner = settings.transport, &sent](bool server, const std::string& a,
                                                             std::uint16_t port) {
        return std::make_unique<RecordingTransport>(inner(server, a, port), sent);
    };
    device.control->SetSettings(settings);
}

// The first message that begins with `start` (its kind and id).
Bytes First(const std::vector<Bytes>& sent, const Bytes& start) {
    for (const Bytes& message : sent) {
        if (message.size() >= start.size() &&
            std::equal(start.begin(), start.end(), message.begin()))
            return message;
    }
    return {};
}

Bytes Last(const std::vector<Bytes>& sent) {
    return sent.empty() ? Bytes{} : sent.back();
}

std::uint8_t OneByteId(const netlayer::NetworkObject& object) {
    EXPECT_LT(object.netId(), 0x80u) << "packed in one byte";
    return static_cast<std::uint8_t>(object.netId());
}

// The bytes below are the wire of the version before the declarations: header (kind, message
// id packed, object id packed), then the arguments in the layer's encodings.
TEST(BattleMessagesWire, TheGameSendsWhatAPeerOfTheVersionBeforeReads) {
    // The records outlive the match, whose transports write into them to the end.
    std::vector<Bytes> byJoiner;
    std::vector<Bytes> byHost;
    NetMatch match;
    Record(match.joiner, byJoiner);
    Record(match.host, byHost);
    ASSERT_TRUE(match.Start());

    NetPlayerData& joiner = *match.joiner.localPlayer();
    const std::uint8_t player = OneByteId(joiner);
    const std::uint8_t manager = OneByteId(*match.host.match());
    const GameRoomData* record = nullptr;
    for (netlayer::NetworkObject* o : match.joiner.control->manager().client()->objects()) {
        if (auto* r = dynamic_cast<GameRoomData*>(o); r && r->hasAuthority()) record = r;
    }
    ASSERT_NE(record, nullptr);
    const std::uint8_t room = OneByteId(*record);

    // The lobby, from the joiner: its name, ready, the play scene loaded.
    EXPECT_EQ(First(byJoiner, {0x01, 0xA8, 0xF6, 0xFC, 0xE7, 0x0F}),
              (Bytes{0x01, 0xA8, 0xF6, 0xFC, 0xE7, 0x0F, room, 6, 'J', 'o', 'i', 'n', 'e', 'r'}));
    EXPECT_EQ(First(byJoiner, {0x06}), (Bytes{0x06, 0x00, room, 0x01}));
    EXPECT_EQ(First(byJoiner, {0x08}),
              (Bytes{0x08, 0x00, 0x00, 10, 'T', 'e', 's', 't', 'B', 'a', 't', 't', 'l', 'e'}));
    // And from the server: the play scene, the host's settings (speed 2, attacks on), the end of
    // the opening sequence.
    EXPECT_EQ(First(byHost, {0x07}),
              (Bytes{0x07, 0x00, 0x00, 10, 'T', 'e', 's', 't', 'B', 'a', 't', 't', 'l', 'e'}));
    EXPECT_EQ(First(byHost, {0x02, 0x89, 0xAC, 0xD1, 0x8F, 0x0E}),
              (Bytes{0x02, 0x89, 0xAC, 0xD1, 0x8F, 0x0E, manager, 0x02, 0x01}));
    EXPECT_EQ(First(byHost, {0x02, 0xF0, 0xC8, 0x89, 0xCB, 0x08}),
              (Bytes{0x02, 0xF0, 0xC8, 0x89, 0xCB, 0x08, manager}));

    // Commands of the joiner's player, each as it goes out.
    joiner.CmdMoveLeft();
    EXPECT_EQ(Last(byJoiner), (Bytes{0x01, 0xDF, 0xE9, 0x83, 0xEC, 0x05, player}));
    joiner.CmdSwapHoldItem(1);
    EXPECT_EQ(Last(byJoiner), (Bytes{0x01, 0xFA, 0xB6, 0xCC, 0x84, 0x09, player, 0x01}));
    joiner.CmdSendAttackByType(item_numbers::blankAttack);
    EXPECT_EQ(Last(byJoiner), (Bytes{0x01, 0x8C, 0xE0, 0x82, 0x71, player, 0x06}));
    joiner.CmdSendAttackAddLine(3);
    EXPECT_EQ(Last(byJoiner), (Bytes{0x01, 0xD6, 0xFA, 0xA7, 0xA5, 0x02, player, 0x03}));
    joiner.CmdRequestNextBlockSequence(1);
    EXPECT_EQ(Last(byJoiner), (Bytes{0x01, 0xA3, 0xC8, 0xE8, 0xAB, 0x09, player, 0x01}));
    joiner.CmdGenerateNewRandomLineData();
    EXPECT_EQ(Last(byJoiner), (Bytes{0x01, 0xC7, 0x83, 0xA0, 0xDC, 0x05, player}));

    // Remote calls of the server, each as it goes to the joiner.
    NetPlayerData& onServer = *match.host.otherPlayer();
    onServer.SendRemoteCall(battle_messages::RpcUpdateRandomLineData, 2044);
    EXPECT_EQ(Last(byHost), (Bytes{0x02, 0x88, 0xBA, 0xE1, 0xA4, 0x03, player, 0xFC, 0x0F}));
    onServer.SendRemoteCall(battle_messages::RpcReceiveAttackByType, item_numbers::holdAttack);
    EXPECT_EQ(Last(byHost), (Bytes{0x02, 0xB8, 0x87, 0xDE, 0xE9, 0x05, player, 0x04}));
    onServer.SendRemoteCall(battle_messages::RpcSwapHoldItem, 0);
    EXPECT_EQ(Last(byHost), (Bytes{0x02, 0x85, 0xD8, 0x82, 0xF0, 0x0A, player, 0x00}));
    onServer.SendRemoteCall(battle_messages::RpcMoveLeft);
    EXPECT_EQ(Last(byHost), (Bytes{0x02, 0xEC, 0xCE, 0x90, 0xAB, 0x02, player}));
    // A detail of list 1: block 16, no item (-1 as its unsigned pattern), its fifth cell.
    match.host.match()->SendRemoteCall(battle_messages::RpcUpdateNextBlockSequence, 1, 16,
                                       battle_messages::noItem, 4);
    EXPECT_EQ(Last(byHost), (Bytes{0x02, 0xE4, 0xFD, 0xA4, 0x89, 0x04, manager, 0x01, 0x10, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0x0F, 0x04}));
}

}  // namespace
}  // namespace net_test
