// The declarations of the battle's messages, on the network layer and the rules alone: every one
// accepts exactly its arguments and nothing else.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "net/BattleMessages.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"
#include "netlayer/DeclarationCases.h"

namespace {

using netlayer::MessageKind;
using netlayer::testing::AnyBool;
using netlayer::testing::ExpectedMessage;
using netlayer::testing::IntIn;
using netlayer::testing::TextOf;

// The default empty list stands for a message without arguments, which is why CmdMoveLeft and its
// like pass a name alone.
ExpectedMessage Command(std::string_view name,
                        std::vector<netlayer::testing::ExpectedArgument> arguments = {}) {
    return {name, MessageKind::Command, std::move(arguments)};
}
// Differs from Command only in the kind, so CmdDocking and RpcDocking are two separate entries in
// the table.
ExpectedMessage RemoteCall(std::string_view name,
                           std::vector<netlayer::testing::ExpectedArgument> arguments = {}) {
    return {name, MessageKind::RemoteCall, std::move(arguments)};
}

TEST(BattleMessages, EachAcceptsItsArgumentsAndNothingElse) {
    // The names, kinds and ranges are written out by hand and not derived from the declarations,
    // so changing a range there means changing it here too.
    netlayer::testing::CheckDeclarations(
        battle_messages::all,
        {
            Command("CmdUpdatePlayerName", {TextOf(0, 1024)}),
            Command("CmdAllClientReady"),
            Command("CmdGenerateNewRandomLineData"),
            Command("CmdRequestNextBlockSequence", {IntIn(0, 1)}),
            Command("CmdSendAttackByType", {IntIn(4, 6)}),
            Command("CmdSendAttackAddLine", {IntIn(1, 24)}),
            Command("CmdRemoteAutoMoveDown"),
            Command("CmdMoveLeft"),
            Command("CmdMoveRight"),
            Command("CmdRotateLeft"),
            Command("CmdRotateRight"),
            Command("CmdMoveDown"),
            Command("CmdDocking"),
            Command("CmdSwapHoldItem", {IntIn(0, 1)}),
            // Whose board, the count of operations, three hashes of any 32 bits.
            Command("CmdReportBoardState",
                    {IntIn(0, 63), IntIn(0, 1 << 28), IntIn(INT32_MIN, INT32_MAX),
                     IntIn(INT32_MIN, INT32_MAX), IntIn(INT32_MIN, INT32_MAX)}),
            RemoteCall("RpcUpdateRandomLineData", {IntIn(2, 2044, 2)}),
            RemoteCall("RpcReceiveAttackByType", {IntIn(4, 6)}),
            RemoteCall("RpcReceiveAttackAddLine", {IntIn(1, 24)}),
            RemoteCall("RpcRemoteAutoMoveDown"),
            RemoteCall("RpcMoveLeft"),
            RemoteCall("RpcMoveRight"),
            RemoteCall("RpcRotateLeft"),
            RemoteCall("RpcRotateRight"),
            RemoteCall("RpcMoveDown"),
            RemoteCall("RpcDocking"),
            RemoteCall("RpcSwapHoldItem", {IntIn(0, 1)}),
            RemoteCall("RpcShowStartMessage"),
            RemoteCall("RpcSequenceInitialCompleted"),
            RemoteCall("RpcUseServerState", {IntIn(0, 4), AnyBool()}),
            // Index, block type (the base 16 has five cells), item (-1: none), marked cell.
            RemoteCall("RpcUpdateNextBlockSequence",
                       {IntIn(0, 1), IntIn(0, 16, 1, 16), IntIn(-1, 6), IntIn(0, 4)}),
        });
}

// The limit on the marked cell depends on the block type in the same message. The range 0 to 4 in
// the table above cannot express that, so the combination is tested here, for reading and for
// writing.
TEST(BattleMessages, ABlockDetailsMarkedCellIsACellOfItsBlock) {
    struct Case {
        std::int32_t type, location;
        bool accepted;
    };
    // Type 0 has one cell, 4 has four, 16 has five.
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, false}, Case{4, 3, true}, Case{4, 4, false},
                          Case{16, 4, true}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", cell " << c.location);
        // The bytes are put together by hand, because Write is expected to refuse the bad cases
        // and so could not supply the input for Read.
        netlayer::NetWriter detail;
        // The order is that of the declaration: index, type, item, marked cell. Index 0 and item 2
        // stay fixed and in range, so a refusal can come only from the type and the cell.
        for (std::int32_t v : {0, c.type, 2, c.location})
            detail.WriteInt32(v);
        netlayer::NetReader reader(detail.bytes());
        // Four cells are numbered 0 to 3, so type 4 with cell 4 is refused although 4 is within
        // the argument's own range; type 16 accepts the same cell.
        EXPECT_EQ(battle_messages::RpcUpdateNextBlockSequence.Read(reader).has_value(), c.accepted);
        netlayer::NetWriter sent;
        // The sender is held to the same rule as the receiver: Write has to report false for a
        // pair that Read refuses.
        EXPECT_EQ(battle_messages::RpcUpdateNextBlockSequence.Write(sent, 0, c.type, 2, c.location),
                  c.accepted);
    }
}

}  // namespace
