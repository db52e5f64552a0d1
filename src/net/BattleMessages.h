#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "net/layer/MessageDeclaration.h"
#include "rules/BlockShapes.h"
#include "rules/GameOptions.h"
#include "rules/HoldSlots.h"
#include "rules/ItemNumbers.h"

// Every command and remote call of a network battle, each declared once: its name (its id on
// the wire is the name's hash), its arguments in wire order and the values a peer may send in
// them. On the network layer and the rules alone, so that they build and are tested without the
// engine. The objects register their handlers with these and send with them; a message outside
// its declaration is refused before a handler sees it, and the sender writes nothing else.
namespace battle_messages {

using netlayer::DeclareCommand;
using netlayer::DeclareRemoteCall;
using netlayer::args::Bool;
using netlayer::args::Int;
using netlayer::args::Text;

// Garbage-row patterns: bits 1 to 10 are a row's cells, never none and never all of them.
inline constexpr int minLinePattern = 2;
inline constexpr int maxLinePattern = 2044;
// Rows one clear sends at most; more is not from a game of ours.
inline constexpr int maxAttackLines = 24;
// A block detail's item number when its block carries none.
inline constexpr int noItem = item_numbers::none;
inline constexpr int lastHoldSlot = hold_slots::count - 1;

// A block detail's marked cell is one of its block's cells.
inline bool IsCellOfItsBlock(std::int32_t /*index*/, std::int32_t type, std::int32_t /*item*/,
                             std::int32_t location) {
    return location < BlockShapes::numberOfElement(type);
}

// --- the game room: the lobby record's command ---
inline constexpr auto CmdUpdatePlayerName =
    DeclareCommand("CmdUpdatePlayerName", Text{"nameOfPlayer"});

// --- the player object: commands, owner -> server ---
inline constexpr auto CmdAllClientReady = DeclareCommand("CmdAllClientReady");
inline constexpr auto CmdGenerateNewRandomLineData = DeclareCommand("CmdGenerateNewRandomLineData");
inline constexpr auto CmdRequestNextBlockSequence =
    DeclareCommand("CmdRequestNextBlockSequence", Int{"number", 0, 1});
inline constexpr auto CmdSendAttackByType = DeclareCommand(
    "CmdSendAttackByType", Int{"type", item_numbers::firstAttack, item_numbers::lastAttack});
inline constexpr auto CmdSendAttackAddLine =
    DeclareCommand("CmdSendAttackAddLine", Int{"numberOfLine", 1, maxAttackLines});
inline constexpr auto CmdRemoteAutoMoveDown = DeclareCommand("CmdRemoteAutoMoveDown");
inline constexpr auto CmdMoveLeft = DeclareCommand("CmdMoveLeft");
inline constexpr auto CmdMoveRight = DeclareCommand("CmdMoveRight");
inline constexpr auto CmdRotateLeft = DeclareCommand("CmdRotateLeft");
inline constexpr auto CmdRotateRight = DeclareCommand("CmdRotateRight");
inline constexpr auto CmdMoveDown = DeclareCommand("CmdMoveDown");
inline constexpr auto CmdDocking = DeclareCommand("CmdDocking");
inline constexpr auto CmdSwapHoldItem =
    DeclareCommand("CmdSwapHoldItem", Int{"number", 0, lastHoldSlot});

// --- the check that both devices' copies of a board agree ---
// Player numbers of the boards a match holds.
inline constexpr int lastBoardPlayer = 63;
// More operations than any match applies to one board; a count past it is not from a game of
// ours.
inline constexpr int maxBoardOperations = 1 << 28;
// The sections of a board's state, in the order they are compared.
inline constexpr int rowsSection = 0;
inline constexpr int blocksSection = 1;
inline constexpr int countersSection = 2;
// A device's copy of the board of player `board` once `operations` of the server's calls had
// met it, as three hashes (any 32-bit pattern).
inline constexpr auto CmdReportBoardState = DeclareCommand(
    "CmdReportBoardState", Int{"board", 0, lastBoardPlayer},
    Int{"operations", 0, maxBoardOperations}, Int{"rows"}, Int{"blocks"}, Int{"counters"});

// --- the player object: remote calls, server -> every device ---
inline constexpr auto RpcUpdateRandomLineData =
    DeclareRemoteCall("RpcUpdateRandomLineData", Int{"number", minLinePattern, maxLinePattern, 2});
inline constexpr auto RpcReceiveAttackByType = DeclareRemoteCall(
    "RpcReceiveAttackByType", Int{"type", item_numbers::firstAttack, item_numbers::lastAttack});
inline constexpr auto RpcReceiveAttackAddLine =
    DeclareRemoteCall("RpcReceiveAttackAddLine", Int{"numberOfLine", 1, maxAttackLines});
inline constexpr auto RpcRemoteAutoMoveDown = DeclareRemoteCall("RpcRemoteAutoMoveDown");
inline constexpr auto RpcMoveLeft = DeclareRemoteCall("RpcMoveLeft");
inline constexpr auto RpcMoveRight = DeclareRemoteCall("RpcMoveRight");
inline constexpr auto RpcRotateLeft = DeclareRemoteCall("RpcRotateLeft");
inline constexpr auto RpcRotateRight = DeclareRemoteCall("RpcRotateRight");
inline constexpr auto RpcMoveDown = DeclareRemoteCall("RpcMoveDown");
inline constexpr auto RpcDocking = DeclareRemoteCall("RpcDocking");
inline constexpr auto RpcSwapHoldItem =
    DeclareRemoteCall("RpcSwapHoldItem", Int{"number", 0, lastHoldSlot});
// The server's copy of this player's board, to a device whose report on it differed: the count
// of the server's calls it had met, then the board's state as words (rules/BoardState.h), read
// whole before any of it is taken. Declared by name: its length depends on the board.
inline constexpr std::string_view RpcTakeBoardState = "RpcTakeBoardState";
// Why the server closes a device whose reports still differ after this many pushes in a row.
inline constexpr int pushesInARow = 3;
inline constexpr std::string_view closedOutOfSyncNotice = "out of sync";

// --- the match object: remote calls, server -> every device ---
inline constexpr auto RpcShowStartMessage = DeclareRemoteCall("RpcShowStartMessage");
inline constexpr auto RpcSequenceInitialCompleted =
    DeclareRemoteCall("RpcSequenceInitialCompleted");
inline constexpr auto RpcUseServerState = DeclareRemoteCall(
    "RpcUseServerState", Int{"gamespeed", 0, GameOptions::maxGameSpeed}, Bool{"isAttack"});
inline constexpr auto RpcUpdateNextBlockSequence =
    DeclareRemoteCall("RpcUpdateNextBlockSequence", Int{"index", 0, 1},
                      Int{"type", 0, BlockShapes::numberOfType - 1},
                      Int{"specialType", noItem, item_numbers::lastAttack},
                      Int{"specialLocation", 0, BlockShapes::maxElements - 1})
        .Where(IsCellOfItsBlock);

// Every declaration above, for what walks them all.
inline constexpr auto all = std::tie(
    CmdUpdatePlayerName, CmdAllClientReady, CmdGenerateNewRandomLineData,
    CmdRequestNextBlockSequence, CmdSendAttackByType, CmdSendAttackAddLine, CmdRemoteAutoMoveDown,
    CmdMoveLeft, CmdMoveRight, CmdRotateLeft, CmdRotateRight, CmdMoveDown, CmdDocking,
    CmdSwapHoldItem, CmdReportBoardState, RpcUpdateRandomLineData, RpcReceiveAttackByType,
    RpcReceiveAttackAddLine, RpcRemoteAutoMoveDown, RpcMoveLeft, RpcMoveRight, RpcRotateLeft,
    RpcRotateRight, RpcMoveDown, RpcDocking, RpcSwapHoldItem, RpcShowStartMessage,
    RpcSequenceInitialCompleted, RpcUseServerState, RpcUpdateNextBlockSequence);

}  // namespace battle_messages
