#!/usr/bin/env python3
"""Writes the fuzz targets' seeds and the dictionary of message ids.

  fuzz/make_corpus.py [FOLDER]     (default: the folder of this script)

FOLDER/messages.dict    every message id of the game (its name's FNV-1a hash, packed as on the
                        wire), alone and behind each kind, the layer's kinds, scene and type names
FOLDER/corpus/match     each declared message with good arguments on each of the first objects,
                        as the joiner (commands) or as its server (remote calls), one seed each
FOLDER/corpus/lobby     the lobby's messages: name, ready, scene reports, spawns and updates of
                        lobby records, scene orders, notices
FOLDER/corpus/decoder   each declared message's good arguments (and some just outside them), the
                        lobby's messages, headers and the game's states, behind the decoder's byte
FOLDER/corpus/discovery_listener  announcements: good, of other games, long, broken, many
FOLDER/corpus/netlayer_message, netlayer_discovery, replay   the layer's messages on its fuzz
                        object, discovery packets, the replay fixtures of tests/recording

The messages are read from src/net/BattleMessages.h (the order of its `all`), so that the
template numbers here are the targets' (fuzz/PeerMessages.h: the declarations, then Spawn,
State, Despawn, LobbyReady, SceneChange, SceneLoaded, Notice, the room-full notice; past them a
whole message). The recorded seeds (TESSILO_FUZZ_RECORD, see match_fuzzer.cpp) go beside these.
"""
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "fuzz")

COMMAND, REMOTE_CALL, SPAWN, STATE, DESPAWN, READY, SCENE_CHANGE, SCENE_LOADED, NOTICE = range(1, 10)


def fnv1a(name):
    h = 2166136261
    for c in name.encode():
        h ^= c
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def packed(value):
    value &= 0xFFFFFFFF
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def text(s):
    b = s.encode()
    return packed(len(b)) + b


def boolean(v):
    return bytes([1 if v else 0])


def declared():
    source = open(os.path.join(ROOT, "src/net/BattleMessages.h")).read()
    found = re.search(r"inline constexpr auto all\s*=\s*std::tie\(([^;]*)\);", source)
    if not found:
        sys.exit("src/net/BattleMessages.h: no `all = std::tie(...)` of the messages")
    return [n.strip() for n in found.group(1).split(",")]


def layer_kinds():
    """The layer's kinds in the targets' order, read from fuzz/PeerMessages.h."""
    source = open(os.path.join(ROOT, "fuzz/PeerMessages.h")).read()
    found = re.search(r"for \(MessageKind kind :\s*\{([^}]*)\}", source)
    kinds = [k.strip().replace("MessageKind::", "") for k in found.group(1).split(",")]
    if "kRoomFullNotice" not in source[found.end() :]:
        sys.exit("fuzz/PeerMessages.h: the room-full notice is no longer the last template")
    return kinds + ["RoomFull"]


MESSAGES = declared()
LAYER = layer_kinds()
if LAYER[:7] != ["Spawn", "State", "Despawn", "LobbyReady", "SceneChange", "SceneLoaded", "Notice"]:
    sys.exit(f"fuzz/PeerMessages.h: the layer's templates changed ({LAYER}); update the seeds")
TEMPLATES = MESSAGES + LAYER
RAW = len(TEMPLATES)


def pick(name):
    return TEMPLATES.index(name)


# Good arguments of each declared message (each a list of encodings to try).
ATTACKS = [4, 5, 6]
ARGS = {
    "CmdUpdatePlayerName": [text("Fuzzer"), text("")],
    "CmdRequestNextBlockSequence": [packed(0), packed(1)],
    "CmdSendAttackByType": [packed(t) for t in ATTACKS],
    "CmdSendAttackAddLine": [packed(1), packed(4), packed(24)],
    "CmdSwapHoldItem": [packed(0), packed(1)],
    "RpcUpdateRandomLineData": [packed(2), packed(1022), packed(2044)],
    "RpcReceiveAttackByType": [packed(t) for t in ATTACKS],
    "RpcReceiveAttackAddLine": [packed(1), packed(24)],
    "RpcSwapHoldItem": [packed(0), packed(1)],
    "RpcUseServerState": [packed(2) + boolean(True), packed(4) + boolean(False)],
    "CmdReportBoardState": [
        packed(0) + packed(12) + packed(0x12345678) + packed(-7) + packed(3),
        packed(1) + packed(1 << 28) + packed(0) + packed(0) + packed(0),
    ],
    "RpcUpdateNextBlockSequence": [
        packed(0) + packed(3) + packed(-1) + packed(0),
        packed(1) + packed(16) + packed(6) + packed(3),
    ],
}


