// Every decoder a peer reaches, without the engines around them: the arguments of each declared
// command and remote call (decoded by the handler the objects register), of the lobby's messages
// and notices (read as the lobby reads them), the layer's header, and the synchronised states
// of the game's objects (full and update). What a decoder accepts must lie within its
// declaration and write back to the very bytes it came from: a second encoding of one message
// would let a peer say the same thing in ways the rest of the game does not expect.
//
// Input: a byte choosing the decoder (its index modulo their count, in the order of Decoders()
// below: the declarations of BattleMessages.h, the lobby's, the header, the states, the server's
// copy of a board, the ENet link's packet, then the page server's request line), then
// the bytes of the message's arguments (or the header, or the state), as long as the fuzzer makes
// them.
//
// Two modes. Mixed (the default): every input picks its decoder, so that one run reaches them
// all and the decoders that share an object meet in one process. One decoder: with
// TESSILO_FUZZ_DECODER=<name> (TESSILO_FUZZ_DECODER=list prints the names) every input is for
// that decoder: the mutator keeps the first byte at its index and mutates the rest, and an input
// for another decoder (a seed of the mixed corpus) is refused and kept out of the corpus. The
// inputs are the same in both modes, so either one's corpus seeds the other. (libFuzzer turns
// its growth of the inputs' length off for a target with its own mutator unless -len_control is
// given: scripts/fuzz gives its default, 100.)
//
// At exit it writes how many inputs each decoder had and how many it accepted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/BattleMessages.h"
#include "net/GameRoomData.h"
#include "net/NetPlayerData.h"
#include "net/NetPlayerManager.h"
#include "net/layer/LayerMessages.h"
#include "net/layer/LinkPacket.h"
#include "net/layer/LobbyPlayer.h"
#include "net/layer/MessageArguments.h"
#include "net/layer/MessageDeclaration.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/NetLimits.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"
#include "net/layer/SiteRequest.h"
#include "net/layer/Utf8.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

[[noreturn]] void Fault(std::string_view decoder, std::string_view what) {
    std::fprintf(stderr, "decoder_fuzzer: %.*s: %.*s\n", int(decoder.size()), decoder.data(),
                 int(what.size()), what.data());
    std::abort();
}

bool Same(Bytes a, Bytes b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The declared values of one argument, checked apart from its reader.
bool Within(const netlayer::args::Int& argument, std::int32_t value) {
    return value >= argument.low && value <= argument.high &&
           (argument.multipleOf <= 1 || value % argument.multipleOf == 0);
}
bool Within(const netlayer::args::Bool&, bool) {
    return true;
}
bool Within(const netlayer::args::Text& argument, const std::string& value) {
    return value.size() >= argument.minBytes && value.size() <= argument.maxBytes &&
           value.size() <= netlayer::kMaxStringBytes && netlayer::IsValidUtf8(value);
}

// A message's arguments decoded by `decode` (true: accepted, with the values), then checked
// against the declaration and written back.
template <netlayer::MessageKind Kind, typename... Args>
bool CheckArguments(
    const netlayer::MessageDeclaration<Kind, Args...>& declaration, Bytes body,
    const std::function<bool(netlayer::NetReader&,
                             std::optional<std::tuple<typename Args::Value...>>&)>& decode) {
    netlayer::NetReader reader(body);
    std::optional<std::tuple<typename Args::Value...>> values;
    const bool accepted = decode(reader, values);
    if (!accepted) {
        if (!reader.failed())
            Fault(declaration.name(), "refused without marking the message malformed");
        return false;
    }
    if (!values) Fault(declaration.name(), "accepted without values");
    const bool within = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (Within(std::get<I>(declaration.arguments()), std::get<I>(*values)) && ...);
    }
    (std::index_sequence_for<Args...>{});
    if (!within) Fault(declaration.name(), "accepted a value outside the declaration");
    if (declaration.rule() && !std::apply(declaration.rule(), *values))
        Fault(declaration.name(), "accepted values its rule refuses");
    netlayer::NetWriter again;
    const bool written = std::apply(
        [&](const typename Args::Value&... value) { return declaration.Write(again, value...); },
        *values);
    if (!written) Fault(declaration.name(), "accepted values it refuses to send");
    if (!Same(again.bytes(), body))
        Fault(declaration.name(), "accepted bytes that write back otherwise");
    return true;
}

