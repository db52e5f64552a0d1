/*
 * Carries whole messages between peers over ENet, with its own numbering, acknowledging and
 * resending. Send packs a message into its link's pending bytes, Seal turns those into a numbered
 * frame, and Flush puts frames behind an acknowledgement in a packet. At the other end Receive
 * drops the frames that were acknowledged and hands those next in order to Deliver, which splits
 * them into events. Send and Disconnect only change a link's state; the traffic happens in
 * Service, which first takes in what has arrived and then flushes the links.
 */
#include "net/layer/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <iostream>

#include "net/layer/NetLimits.h"

namespace netlayer {

namespace {

// Hosts and connections are made with a single channel, so 0 is the one valid number.
constexpr enet_uint8 kChannel = 0;
// Bounds the work of one Service when a peer floods us; the rest waits for the next frame.
constexpr int kMaxEventsPerService = 1024;
// Frames after a gap that wait for the missing one; more than this are dropped (and sent again).
constexpr std::size_t kMaxEarlyFrames = 256;
// What may wait unacknowledged for one peer before its messages are refused: far more than the
// game sends in the seconds before a silent peer is dropped.
constexpr std::size_t kMaxUnackedBytes = 64 * kMaxPacketBytes;
// A frame of messages is closed at this size, so that a packet of one frame fits ENet's limit.
constexpr std::size_t kMaxFrameBytes = kMaxPacketBytes / 2;
// The first wait before a frame is sent again (besides the time an acknowledgement may wait
// for its ride), and the longest after doubling.
constexpr std::uint32_t kResendMarginMs = 150;
constexpr std::uint32_t kMaxResendWaitMs = 2000;
// IPv4 and UDP headers of each datagram, which ENet's counters leave out.
constexpr std::uint64_t kDatagramHeaderBytes = 28;

// ENet is set up once per process, however many hosts there are.
int gEnetUsers = 0;

// A failed start leaves the count alone, so only a successful call may be paired with ReleaseEnet.
bool AcquireEnet() {
    if (gEnetUsers == 0 && enet_initialize() != 0) return false;
    ++gEnetUsers;
    return true;
}

void ReleaseEnet() {
    if (--gEnetUsers == 0) enet_deinitialize();
}

// The id itself is stored in ENet's user pointer, not the address of anything. A null pointer
// reads as id 0.
ConnectionId IdOf(ENetPeer* peer) {
    return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02, and values below 128 take one byte.
void PutPacked(std::vector<std::uint8_t>& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(std::uint8_t(value));
}

// Reads what PutPacked wrote; false past the end or for more than 32 bits.
bool GetPacked(const std::uint8_t*& at, const std::uint8_t* end, std::uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at == end) return false;
        const std::uint8_t byte = *at++;
        // Four bytes have given 28 bits, so the fifth may add only four more. If it asks for a
        // sixth byte, the loop ends and the read fails.
        if (shift == 28 && (byte & 0x70) != 0) return false;
        value |= std::uint32_t(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Milliseconds from `from` to `to` on ENet's clock, which wraps.
std::uint32_t Since(std::uint32_t from, std::uint32_t to) {
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 gives 32.
    return to - from;
}

}  // namespace

EnetTransport::EnetTransport(Settings settings) : settings_(settings) {}

EnetTransport::~EnetTransport() {
    if (host_) {
        // Tell the peers at once rather than let them time out.
        for (auto& [id, link] : links_)
            enet_peer_disconnect_now(link.peer, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    // This comes after the host is destroyed, because the last release shuts ENet down. It also
    // covers a transport whose host could not be created.
    if (initialised_) ReleaseEnet();
}

std::ostream& EnetTransport::log() const {
    return settings_.log ? *settings_.log : std::cerr;
}

bool EnetTransport::CreateHost(const std::string* bindAddress, std::uint16_t port,
                               std::size_t peers) {
    if (!AcquireEnet()) {
        log() << "netlayer: ENet could not be initialised\n";
        return false;
    }
    // Set before anything else can fail, so that the destructor gives back this use of ENet on
    // every later error path.
    initialised_ = true;
    ENetAddress address{};
    if (bindAddress) {
        if (enet_address_set_host_ip(&address, bindAddress->c_str()) != 0) {
            log() << "netlayer: bad bind address " << *bindAddress << '\n';
            return false;
        }
        address.port = port;
    }
    // A client passes no address, so the system picks its port and nobody can connect to it. The
    // zeros leave the bandwidth unlimited.
    host_ = enet_host_create(bindAddress ? &address : nullptr, peers, 1, 0, 0);
    if (!host_) {
        log() << "netlayer: no ENet host on port " << port << '\n';
        return false;
    }
    host_->maximumPacketSize = kMaxPacketBytes;
    host_->maximumWaitingData = kMaxWaitingBytes;
    return true;
}

void EnetTransport::ConfigurePeer(ENetPeer* peer) const {
    enet_peer_timeout(peer, 32, settings_.timeoutMinimumMs, settings_.timeoutMaximumMs);
    enet_peer_ping_interval(peer, settings_.timeoutMinimumMs);
}

// Null on failure; dropping the half-made transport undoes what CreateHost had done.
std::unique_ptr<EnetTransport> EnetTransport::Listen(const std::string& bindAddress,
                                                     std::uint16_t port, Settings settings) {
    std::unique_ptr<EnetTransport> transport(new EnetTransport(settings));
    if (!transport->CreateHost(&bindAddress, port, settings.peerCount)) return nullptr;
    return transport;
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& address,
                                                      std::uint16_t port, Settings settings) {
    std::unique_ptr<EnetTransport> transport(new EnetTransport(settings));
    if (!transport->CreateHost(nullptr, 0, 1)) return nullptr;
    ENetAddress target{};
    if (enet_address_set_host_ip(&target, address.c_str()) != 0) {
        transport->log() << "netlayer: bad server address " << address << '\n';
        return nullptr;
    }
    target.port = port;
    ENetPeer* peer = enet_host_connect(transport->host_, &target, 1, 0);
    if (!peer) return nullptr;
    transport->ConfigurePeer(peer);
    ConnectionId id = transport->nextConnection_++;
    // The id is set before the connection is made, so Service finds it on the Connected event and
    // does not take the server for a newly arrived client.
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    transport->links_[id].peer = peer;
    return transport;
}

// Ten datagrams holding 500 bytes count as 780. Without a host both counts are zero.
Transport::WireCounts EnetTransport::wireSent() const {
    if (!host_) return {};
    return {host_->totalSentPackets,
            host_->totalSentData + kDatagramHeaderBytes * host_->totalSentPackets};
}

// Queues a message for the next Flush; true means accepted, not yet sent. Every refusal comes
// before the remembered beginnings are touched, because remembering a message that is not sent
// would make the two sides' slots differ.
bool EnetTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    auto it = links_.find(connection);
    if (it == links_.end() || it->second.closing ||
        it->second.peer->state != ENET_PEER_STATE_CONNECTED) {
        return false;
    }
    Link& link = it->second;
    if (message.size() > kMaxMessageBytes ||
        link.unackedBytes + link.pending.size() + message.size() > kMaxUnackedBytes) {
        return false;
    }
    // Sealing first keeps the waiting messages within the limit. With nothing pending Seal does
    // nothing, so a message above the limit gets a frame to itself.
    if (link.pending.size() + message.size() > kMaxFrameBytes) Seal(link);
    // Each message: its length times two, plus one when a remembered beginning (the slot, one
    // byte) stands for its first bytes.
    const std::size_t slot = link.sentPrefixes.Find(message);
    // A 20-byte message with a known beginning has the head (20 - 7) * 2 + 1 = 27, then the slot
    // and 13 bytes: 15 bytes instead of 21.
    if (slot < kPrefixes) {
        PutPacked(link.pending, std::uint32_t((message.size() - kPrefixBytes) * 2 + 1));
        link.pending.push_back(std::uint8_t(slot));
        link.pending.insert(link.pending.end(), message.begin() + kPrefixBytes, message.end());
    } else {
        PutPacked(link.pending, std::uint32_t(message.size() * 2));
        link.pending.insert(link.pending.end(), message.begin(), message.end());
        // Only messages sent whole are remembered; Deliver follows the same rule, which keeps the
        // slot numbers equal on both sides.
        link.sentPrefixes.Remember(message);
    }
    ++link.pendingCount;
    return true;
}

// Only marks the link: Send refuses from now on, while Service goes on sending and receiving until
// everything queued is acknowledged. An unknown id is ignored.
void EnetTransport::Disconnect(ConnectionId connection) {
    auto it = links_.find(connection);
    if (it == links_.end()) return;
    it->second.closing = true;
}

// The result kPrefixes means none was found, which includes messages too short to have a full
// beginning.
std::size_t EnetTransport::Prefixes::Find(std::span<const std::uint8_t> message) const {
    if (message.size() < kPrefixBytes) return kPrefixes;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::equal(bytes[i].begin(), bytes[i].end(), message.begin())) return i;
    }
    return kPrefixes;
}

// Fills the slots as a ring, overwriting the oldest once all are used. It does not look for
// duplicates; Send calls it only after Find has failed.
void EnetTransport::Prefixes::Remember(std::span<const std::uint8_t> message) {
    if (message.size() < kPrefixBytes) return;
    std::copy_n(message.begin(), kPrefixBytes, bytes[next].begin());
    next = (next + 1) % kPrefixes;
    // After the third beginning next and count are both 3. After the sixteenth next wraps to 0 and
    // count becomes 16, where the maximum holds it.
    count = std::max(count, next == 0 ? kPrefixes : next);
}

// Splits one frame into Received events, undoing what Send and Seal wrote. It must run once per
// frame and in sequence order, since each whole message may change the slots that later ones refer
// to.
bool EnetTransport::Deliver(ConnectionId id, Link& link, std::span<const std::uint8_t> body,
                            std::vector<TransportEvent>& events) {
    const std::uint8_t* at = body.data();
    const std::uint8_t* end = at + body.size();
    std::uint32_t count = 0;
    if (!GetPacked(at, end, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t head = 0;
        if (!GetPacked(at, end, head) || (head >> 1) > kMaxMessageBytes) return false;
        // For a shortened message this is the length of the remainder, without the seven
        // remembered bytes.
        const std::size_t size = head >> 1;
        std::vector<std::uint8_t> message;
        if (head & 1) {
            // A slot not filled yet is refused, as no message has given it a beginning.
            if (at == end || *at >= link.receivedPrefixes.count) return false;
            const auto& prefix = link.receivedPrefixes.bytes[*at++];
            // Comparing with the bytes left, before any copy, keeps a false length from reading
            // past the body.
            if (size > std::size_t(end - at)) return false;
            message.reserve(kPrefixBytes + size);
            message.assign(prefix.begin(), prefix.end());
            message.insert(message.end(), at, at + size);
        } else {
            if (size > std::size_t(end - at)) return false;
            message.assign(at, at + size);
            // This must come before the message is moved into its event below, which leaves it
            // without its bytes.
            link.receivedPrefixes.Remember(message);
        }
        at += size;
        events.push_back({TransportEvent::Type::Received, id, std::move(message)});
    }
    // Bytes left over after the last message make the frame malformed.
    return at == end;
}

// An acknowledgement comes first, then any number of frames, each with its sequence number and
// size. A packet with no frames is a bare acknowledgement.
bool EnetTransport::Receive(ConnectionId id, Link& link, const std::uint8_t* data, std::size_t size,
                            std::vector<TransportEvent>& events, std::uint32_t now) {
    const std::uint8_t* at = data;
    const std::uint8_t* end = data + size;
    std::uint32_t ack = 0;
    if (!GetPacked(at, end, ack)) return false;
    // What the peer has: those frames are not sent again.
    bool progress = false;
    // One number acknowledges everything up to it: with 5, 6 and 7 waiting, an acknowledgement of
    // 6 leaves only 7.
    while (!link.unacked.empty() && link.unacked.front().sequence <= ack) {
        link.unackedBytes -= link.unacked.front().body.size();
        link.unacked.pop_front();
        progress = true;
    }
    if (progress) {
        // Progress ends the doubling of waits, and the frames still out get a full first wait from
        // now: 350 ms with the default interval.
        link.resendWait = 0;
        if (!link.unacked.empty())
            link.resendAt = now + kResendMarginMs + settings_.packetIntervalMs;
    }
    while (at != end) {
        std::uint32_t sequence = 0, bodySize = 0;
        if (!GetPacked(at, end, sequence) || !GetPacked(at, end, bodySize) ||
            bodySize > std::size_t(end - at)) {
            return false;
        }
        const std::span<const std::uint8_t> body(at, bodySize);
        at += bodySize;
        // The time of the first unanswered frame is kept, so that a steady stream of frames can't
        // put the acknowledgement off. Repeated frames also ask for one, as the peer may have
        // missed the last.
        if (!link.ackOwed) link.ackOwedSince = now;
        link.ackOwed = true;
        if (sequence <= link.received) continue;  // sent again before our acknowledgement came
        if (sequence != link.received + 1) {
            // A frame after a gap is kept undelivered, because its messages may use beginnings
            // from the missing one. The map ignores a number it already holds.
            if (link.early.size() < kMaxEarlyFrames)
                link.early.emplace(sequence, std::vector<std::uint8_t>(body.begin(), body.end()));
            continue;
        }
        if (!Deliver(id, link, body, events)) return false;
        link.received = sequence;
        // The new frame may have closed a gap: with 4 received and 6 and 7 held, frame 5 lets all
        // three through. The loop stops at the next gap, and each entry is erased only after its
        // body has been read.
        for (auto next = link.early.begin();
             next != link.early.end() && next->first <= link.received + 1;
             next = link.early.erase(next)) {
            if (next->first != link.received + 1) continue;
            if (!Deliver(id, link, next->second, events)) return false;
            link.received = next->first;
        }
    }
    return true;
}

// Does nothing without messages, so no empty frame uses up a number. Numbers start at 1, which
// leaves 0 in an acknowledgement to mean that nothing has arrived.
void EnetTransport::Seal(Link& link) {
    if (link.pendingCount == 0) return;
    Unacked frame;
    frame.sequence = link.nextSequence++;
    PutPacked(frame.body, link.pendingCount);
    frame.body.insert(frame.body.end(), link.pending.begin(), link.pending.end());
    link.pending.clear();
    link.pendingCount = 0;
    // Receive subtracts the same body size when the frame is acknowledged; the two must match for
    // Send's limit to hold.
    link.unackedBytes += frame.body.size();
    link.unacked.push_back(std::move(frame));
}

void EnetTransport::Flush(Link& link, std::uint32_t now) {
    if (link.disconnecting || link.peer->state != ENET_PEER_STATE_CONNECTED) return;
    // Returning before Seal lets later messages still join the same frame while the interval runs.
    if (link.sentAny && Since(link.lastSent, now) < settings_.packetIntervalMs) return;
    Seal(link);
    // Frames are sent oldest first, so the front tells whether any has gone out and the back
    // whether any has not. The signed difference keeps the comparison right when the clock wraps.
    const bool resend = !link.unacked.empty() && link.unacked.front().sent &&
                        std::int32_t(now - link.resendAt) >= 0;
    const bool fresh = !link.unacked.empty() && !link.unacked.back().sent;
    const bool ackDue = link.ackOwed && Since(link.ackOwedSince, now) >= settings_.packetIntervalMs;
    if (!resend && !fresh && !ackDue) return;
    // The acknowledgement, then the frames not sent yet, or all frames still unacknowledged when
    // their time to be sent again has come; a packet more only when they do not fit in one.
    packet_.clear();
    PutPacked(packet_, link.received);
    bool framed = false;
    for (Unacked& frame : link.unacked) {
        if (frame.sent && !resend) continue;
        // The 10 allows for the sequence number and the size, at most five bytes each when packed.
        // A packet's first frame skips the test, so a new packet is not started before one has
        // been added.
        if (framed && packet_.size() + frame.body.size() + 10 > kMaxPacketBytes) {
            if (!SendPacket(link)) return;
            packet_.clear();
            PutPacked(packet_, link.received);
        }
        PutPacked(packet_, frame.sequence);
        PutPacked(packet_, std::uint32_t(frame.body.size()));
        packet_.insert(packet_.end(), frame.body.begin(), frame.body.end());
        frame.sent = true;
        frame.sentAt = now;
        framed = true;
    }
    if (!SendPacket(link)) return;
    if (resend) {
        // The waits grow from 150 ms to 300, 600, 1200 and then 2000, each with the packet
        // interval added.
        link.resendWait = std::min(
            kMaxResendWaitMs, link.resendWait == 0 ? 2 * kResendMarginMs : 2 * link.resendWait);
        link.resendAt = now + link.resendWait + settings_.packetIntervalMs;
    } else if (fresh && link.resendWait == 0) {
        link.resendAt = now + kResendMarginMs + settings_.packetIntervalMs;
    }
    link.sentAny = true;
    link.lastSent = now;
    // Each packet began with the latest received number, so nothing is owed until another frame
    // comes.
    link.ackOwed = false;
}

// ENet neither orders nor repeats an unsequenced packet; the frames' own numbers do that work. The
// bytes are copied, so packet_ can be reused at once.
bool EnetTransport::SendPacket(Link& link) {
    ENetPacket* packet =
        enet_packet_create(packet_.data(), packet_.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    if (!packet) return false;
    if (enet_peer_send(link.peer, kChannel, packet) != 0) {
        // ENet owns the packet only once the send has succeeded; after a failure it must be freed
        // here.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetTransport::Service(std::vector<TransportEvent>& events) {
    if (!host_) return;
    ENetEvent event;
    // The timeout of 0 makes ENet return at once when nothing is waiting. Taking events first lets
    // new acknowledgements remove frames before Flush could send them again.
    for (int i = 0; i < kMaxEventsPerService && enet_host_service(host_, &event, 0) > 0; ++i) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                ConnectionId id = IdOf(event.peer);
                if (id == kNoConnection) {  // a client arriving at our server
                    id = nextConnection_++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                    links_[id].peer = event.peer;
                    ConfigurePeer(event.peer);
                }
                events.push_back({TransportEvent::Type::Connected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ConnectionId id = IdOf(event.peer);
                auto link = links_.find(id);
                if (link != links_.end() && event.channelID == kChannel &&
                    !Receive(id, link->second, static_cast<const std::uint8_t*>(event.packet->data),
                             event.packet->dataLength, events, enet_time_get())) {
                    // Not a packet of this link's: the rest of it is lost, and the peer goes.
                    log() << "netlayer: a malformed packet from connection " << id << '\n';
                    link->second.disconnecting = true;
                    enet_peer_disconnect(link->second.peer, 0);
                }
                // Receive has copied the messages by now, so the packet can go, whether or not it
                // was accepted.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                ConnectionId id = IdOf(event.peer);
                // ENet reuses its peer slots; a stale id here would make the next client look like
                // the old connection.
                event.peer->data = nullptr;
                // The event is reported only if a link was really removed, so a connection is
                // reported gone once.
                if (id != kNoConnection && links_.erase(id) > 0)
                    events.push_back({TransportEvent::Type::Disconnected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    const std::uint32_t now = enet_time_get();
    for (auto& [id, link] : links_) {
        Flush(link, now);
        if (link.disconnecting) continue;
        if (!link.unacked.empty() &&
            Since(link.unacked.front().sentAt, now) > settings_.timeoutMaximumMs) {
            // The peer takes nothing any more: let ENet end it, as for a silent peer.
            link.disconnecting = true;
            enet_peer_disconnect(link.peer, 0);
        } else if (link.closing && link.pendingCount == 0 && link.unacked.empty()) {
            link.disconnecting = true;
            enet_peer_disconnect_later(link.peer, 0);
        }
    }
    // The sends and disconnects above are only queued in ENet; without this they would wait for
    // the next call.
    enet_host_flush(host_);
}

}  // namespace netlayer