def record(to_server_side, template, target, body, frames=0):
    """One record of the match and lobby targets' input."""
    control = (0 if to_server_side else 1) | (frames << 1)
    out = bytes([control, template])
    if template != RAW:
        out += bytes([target])
    if len(body) < 255:
        out += bytes([len(body)])
    else:
        out += bytes([255]) + struct.pack("<H", len(body))
    return out + body


def header(kind, message_id, net_id):
    return bytes([kind]) + packed(message_id) + packed(net_id)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def match_corpus(folder):
    for name in MESSAGES:
        joiner_side = name.startswith("Cmd")
        for n, body in enumerate(ARGS.get(name, [b""])):
            # The same message on each of the first objects: the sender's own among them.
            seed = b"".join(record(joiner_side, pick(name), target, body, frames=1) for target in range(6))
            write(folder, f"{name}-{n}", seed)
    # Moves as a player makes them, then a hold and a drop, with frames between.
    play = b"".join(
        record(True, pick(m), t, b, frames=1)
        for t in range(4)
        for m, b in [("CmdMoveLeft", b""), ("CmdRotateRight", b""), ("CmdSwapHoldItem", packed(0)),
                     ("CmdMoveDown", b""), ("CmdDocking", b"")]
    )
    write(folder, "play-moves", play)
    # A long player name and a long message beyond 255 bytes, and one past the layer's limit.
    write(folder, "long-name", record(True, pick("CmdUpdatePlayerName"), 0, text("n" * 1000)))
    write(folder, "long-raw", record(True, RAW, 0, header(COMMAND, fnv1a("CmdMoveLeft"), 1) + b"x" * 600))
    write(folder, "oversize-raw", record(True, RAW, 0, header(COMMAND, fnv1a("CmdMoveLeft"), 1) + b"x" * 17000))
    # The server's copy of a board, to the joiner, on each of the first objects.
    for n, copy in enumerate(BOARD_COPIES):
        write(folder, f"board-copy-{n}", b"".join(
            record(False, RAW, 0, header(REMOTE_CALL, fnv1a("RpcTakeBoardState"), target) + copy, frames=1)
            for target in range(1, 5)))
    lobby_messages(folder)


def lobby_messages(folder):
    for target in range(4):
        write(folder, f"ready-{target}",
              record(True, pick("LobbyReady"), target, boolean(False))
              + record(True, pick("LobbyReady"), target, boolean(True), frames=1)
              + record(True, pick("LobbyReady"), target, boolean(False), frames=3)
              + record(True, pick("LobbyReady"), target, boolean(True), frames=3))
        write(folder, f"name-{target}", record(True, pick("CmdUpdatePlayerName"), target, text("Joiner")))
    for scene in ["NetworkBattle", "FuzzLobby", "", "MainMenu"]:
        write(folder, f"scene-loaded-{scene or 'empty'}", record(True, pick("SceneLoaded"), 0xF0, text(scene)))
        write(folder, f"scene-change-{scene or 'empty'}", record(False, pick("SceneChange"), 0xF0, text(scene)))
    # Spawns of the game's types on the joining device: a lobby record (slot, ready, name,
    # players), a player object (index, name, players, ready) and the match object.
    record_state = packed(1) + boolean(False) + text("Host") + packed(2)
    spawns = [
        (False, "GameRoomData", True, record_state),
        (False, "GameRoomData", False, record_state),
        (False, "NetPlayerData", True, packed(0) + text("Host") + packed(2) + boolean(True)),
        (True, "NetPlayerManager", False, b""),
        (False, "Unknown", False, b""),
    ]
    for n, (scene, type_name, owned, state) in enumerate(spawns):
        body = boolean(scene) + text(type_name) + boolean(owned) + state
        write(folder, f"spawn-{n}",
              record(False, pick("Spawn"), 0xF0 + 7, body)
              + record(False, pick("State"), 0xF0 + 7, packed(3) + text("Renamed") + packed(2), frames=1)
              + record(False, pick("Despawn"), 0xF0 + 7, b"", frames=1))
    write(folder, "notice", record(False, pick("Notice"), 0xF0, text("bye")))
    write(folder, "room-full", record(False, pick("RoomFull"), 0xF0, text("room full")))


def lobby_corpus(folder):
    lobby_messages(folder)
    write(folder, "long-name", record(True, pick("CmdUpdatePlayerName"), 1, text("\u00e9" * 600)))


