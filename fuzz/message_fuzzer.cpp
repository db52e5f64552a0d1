// Feeds arbitrary bytes, split into messages, from a connection that owns nothing to a host's
// server, and from a server to a client holding an object; then checks that the layer's own
// traffic still flows. Runs on the in-memory transport, so that one input is one frame.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "net/layer/MemoryNetwork.h"
#include "net/layer/MessageDeclaration.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/NetworkManager.h"
#include "net/layer/NetworkObject.h"

namespace {

using namespace netlayer;

bool NotBoth(std::int32_t value, std::string text, bool flag) {
    return !(flag && value < 0 && text.empty());
}

// Declared messages: whatever arrives, a handler sees only values inside the declaration.
inline constexpr auto CmdDeclared = DeclareCommand("CmdDeclared", args::Int{"value", -5, 5});
inline constexpr auto RpcDeclared = DeclareRemoteCall("RpcDeclared", args::Int{"value", -5, 5},
                                                      args::Text{"text", 0, 16}, args::Bool{"flag"})
                                        .Where(NotBoth);

class FuzzObject final : public NetworkObject {
public:
    FuzzObject() {
        RegisterCommand(CmdDeclared, [this](std::int32_t v) { value = v; });
        RegisterRemoteCall(RpcDeclared, [](std::int32_t v, const std::string& s, bool flag) {
            if (v < -5 || v > 5 || s.size() > 16 || !NotBoth(v, s, flag)) std::abort();
        });
        RegisterCommand("CmdSet", [this](NetReader& r) {
            std::int32_t v = 0;
            std::string s;
            if (!r.ReadInt32(v) || !r.ReadString(s)) return false;
            value = v;
            return true;
        });
        RegisterRemoteCall("RpcSet", [this](NetReader& r) { return r.ReadInt32(value); });
    }
    bool OnSerialize(NetWriter& w, bool initial) override {
        if (initial) {
            w.WriteInt32(value);
            w.WriteString(text);
            return true;
        }
        w.WritePackedUInt32(syncVarDirtyBits());
        if (syncVarDirtyBits() & 1) w.WriteInt32(value);
        return syncVarDirtyBits() != 0;
    }
    void OnDeserialize(NetReader& r, bool initial) override {
        std::uint32_t mask = 3;
        if (!initial && !r.ReadPackedUInt32(mask)) return;
        if (mask & 1) r.ReadInt32(value);
        if (initial && (mask & 2)) r.ReadString(text);
    }
    std::int32_t value = 0;
    std::string text;
};

// Splits the input into messages: one length byte (255: two more bytes, low first, so that
// messages past 255 bytes and past the layer's limit are sent too), then that many bytes.
std::vector<std::vector<std::uint8_t>> Split(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<std::uint8_t>> messages;
    std::size_t at = 0;
    while (at < size && messages.size() < 64) {
        std::size_t length = data[at++];
        if (length == 255 && size - at >= 2) {
            length = data[at] | std::size_t(data[at + 1]) << 8;
            at += 2;
        }
        if (length > size - at) length = size - at;
        messages.emplace_back(data + at, data + at + length);
        at += length;
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int64_t frame = 0;
    FrameClock clock = [&] { return frame; };
    std::ostringstream log;
    MemoryNetwork net;
    NetworkManager host({clock, &log, 4, 8});
    host.StartHost(net.Listen(1, clock));
    auto rogue = net.Connect(1, clock);
    std::vector<std::unique_ptr<FuzzObject>> made;
    host.RegisterFactory("FuzzObject", [&]() -> NetworkObject* {
        made.push_back(std::make_unique<FuzzObject>());
        return made.back().get();
    });
    std::vector<TransportEvent> events;
    ++frame;
    host.Service();
    rogue->Service(events);
    FuzzObject object;
    host.server()->Spawn(object, "FuzzObject");

    // Towards the server, from a connection that owns nothing.
    for (const auto& m : Split(data, size))
        rogue->Send(1, m);
    ++frame;
    host.Service();
    if (object.value != 0) std::abort();  // nobody may have commanded it

    // Towards the host's client: the same bytes as if the server had sent them.
    std::unique_ptr<Transport> fakeServer = net.Listen(2, clock);
    NetworkManager client({clock, &log, 4, 8});
    client.RegisterFactory("FuzzObject", [&]() -> NetworkObject* {
        made.push_back(std::make_unique<FuzzObject>());
        return made.back().get();
    });
    client.StartClient(net.Connect(2, clock));
    ++frame;
    fakeServer->Service(events);
    client.Service();
    ConnectionId toClient = 1;
    for (const auto& m : Split(data, size))
        fakeServer->Send(toClient, m);
    ++frame;
    client.Service();

    // The server's own traffic still reaches its own client.
    NetWriter arg;
    arg.WriteInt32(5);
    object.SendRemoteCall("RpcSet", arg);
    ++frame;
    host.Service();
    if (object.value != 5) std::abort();
    return 0;
}