// A command or remote call: through the handler an object registers for it.
template <netlayer::MessageKind Kind, typename... Args>
bool CheckRegistered(const netlayer::MessageDeclaration<Kind, Args...>& declaration, Bytes body) {
    return CheckArguments<Kind, Args...>(
        declaration, body, [&](netlayer::NetReader& reader, auto& out) {
            auto handler = netlayer::DecodingHandler(
                declaration,
                [&out](const typename Args::Value&... value) { out.emplace(value...); });
            return handler(reader);
        });
}

// One of the lobby's messages or a notice: read as the lobby and the client read them.
template <netlayer::MessageKind Kind, typename... Args>
bool CheckLayerMessage(const netlayer::MessageDeclaration<Kind, Args...>& declaration, Bytes body) {
    return CheckArguments<Kind, Args...>(declaration, body,
                                         [&](netlayer::NetReader& reader, auto& out) {
                                             out = declaration.Read(reader);
                                             return out.has_value();
                                         });
}

bool CheckHeader(Bytes bytes) {
    netlayer::NetReader reader(bytes);
    netlayer::MessageHeader header;
    if (!netlayer::MessageHeader::Read(reader, header)) {
        if (!reader.failed()) Fault("header", "refused without marking the message malformed");
        return false;
    }
    const auto kind = static_cast<std::uint8_t>(header.kind);
    if (kind == 0 || kind > netlayer::kLastMessageKind) Fault("header", "accepted an unknown kind");
    netlayer::NetWriter again;
    header.Write(again);
    if (!Same(again.bytes(), bytes.first(bytes.size() - reader.remaining())))
        Fault("header", "accepted bytes that write back otherwise");
    return true;
}

// The game's objects whose states a client decodes, made once: one engine for the process.
struct Objects {
    engine::Engine engine;
    NetPlayerData& player = NetPlayerData::Create(engine);
    GameRoomData& record = GameRoomData::Create(engine);
    NetPlayerManager& match =
        engine.CreateNode("NetPlayerManager").AddComponent<NetPlayerManager>();
    // Each object's first full state, read back before every input so that none depends on
    // the inputs before it.
    std::vector<std::uint8_t> playerStart = Full(player);
    std::vector<std::uint8_t> recordStart = Full(record);
    std::vector<std::uint8_t> matchStart = Full(match);

    static std::vector<std::uint8_t> Full(netlayer::NetworkObject& object) {
        netlayer::NetWriter w;
        object.OnSerialize(w, true);
        return {w.bytes().begin(), w.bytes().end()};
    }
};

Objects& TheObjects() {
    static Objects* objects = new Objects;  // kept to the end: the engine outlives every input
    return *objects;
}

// A state decoded as a client decodes a spawn (initialState) or an update, checked against what
// the game can hold and written back. `maskAt` is how many bytes precede an update's dirty mask.
bool CheckState(std::string_view name, netlayer::NetworkObject& object, Bytes start, Bytes bytes,
                bool initialState, std::size_t maskAt, const std::function<bool()>& possible) {
    netlayer::NetReader reset(start);
    object.OnDeserialize(reset, true);
    if (!reset.AtEndWithoutFailure()) Fault(name, "its own first state does not read back");

    netlayer::NetReader reader(bytes);
    object.OnDeserialize(reader, initialState);
    if (!reader.AtEndWithoutFailure()) return false;
    if (!possible()) Fault(name, "accepted a state a game cannot have");

    object.ClearAllDirtyBits();
    if (!initialState) {
        // Mark dirty what the update carried, so that the object writes the same fields.
        netlayer::NetReader peek(bytes.subspan(std::min(maskAt, bytes.size())));
        std::uint32_t mask = 0;
        if (!peek.ReadPackedUInt32(mask)) Fault(name, "accepted an update without a mask");
        object.SetDirtyBit(mask);
    }
    netlayer::NetWriter again;
    object.OnSerialize(again, initialState);
    object.ClearAllDirtyBits();
    if (!Same(again.bytes(), bytes)) Fault(name, "accepted bytes that write back otherwise");
    return true;
}

bool PlayerPossible() {
    const NetPlayerData& p = TheObjects().player;
    return p.playerIndex() >= 0 && p.playerIndex() <= battle_messages::lastBoardPlayer &&
           p.numberOfPlayer() >= 0 && p.numberOfPlayer() <= 64 &&
           p.playerName().size() <= netlayer::kMaxStringBytes &&
           netlayer::IsValidUtf8(p.playerName());
}