def layer_declared():
    """The layer's declared messages in the order of their `all` (src/net/layer/LayerMessages.h)."""
    source = open(os.path.join(ROOT, "src/net/layer/LayerMessages.h")).read()
    found = re.search(r"inline constexpr auto all\s*=\s*std::tie\(([^;]*)\);", source)
    names = {"lobbyReady": "LobbyReady", "sceneChange": "SceneChange", "sceneLoaded": "SceneLoaded",
             "notice": "Notice"}
    order = [n.strip() for n in found.group(1).split(",")]
    if sorted(order) != sorted(names):
        sys.exit(f"src/net/layer/LayerMessages.h: the layer's messages changed ({order}); update the seeds")
    return [names[n] for n in order]


# The decoders of decoder_fuzzer after the declared messages, in its order.
DECODER_STATES = ["MessageHeader", "GameRoomData full state", "NetPlayerData full state",
                  "NetPlayerManager full state", "GameRoomData update", "NetPlayerData update",
                  "NetPlayerManager update", "RpcTakeBoardState", "link packet",
                  "site request line"]

EMPTY_ROW = -2047  # only the wall bits


def board_copy(operations, rows=None, cells=(), falling=None, nexts=(), holds=(None, None),
               counters=(0, 0, 0, 0, 0, -1, 1, 0, 0, 0)):
    """The arguments of RpcTakeBoardState: the count, then a board's state as words
    (src/rules/BoardState.cpp): rows, their cells' pictures and marks, the falling block, the
    next blocks, the hold slots, the counters."""
    words = list(rows or [EMPTY_ROW] * 25)
    for picture, mark in cells:
        words += [picture, mark]
    if falling is None:
        words.append(0)
    else:
        words += [1] + list(falling)
    words.append(len(nexts))
    for block in nexts:
        words += list(block)
    for held in holds:
        words += [0] if held is None else [1] + list(held)
    words += list(counters)
    return packed(operations) + b"".join(packed(w) for w in words)


BOARD_COPIES = [
    board_copy(0),
    # A row of four cells, one marked; a turned block with a mark; the preview; a held block.
    board_copy(120, rows=[EMPTY_ROW | 0b1111000] + [EMPTY_ROW] * 24,
               cells=[(3, -1), (3, -1), (7, 2), (20, -1)],
               falling=(-1, 5, 4, 1, 3, 19, 0, 1, 40, 1), nexts=[(1, -1, 0), (16, 6, 3)],
               holds=((2, -1, 0), None), counters=(42, 7, 900, 12, 0, -1, 3, 2, 0, 5)),
    # An item block falling, the board over.
    board_copy(7, falling=(3, 4, 10, 0, 0, 9, 0), counters=(1, 1, 0, 0, 0, 6, 1, 0, 1, 0)),
]


