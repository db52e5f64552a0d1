#pragma once

// What the game fuzz targets share: reading the fuzzer's bytes, writing whole layer messages from
// them (a header naming any of the game's and the layer's messages, on any object, then the
// fuzzer's argument bytes, short or long), and a transport that lets the target write on a real
// device's link as if the device, or its server, had sent the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/BattleMessages.h"
#include "net/layer/LayerMessages.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetLimits.h"
#include "net/layer/NetWriter.h"
#include "net/layer/Transport.h"

namespace fuzzing {

// The fuzzer's bytes, read front to back; past the end every read answers zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Word() { return std::uint16_t(Byte() | Byte() << 8); }
    std::span<const std::uint8_t> Take(std::size_t count) {
        count = std::min(count, size_ - std::min(at_, size_));
        std::span<const std::uint8_t> bytes(data_ + at_, count);
        at_ += count;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A message's kind and id: one for each message the game declares, and one for each of the
// layer's kinds.
struct Template {
    netlayer::MessageKind kind;
    std::uint32_t id;
};

inline const std::vector<Template>& Templates() {
    static const std::vector<Template> templates = [] {
        std::vector<Template> all;
        std::apply(
            [&](const auto&... declaration) {
                (all.push_back({declaration.kind, netlayer::MessageIdOf(declaration.name())}), ...);
            },
            battle_messages::all);
        using netlayer::MessageKind;
        for (MessageKind kind :
             {MessageKind::Spawn, MessageKind::State, MessageKind::Despawn, MessageKind::LobbyReady,
              MessageKind::SceneChange, MessageKind::SceneLoaded, MessageKind::Notice})
            all.push_back({kind, 0});
        all.push_back({MessageKind::Notice, netlayer::MessageIdOf(netlayer::kRoomFullNotice)});
        return all;
    }();
    return templates;
}

// The next message of the input: a template byte (past the templates: the whole message is the
// fuzzer's, header too), a target byte (one of `objects`, or a small id of its own from 0xF0 on),
// a length byte (255: two more bytes, so that messages past 255 bytes and past the layer's limit
// are written) and that many bytes of arguments.
inline std::vector<std::uint8_t> NextMessage(Input& in,
                                             const std::vector<netlayer::NetId>& objects) {
    const std::vector<Template>& templates = Templates();
    const std::size_t pick = in.Byte() % (templates.size() + 1);
    netlayer::NetWriter message;
    if (pick < templates.size()) {
        const std::uint8_t target = in.Byte();
        const netlayer::NetId netId = target < 0xF0 && !objects.empty()
                                          ? objects[target % objects.size()]
                                          : netlayer::NetId(target & 0x0F);
        netlayer::MessageHeader{templates[pick].kind, templates[pick].id, netId}.Write(message);
    }
    std::size_t length = in.Byte();
    if (length == 255) length = in.Word() % (netlayer::kMaxMessageBytes + 64);
    const std::span<const std::uint8_t> body = in.Take(length);
    std::vector<std::uint8_t> bytes(message.bytes().begin(), message.bytes().end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Messages as real devices sent them: whether the server sent it (to the joiner), and its bytes.
using Traffic = std::vector<std::pair<bool, std::vector<std::uint8_t>>>;

// Writes traffic as inputs of the targets, a few messages each, each message whole (the template
// past the last): seeds that reach what real devices say, state updates and spawns too.
inline void WriteSeeds(const std::filesystem::path& folder, const std::string& prefix,
                       const Traffic& traffic, std::size_t perSeed = 6) {
    std::filesystem::create_directories(folder);
    const auto raw = std::uint8_t(Templates().size());
    for (std::size_t from = 0, n = 0; from < traffic.size(); from += perSeed, ++n) {
        std::ofstream out(folder / (prefix + "-" + std::to_string(n)), std::ios::binary);
        for (std::size_t i = from; i < std::min(traffic.size(), from + perSeed); ++i) {
            const auto& [fromServer, bytes] = traffic[i];
            out.put(char(fromServer ? 1 : 0));
            out.put(char(raw));
            if (bytes.size() < 255) {
                out.put(char(bytes.size()));
            } else {
                out.put(char(255));
                out.put(char(bytes.size() & 0xFF));
                out.put(char(bytes.size() >> 8));
            }
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
}

// A device's transport as it is, which also remembers its peers, so that the target can write
// on the device's link: as the device itself (a client's connection is 1), or, on a server's
// transport, as the server to one of its peers.
class Tap final : public netlayer::Transport {
public:
    explicit Tap(std::unique_ptr<netlayer::Transport> inner) : inner_(std::move(inner)) {}

    bool Send(netlayer::ConnectionId connection, std::span<const std::uint8_t> message) override {
        if (record)
            record->emplace_back(recordAsServer, std::vector(message.begin(), message.end()));
        return inner_->Send(connection, message);
    }
    void Disconnect(netlayer::ConnectionId connection) override { inner_->Disconnect(connection); }
    void Flush() override { inner_->Flush(); }
    void Service(std::vector<netlayer::TransportEvent>& events) override {
        const std::size_t from = events.size();
        inner_->Service(events);
        for (std::size_t i = from; i < events.size(); ++i) {
            const auto& event = events[i];
            if (event.type == netlayer::TransportEvent::Type::Connected) {
                peers.push_back(event.connection);
            } else if (event.type == netlayer::TransportEvent::Type::Disconnected) {
                std::erase(peers, event.connection);
            }
        }
    }

    std::vector<netlayer::ConnectionId> peers;
    Traffic* record = nullptr;  // where what the device sends is kept, if anywhere
    bool recordAsServer = false;

private:
    std::unique_ptr<netlayer::Transport> inner_;
};

}  // namespace fuzzing