bool RecordPossible() {
    const GameRoomData& r = TheObjects().record;
    return r.slot() >= 0 && r.slot() < netlayer::LobbyPlayer::kMaxSlots &&
           r.numberOfPlayer() >= 0 && r.numberOfPlayer() <= GameRoomData::maxNumberOfPlayer &&
           r.playerName().size() <= netlayer::kMaxStringBytes &&
           netlayer::IsValidUtf8(r.playerName());
}

struct Decoder {
    std::string_view name;
    std::function<bool(Bytes)> check;
};

std::vector<Decoder> MakeDecoders() {
    std::vector<Decoder> all;
    std::apply(
        [&](const auto&... declaration) {
            (all.push_back({declaration.name(),
                            [&declaration](Bytes b) { return CheckRegistered(declaration, b); }}),
             ...);
        },
        battle_messages::all);
    std::apply(
        [&](const auto&... declaration) {
            (all.push_back({declaration.name(),
                            [&declaration](Bytes b) { return CheckLayerMessage(declaration, b); }}),
             ...);
        },
        netlayer::layer_messages::all);
    all.push_back({"MessageHeader", CheckHeader});
    for (bool initial : {true, false}) {
        // The lobby record's update begins with the layer's slot and ready flag: a packed int
        // and a byte before the mask.
        all.push_back(
            {initial ? "GameRoomData full state" : "GameRoomData update", [initial](Bytes b) {
                 Objects& o = TheObjects();
                 std::size_t maskAt = 1;
                 while (maskAt <= b.size() && maskAt <= 5 && (b[maskAt - 1] & 0x80))
                     ++maskAt;
                 return CheckState("GameRoomData", o.record, o.recordStart, b, initial, maskAt + 1,
                                   RecordPossible);
             }});
        all.push_back(
            {initial ? "NetPlayerData full state" : "NetPlayerData update", [initial](Bytes b) {
                 Objects& o = TheObjects();
                 return CheckState("NetPlayerData", o.player, o.playerStart, b, initial, 0,
                                   PlayerPossible);
             }});
        all.push_back({initial ? "NetPlayerManager full state" : "NetPlayerManager update",
                       [initial](Bytes b) {
                           Objects& o = TheObjects();
                           return CheckState("NetPlayerManager", o.match, o.matchStart, b, initial,
                                             0, [] { return true; });
                       }});
    }
    // The server's copy of a board (by name, its length the board's): what it accepts is a
    // whole state within its ranges, and writes back the same.
    all.push_back({battle_messages::RpcTakeBoardState, [](Bytes b) {
                       netlayer::NetReader reader(b);
                       const std::optional<NetPlayerData::ServerCopy> copy =
                           NetPlayerData::ServerCopy::Read(reader);
                       if (!copy) {
                           if (!reader.failed())
                               Fault("RpcTakeBoardState", "refused without marking it malformed");
                           return false;
                       }
                       if (!reader.AtEndWithoutFailure())
                           Fault("RpcTakeBoardState", "accepted bytes past the copy");
                       if (copy->state.Words().size() > BoardState::maxWords)
                           Fault("RpcTakeBoardState", "accepted a state longer than any");
                       netlayer::NetWriter again;
                       copy->Write(again);
                       if (!Same(again.bytes(), b))
                           Fault("RpcTakeBoardState", "accepted bytes that write back otherwise");
                       return true;
                   }});
    // A packet of a link (ENet, WebSocket): the messages of one frame to a peer, each after its
    // length.
    all.push_back({"link packet", [](Bytes b) {
                       std::vector<netlayer::TransportEvent> events;
                       if (!netlayer::LinkPacket::Unpack(b, 1, events)) {
                           if (!events.empty())
                               Fault("link packet", "refused, yet handed messages over");
                           return false;
                       }
                       std::vector<std::vector<std::uint8_t>> messages;
                       for (const netlayer::TransportEvent& event : events) {
                           if (event.data.size() > netlayer::kMaxMessageBytes)
                               Fault("link packet", "accepted a message past the limit");
                           messages.push_back(event.data);
                       }
                       netlayer::NetWriter again;
                       netlayer::LinkPacket::Pack(messages, again);
                       if (!Same(again.bytes(), b))
                           Fault("link packet", "accepted bytes that write back otherwise");
                       return true;
                   }});
    // The first line of a request to the page's server: a file path it lets through names a
    // file of the site by itself, with nothing that could lead out of it.
    all.push_back(
        {"site request line", [](Bytes b) {
             const std::string_view line(reinterpret_cast<const char*>(b.data()), b.size());
             const netlayer::SiteRequest request = netlayer::ReadRequestLine(line);
             if (request.verdict != netlayer::SiteRequest::Verdict::Get) {
                 if (!request.path.empty()) Fault("site request line", "refused, yet named a path");
                 return false;
             }
             const std::string& path = request.path;
             if (path.empty() || path.front() != '/')
                 Fault("site request line", "let through a path that is not absolute");
             for (char c : path) {
                 if (c < 0x20 || c >= 0x7F || c == '\\' || c == '%' || c == '?' || c == '#')
                     Fault("site request line", "let through a byte of no file name");
             }
             for (std::size_t start = 1; start <= path.size();) {
                 std::size_t end = path.find('/', start);
                 if (end == std::string::npos) end = path.size();
                 const std::string_view segment(path.data() + start, end - start);
                 if (segment.empty() || segment == "." || segment == "..")
                     Fault("site request line", "let through a segment of no name");
                 start = end + 1;
             }
             return true;
         }});
    return all;
}