def decoder_corpus(folder):
    source = open(os.path.join(ROOT, "fuzz/decoder_fuzzer.cpp")).read()
    if '"MessageHeader", CheckHeader' not in source or "for (bool initial : {true, false})" not in source:
        sys.exit("fuzz/decoder_fuzzer.cpp: its decoders changed; update DECODER_STATES")
    decoders = MESSAGES + layer_declared() + DECODER_STATES

    def seed(name, n, body):
        write(folder, f"{name.replace(' ', '-')}-{n}", bytes([decoders.index(name)]) + body)

    for name in MESSAGES:
        for n, body in enumerate(ARGS.get(name, [b""])):
            seed(name, n, body)
    # Texts at their longest and one past it (more than 255 bytes either way), and values at
    # and past the ends of their ranges.
    seed("CmdUpdatePlayerName", "longest", text("\u00e9" * 512))
    seed("CmdUpdatePlayerName", "too-long", text("n" * 1025))
    seed("CmdUpdatePlayerName", "ascii-long", text("n" * 700))
    seed("CmdSendAttackAddLine", "past", packed(25))
    seed("RpcUpdateRandomLineData", "odd", packed(1023))
    seed("RpcUseServerState", "bad-bool", packed(0) + bytes([2]))
    seed("RpcUpdateNextBlockSequence", "rule", packed(0) + packed(0) + packed(-1) + packed(15))
    seed("CmdReportBoardState", "extremes",
         packed(63) + packed(1 << 28) + packed(-1) + packed(-(1 << 31)) + packed(0x7FFFFFFF))
    seed("LobbyReady", 0, boolean(True))
    seed("LobbyReady", 1, boolean(False))
    for n, scene in enumerate(["NetworkBattle", "FuzzLobby", "MainMenu", "s" * 1024]):
        seed("SceneChange", n, text(scene))
        seed("SceneLoaded", n, text(scene))
    seed("SceneChange", "empty", text(""))
    seed("Notice", 0, text("room full"))
    seed("Notice", 1, text("\u00e9" * 300))
    for n, name in enumerate(MESSAGES[:4] + MESSAGES[-4:]):
        kind = COMMAND if name.startswith("Cmd") else REMOTE_CALL
        seed("MessageHeader", n, header(kind, fnv1a(name), n + 1) + packed(3))
    for kind in range(SPAWN, NOTICE + 1):
        seed("MessageHeader", f"kind-{kind}", header(kind, 0 if kind != NOTICE else fnv1a("room full"), 300))
    seed("GameRoomData full state", 0, packed(1) + boolean(False) + text("Host") + packed(2))
    seed("GameRoomData full state", 1, packed(63) + boolean(True) + text("\u00e9" * 400) + packed(64))
    seed("GameRoomData update", 0, packed(1) + boolean(True) + packed(3) + text("Renamed") + packed(2))
    seed("GameRoomData update", 1, packed(0) + boolean(False) + packed(0))
    seed("GameRoomData update", 2, packed(2) + boolean(False) + packed(2) + packed(64))
    seed("NetPlayerData full state", 0, packed(0) + text("Host") + packed(2) + boolean(True))
    seed("NetPlayerData full state", 1, packed(63) + text("n" * 1024) + packed(64) + boolean(False))
    seed("NetPlayerData update", 0, packed(15) + packed(1) + text("Tab") + packed(2) + boolean(True))
    seed("NetPlayerData update", 1, packed(12) + packed(2) + boolean(True))
    seed("NetPlayerData update", 2, packed(0))
    seed("NetPlayerManager full state", 0, boolean(True))
    seed("NetPlayerManager update", 0, packed(1) + boolean(True))
    seed("NetPlayerManager update", 1, packed(0))
    for n, copy in enumerate(BOARD_COPIES):
        seed("RpcTakeBoardState", n, copy)
    seed("RpcTakeBoardState", "short", BOARD_COPIES[1][:-1])
    # The link's packets: one message, several (one of the game's), an empty one, one cut short.
    move = header(COMMAND, fnv1a("CmdMoveLeft"), 3)
    seed("link packet", 0, packed(1) + packed(len(move)) + move)
    seed("link packet", 1, packed(3) + b"".join(packed(len(m)) + m for m in [move, b"", move + packed(7)]))
    seed("link packet", "cut", packed(2) + packed(len(move)) + move)
    # The page server's request lines: files, the link, and refused ones.
    for n, line in enumerate([b"GET / HTTP/1.1", b"GET /icons/a%20b.png HTTP/1.1", b"GET /link HTTP/1.1",
                              b"GET /%2e%2e/x HTTP/1.1", b"POST /index.html HTTP/1.0"]):
        seed("site request line", n, line)


def discovery_corpus(folder):
    key, version, sub = 0x7E55170B, 3001, 0

    def announcement(sender, payload, right=True, raw=None):
        body = raw if raw is not None else struct.pack(">H", len(payload)) + payload
        control = sender | (8 if right else 0)
        length = bytes([len(body)]) if len(body) < 255 else bytes([255]) + struct.pack("<H", len(body))
        return bytes([control]) + length + body

    good = lambda s: s.encode()
    full = struct.pack(">III", key, version, sub)
    write(folder, "one", announcement(0, good("Pixel 7")))
    write(folder, "six-senders", b"".join(announcement(s, good(f"Device {s}")) for s in range(7)))
    write(folder, "same-twice", announcement(1, good("A")) + announcement(1, good("B")))
    write(folder, "longest", announcement(2, b"a" * 256))
    write(folder, "too-long", announcement(2, b"a" * 257))
    write(folder, "not-utf8", announcement(3, b"\xff\xfe"))
    write(folder, "other-game", announcement(4, b"", right=False,
                                            raw=struct.pack(">III", key ^ 1, version, sub) + b"\x00\x01x"))
    write(folder, "whole", announcement(5, b"", right=False, raw=full + b"\x00\x02ok"))
    write(folder, "short", announcement(5, b"", right=False, raw=b"\x7e\x55"))
    write(folder, "many", b"".join(announcement(i % 8, good(f"n{i % 3}")) for i in range(100)))


