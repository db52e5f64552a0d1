// Declared messages: one declaration that both the sender and the registered handler use, so
// that what is sent is what is read, and a message outside it never reaches a handler.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/layer/LayerMessages.h"
#include "net/layer/MessageDeclaration.h"
#include "net/layer/NetworkLobby.h"
#include "netlayer/DeclarationCases.h"
#include "netlayer/NetTestSupport.h"

namespace netlayer {
namespace {

using testing::AnyBool;
using testing::Device;
using testing::ExpectedMessage;
using testing::FrameCounter;
using testing::Message;
using testing::RemoteConnection;
using testing::Step;
using testing::TextOf;

constexpr std::uint16_t kPort = 7788;

// The rule gets the decoded arguments in the order they are declared. The label has no name
// because only the column counts.
bool EvenColumnsOnly(std::int32_t column, std::string) {
    return column % 2 == 0;
}

// Both ends of each range are allowed: columns 1 and 10 pass while 0 and 11 don't, and a label
// holds one to eight characters.
inline constexpr auto CmdPlace =
    DeclareCommand("CmdPlace", args::Int{"column", 1, 10}, args::Text{"label", 1, 8});
// The label has no limits here, so an empty one passes. The rule given to Where holds on both
// sides: the sender won't send an odd column, and the server refuses one that arrives anyway.
inline constexpr auto CmdPlaceEven =
    DeclareCommand("CmdPlaceEven", args::Int{"column", 1, 10}, args::Text{"label"})
        .Where(EvenColumnsOnly);
inline constexpr auto RpcScored =
    DeclareRemoteCall("RpcScored", args::Int{"points", 0, 100}, args::Bool{"bonus"});
inline constexpr auto CmdKeep = DeclareCommand("CmdKeep", args::Int{"count"});

// An object whose messages are declared: what its handlers got, in order.
class DeclaredObject final : public NetworkObject {
public:
    DeclaredObject() {
        // This handler returns nothing, so whatever its declaration lets through counts as
        // handled. The two arguments are joined into one text: 3 and "ab" are kept as "3ab".
        RegisterCommand(CmdPlace, [this](int column, const std::string& label) {
            placed.push_back(std::to_string(column) + label);
        });
        RegisterCommand(CmdPlaceEven, [this](int column, const std::string& label) {
            placed.push_back(std::to_string(column) + label);
        });
        // A handler may still refuse what its declaration lets through.
        RegisterCommand(CmdKeep, [this](int count) {
            // With the counts 1, 2 and 3 sent, the first two are kept and the third finds two
            // already there. Returning false makes the server log that message as malformed.
            if (kept.size() >= 2) return false;
            kept.push_back(count);
            return true;
        });
        RegisterRemoteCall(RpcScored, [this](int points, bool bonus) {
            // The sign carries the second argument, so one list checks both: 100 with a bonus is
            // kept as -100, and 0 without one as 0.
            scores.push_back(bonus ? -points : points);
        });
    }
    std::vector<std::string> placed;
    std::vector<int> kept;
    std::vector<int> scores;
};

class DeclaredMessages : public ::testing::Test {
protected:
    // The order matters. The factory is registered before the client starts, since the spawn
    // message needs it. The first step lets the server learn of the joiner, without which there
    // would be no remote connection to look up. The second step carries the spawn to the joiner,
    // whose factory then makes the copy.
    void SetUp() override {
        joiner.manager.RegisterFactory("DeclaredObject", [this]() -> NetworkObject* {
            copies.push_back(std::make_unique<DeclaredObject>());
            return copies.back().get();
        });
        ASSERT_TRUE(host.manager.StartHost(net.Listen(kPort, frame.clock())));
        ASSERT_TRUE(joiner.manager.StartClient(net.Connect(kPort, frame.clock())));
        Step(frame, {&host, &joiner});
        const ConnectionId joinerConnection = RemoteConnection(*host.manager.server());
        // The object is spawned for the joiner's connection, which is what lets the joiner's copy
        // send commands for it.
        host.manager.server()->Spawn(object, "DeclaredObject", joinerConnection);
        Step(frame, {&host, &joiner});
        ASSERT_EQ(copies.size(), 1u);
        copy = copies.front().get();
    }