const std::vector<Decoder>& Decoders() {
    static const std::vector<Decoder> decoders = MakeDecoders();
    return decoders;
}

struct Counts {
    std::vector<std::uint64_t> inputs, accepted;
    std::uint64_t refused = 0;  // inputs for another decoder than the one chosen
};

Counts& TheCounts() {
    static Counts* counts = new Counts{std::vector<std::uint64_t>(Decoders().size()),
                                       std::vector<std::uint64_t>(Decoders().size())};
    return *counts;
}

// The decoder that TESSILO_FUZZ_DECODER chose, if any.
std::optional<std::size_t> chosen;

void WriteCounts() {
    const Counts& counts = TheCounts();
    std::fprintf(stderr, "decoder_fuzzer: inputs (accepted) per decoder:\n");
    for (std::size_t i = 0; i < Decoders().size(); ++i) {
        if (chosen && i != *chosen) continue;
        const std::string_view name = Decoders()[i].name;
        std::fprintf(stderr, "  %3zu %-30.*s %12llu (%llu)\n", i, int(name.size()), name.data(),
                     static_cast<unsigned long long>(counts.inputs[i]),
                     static_cast<unsigned long long>(counts.accepted[i]));
    }
    if (chosen)
        std::fprintf(stderr, "decoder_fuzzer: %llu inputs for other decoders refused\n",
                     static_cast<unsigned long long>(counts.refused));
}

void Choose(std::string_view name) {
    const std::vector<Decoder>& decoders = Decoders();
    if (name == "list") {
        for (const Decoder& decoder : decoders)
            std::printf("%.*s\n", int(decoder.name.size()), decoder.name.data());
        std::exit(0);
    }
    for (std::size_t i = 0; i < decoders.size(); ++i)
        if (decoders[i].name == name) chosen = i;
    if (!chosen) {
        std::fprintf(stderr,
                     "decoder_fuzzer: no decoder is named \"%.*s\" (TESSILO_FUZZ_DECODER=list "
                     "names them)\n",
                     int(name.size()), name.data());
        std::exit(1);
    }
    std::fprintf(stderr, "decoder_fuzzer: every input for %.*s (decoder %zu)\n", int(name.size()),
                 name.data(), *chosen);
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheObjects();
    TheCounts();
    if (const char* name = std::getenv("TESSILO_FUZZ_DECODER"); name && *name) Choose(name);
    std::atexit(WriteCounts);
    return 0;
}

// libFuzzer's own mutations; with one decoder chosen, of the bytes after the first, which stays
// the decoder's index.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned) {
    if (!chosen) return LLVMFuzzerMutate(data, size, maxSize);
    if (maxSize < 2) return 0;
    data[0] = static_cast<std::uint8_t>(*chosen);
    return 1 + LLVMFuzzerMutate(data + 1, size > 0 ? size - 1 : 0, maxSize - 1);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const std::vector<Decoder>& decoders = Decoders();
    const std::size_t pick = data[0] % decoders.size();
    Counts& counts = TheCounts();
    if (chosen && pick != *chosen) {
        ++counts.refused;
        return -1;
    }
    ++counts.inputs[pick];
    if (decoders[pick].check(Bytes(data + 1, size - 1))) ++counts.accepted[pick];
    return 0;
}