def layer_corpus(messages_folder, discovery_folder, replay_folder):
    """The layer's own targets: messages on the fuzz object, discovery packets, replay files."""

    def split(*messages):
        out = b""
        for m in messages:
            out += bytes([len(m)]) if len(m) < 255 else bytes([255]) + struct.pack("<H", len(m))
            out += m
        return out

    cmd = header(COMMAND, fnv1a("CmdDeclared"), 1)
    rpc = header(REMOTE_CALL, fnv1a("RpcDeclared"), 1)
    write(messages_folder, "declared", split(cmd + packed(3), rpc + packed(-5) + text("x") + boolean(True)))
    write(messages_folder, "by-name", split(header(COMMAND, fnv1a("CmdSet"), 1) + packed(7) + text("s"),
                                            header(REMOTE_CALL, fnv1a("RpcSet"), 1) + packed(9)))
    write(messages_folder, "spawn-state", split(header(SPAWN, 0, 2) + boolean(False) + text("FuzzObject")
                                                + boolean(True) + packed(1) + text("t"),
                                                header(STATE, 0, 2) + packed(1) + packed(4),
                                                header(DESPAWN, 0, 2)))
    write(messages_folder, "lobby", split(header(READY, 0, 1) + boolean(True),
                                          header(SCENE_CHANGE, 0, 0) + text("Scene"),
                                          header(SCENE_LOADED, 0, 0) + text("Scene"),
                                          header(NOTICE, fnv1a("room full"), 0) + text("room full")))
    write(messages_folder, "long", split(rpc + packed(1) + text("y" * 700) + boolean(False),
                                         cmd + b"z" * 17000))
    good = struct.pack(">IIIH", 0x7E55170B, 3000, 0, 7) + b"Pixel 7"
    write(discovery_folder, "good", good)
    write(discovery_folder, "longest", struct.pack(">IIIH", 0x7E55170B, 3000, 0, 256) + b"a" * 256)
    write(discovery_folder, "other-key", struct.pack(">IIIH", 1, 3000, 0, 1) + b"x")
    fixtures = os.path.join(ROOT, "tests/recording/fixtures")
    if os.path.isdir(fixtures):
        for name in sorted(os.listdir(fixtures)):
            with open(os.path.join(fixtures, name), "rb") as f:
                write(replay_folder, name, f.read())


def dictionary(path):
    lines = []

    def entry(name, data):
        lines.append(f'{name}="' + "".join(f"\\x{b:02x}" for b in data) + '"')

    for name in MESSAGES + ["RpcTakeBoardState"]:
        kind = COMMAND if name.startswith("Cmd") else REMOTE_CALL
        entry(f"id_{name}", packed(fnv1a(name)))
        entry(f"header_{name}", bytes([kind]) + packed(fnv1a(name)))
    for n, kind in enumerate(["Command", "RemoteCall", "Spawn", "State", "Despawn", "LobbyReady",
                              "SceneChange", "SceneLoaded", "Notice"], start=1):
        entry(f"kind_{kind}", bytes([n]))
    for name in ["NetworkBattle", "FuzzLobby", "MainMenu", "GameRoomData", "NetPlayerData",
                 "NetPlayerManager", "room full"]:
        entry(f"text_{name.replace(' ', '_')}", text(name))
    entry("room_full_id", packed(fnv1a("room full")))
    # The game's announcements, and the layer's own tests' (version 3000).
    entry("discovery_credentials", struct.pack(">III", 0x7E55170B, 3001, 0))
    entry("layer_discovery_credentials", struct.pack(">III", 0x7E55170B, 3000, 0))
    for value in [24, 25, 63, 64, 1022, 2044, 1 << 28, 1024, 1025]:
        entry(f"packed_{value}", packed(value))
    entry("packed_max", packed(0xFFFFFFFF))
    entry("packed_minus_one", packed(-1))
    with open(path, "w") as f:
        f.write("# Message ids and names of the game's network messages (fuzz/make_corpus.py).\n")
        f.write("\n".join(lines) + "\n")


def main():
    corpus = os.path.join(OUT, "corpus")
    match_corpus(os.path.join(corpus, "match"))
    lobby_corpus(os.path.join(corpus, "lobby"))
    decoder_corpus(os.path.join(corpus, "decoder"))
    discovery_corpus(os.path.join(corpus, "discovery_listener"))
    layer_corpus(os.path.join(corpus, "netlayer_message"), os.path.join(corpus, "netlayer_discovery"),
                 os.path.join(corpus, "replay"))
    dictionary(os.path.join(OUT, "messages.dict"))


if __name__ == "__main__":
    main()