    FrameCounter frame;
    MemoryNetwork net;
    // The offence limit is 100 instead of the usual 3, so the five refused messages of the forging
    // test stay well below it and the good one after them is still handled.
    Device host{frame, 4, 100};
    Device joiner{frame, 4, 100};
    DeclaredObject object;
    std::vector<std::unique_ptr<DeclaredObject>> copies;
    // Points into the first entry of copies, which owns the object. It is set at the end of SetUp.
    DeclaredObject* copy = nullptr;
};

TEST_F(DeclaredMessages, ArgumentsArriveDecodedAsTheyWereSent) {
    ASSERT_TRUE(copy->SendCommand(CmdPlace, 3, "ab"));
    // Column 10 is the upper end of the range and the label is empty, so the handler keeps just
    // "10".
    ASSERT_TRUE(copy->SendCommand(CmdPlaceEven, 10, ""));
    ASSERT_TRUE(object.SendRemoteCall(RpcScored, 100, true));
    ASSERT_TRUE(object.SendRemoteCall(RpcScored, 0, false));
    Step(frame, {&host, &joiner});
    EXPECT_EQ(object.placed, (std::vector<std::string>{"3ab", "10"}));
    // The host's object runs the remote calls as well, once each, just as the joiner's copy does.
    EXPECT_EQ(object.scores, (std::vector<int>{-100, 0}));
    EXPECT_EQ(copy->scores, (std::vector<int>{-100, 0}));
    EXPECT_EQ(host.log.str().find("dropped"), std::string::npos) << host.log.str();
}

TEST_F(DeclaredMessages, ValuesOutsideTheDeclarationAreNotSentAtAll) {
    // In order: a column above 10, a label below one character, a label of nine characters where
    // eight are allowed, an odd column against the rule, and points below 0.
    EXPECT_FALSE(copy->SendCommand(CmdPlace, 11, "ab"));
    EXPECT_FALSE(copy->SendCommand(CmdPlace, 3, ""));
    EXPECT_FALSE(copy->SendCommand(CmdPlace, 3, "nine char"));
    EXPECT_FALSE(copy->SendCommand(CmdPlaceEven, 3, "odd"));
    EXPECT_FALSE(object.SendRemoteCall(RpcScored, -1, false));
    // The refusal is logged by the side that tried to send: commands on the joiner, remote calls
    // on the host.
    EXPECT_NE(joiner.log.str().find(
                  "command CmdPlace raised with arguments its declaration refuses; not sent"),
              std::string::npos)
        << joiner.log.str();
    EXPECT_NE(host.log.str().find("remote call RpcScored raised with arguments its declaration "
                                  "refuses; not sent"),
              std::string::npos);
    // Two frames are enough for anything sent by mistake to arrive and show up in the lists or the
    // log.
    Step(frame, {&host, &joiner}, 2);
    EXPECT_TRUE(object.placed.empty());
    EXPECT_TRUE(copy->scores.empty());
    // Nothing went out, so the server saw no bad message.
    EXPECT_EQ(host.log.str().find("dropped"), std::string::npos) << host.log.str();
}

TEST_F(DeclaredMessages, AForgedMessageOutsideTheDeclarationNeverReachesTheHandler) {
    // Sending through the client directly goes around the check in SendCommand. The message id and
    // object id are real, so the arguments are all that can be refused.
    NetworkClient& client = *joiner.manager.client();
    auto forge = [&](std::uint32_t id, std::initializer_list<std::uint8_t> tail) {
        NetWriter arguments;
        for (std::uint8_t byte : tail)
            arguments.WriteByte(byte);
        client.SendToServer(Message(MessageKind::Command, id, object.netId(), arguments));
    };
    forge(CmdPlace.id(), {11, 1, 'a'});      // column out of range
    forge(CmdPlace.id(), {3});               // label missing
    forge(CmdPlace.id(), {3, 1, 'a', 0});    // a byte too many
    forge(CmdPlace.id(), {3, 0});            // label too short
    forge(CmdPlaceEven.id(), {3, 1, 'a'});   // the rule refuses odd columns
    // Column 4, then a label length of 2 and its two letters, which the handler keeps as "4ok". It
    // also shows that the bad messages before it did not end the connection.
    forge(CmdPlace.id(), {4, 2, 'o', 'k'});  // and one good one after them
    Step(frame, {&host, &joiner});
    EXPECT_EQ(object.placed, (std::vector<std::string>{"4ok"}));
    std::size_t refused = 0;
    // Each search starts one place after the last match, so every log line is counted once. Five
    // bad messages must give five.
    for (std::size_t at = host.log.str().find("malformed or unknown command");
         at != std::string::npos; at = host.log.str().find("malformed or unknown command", at + 1))
        ++refused;
    EXPECT_EQ(refused, 5u) << host.log.str();
}

TEST_F(DeclaredMessages, AHandlerThatRefusesMarksTheMessageMalformed) {
    for (int count : {1, 2, 3})
        ASSERT_TRUE(copy->SendCommand(CmdKeep, count));
    Step(frame, {&host, &joiner});
    EXPECT_EQ(object.kept, (std::vector<int>{1, 2}));
    EXPECT_NE(host.log.str().find("malformed or unknown command"), std::string::npos);
}

// The lobby's and the server's own messages keep their wire form: the kinds tell them apart,
// ready as one byte, scenes and notices as texts, a scene order never without a name.
TEST(LayerMessages, EachAcceptsItsArgumentsAndNothingElse) {
    testing::CheckDeclarations(
        layer_messages::all,
        {
            ExpectedMessage{"LobbyReady", MessageKind::LobbyReady, {AnyBool()}},
            ExpectedMessage{"SceneChange", MessageKind::SceneChange, {TextOf(1, 1024)}},
            ExpectedMessage{"SceneLoaded", MessageKind::SceneLoaded, {TextOf(0, 1024)}},
            ExpectedMessage{"Notice", MessageKind::Notice, {TextOf(0, 1024)}},
        });
}

TEST(LayerMessages, AnOrderToASceneWithoutANameIsNotGiven) {
    FrameCounter frame;
    MemoryNetwork net;
    Device host{frame};
    NetworkLobby lobby(host.manager);
    std::vector<std::string> loaded;
    lobby.loadScene = [&](const std::string& scene) { loaded.push_back(scene); };
    ASSERT_TRUE(host.manager.StartHost(net.Listen(kPort, frame.clock())));
    // No step follows either call: the host's loadScene runs inside ServerChangeScene, so the list
    // can be checked at once.
    lobby.ServerChangeScene("");
    EXPECT_TRUE(loaded.empty());
    EXPECT_NE(host.log.str().find("scene change to a scene without a name; not ordered"),
              std::string::npos);
    lobby.ServerChangeScene("Play");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Play"}));
}

TEST(LayerMessages, TheRoomFullNoticeIsWrittenAsBefore) {
    // Comparing whole messages byte by byte catches a changed header, id or text even when the
    // writer and the reader still agree with each other.
    const NetWriter notice = layer_messages::NoticeMessage(kRoomFullNotice);
    const std::vector<std::uint8_t> expected{0x09,                          // notice
                                             0xF7, 0xE5, 0x8A, 0xD8, 0x06,  // the id of "room full"
                                             0x00,                          // no object
                                             0x09, 'r',  'o',  'o',  'm',  ' ', 'f', 'u', 'l', 'l'};
    EXPECT_EQ(testing::Bytes(notice), expected);
}

}  // namespace
}  // namespace netlayer
