#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/layer/LinkPacket.h"
#include "net/layer/NetWriter.h"
#include "net/layer/SiteRequest.h"
#include "net/layer/WebSocketTransport.h"
#include "support/TempFolder.h"

namespace netlayer {
namespace {

using Type = TransportEvent::Type;
using Clock = std::chrono::steady_clock;

// The settings keep a pointer to the stream, not a copy, so the stream has to outlive a transport
// made from them. The tests declare the log ahead of the transport, which makes it the later one
// to be destroyed.
WebSocketTransport::Settings Quiet(std::ostream& log) {
    WebSocketTransport::Settings s;
    s.log = &log;
    return s;
}

// Real sockets need real time: frames with a short pause, until `done` or a deadline that only
// bounds a broken run.
bool PollUntil(const std::function<void()>& frame, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    // The frame runs before the question is asked, so `done` sees what this turn brought, and one
    // frame runs even if the condition held from the start. The time is looked at only between
    // turns: a frame that blocks can overrun the deadline. The steady clock keeps changes of the
    // system time out of it.
    const Clock::time_point end = Clock::now() + deadline;
    while (Clock::now() < end) {
        frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is not asked again after the last pause, so callers treat false as a failure,
    // or read what has come so far as Fetch does.
    return false;
}

// A TCP port on 127.0.0.1 that nothing listens on at the moment.
std::uint16_t FreeTcpPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `a` is still zero here, which lets the kernel pick a free one; getsockname then
    // writes the choice back into `a`. The socket never listens, and the number stays readable
    // after the close.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

// A plain TCP client on loopback, non-blocking, for what the transport's own client never sends.
class RawClient final {
public:
    // The connect blocks until the handshake is done, and the kernel does that for a listening
    // socket before the server accepts. So connected() says only that something listens on the
    // port, not that the transport has taken the connection.
    explicit RawClient(std::uint16_t port, int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Set before connect, because TCP settles its window scaling in the handshake. A small
        // buffer makes a peer that does not read push back on the server sooner.
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // The destructor closes the descriptor, so a copy would close it a second time, perhaps after
    // the number has gone to another socket.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { close(fd_); }

    bool connected() const { return connected_; }
    void Send(const std::string& bytes) { Send(bytes.data(), bytes.size()); }
    // Loops because send may take only a part. A failure ends it silently, as the server may
    // rightly have closed already, and MSG_NOSIGNAL keeps such a write from killing the test
    // process with SIGPIPE. The call may block, and the tests service the server from this same
    // thread, so one call should stay within what the socket buffers hold.
    void Send(const void* bytes, std::size_t size) {
        const char* p = static_cast<const char*>(bytes);
        while (size > 0) {
            const ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
            if (n <= 0) return;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    // Reads what has come without waiting; false once the server has closed.
    bool Read() {
        char buffer[65536];
        // Goes on until the socket is drained, so one call can append several chunks. What came
        // before a close is kept in received_ even when the same call returns false.
        for (;;) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                received_.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // Zero is an orderly close, and an error such as a reset counts as closed too; only
            // "nothing there yet" leaves the connection open. closed_ is never set back.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
            return !closed_;
        }
    }
    bool closed() const { return closed_; }
    const std::string& received() const { return received_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

// A WebSocket frame as a client sends it (masked).
std::string ClientFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    std::string frame;
    // The top bit marks the final fragment, so each frame is a whole message. In the next byte the
    // top bit says that the payload is masked, which the protocol demands of clients.
    frame.push_back(static_cast<char>(0x80 | opcode));
    const std::size_t n = payload.size();
    // The length takes the shortest of three forms, high byte first. 5 bytes give 0x85; 200 bytes
    // give 0xFE 0x00 0xC8; 65536 bytes give 0xFF and then eight bytes, 00 00 00 00 00 01 00 00.
    if (n < 126) {
        frame.push_back(static_cast<char>(0x80 | n));
    } else if (n <= 0xFFFF) {
        frame.push_back(static_cast<char>(0x80 | 126));
        frame.push_back(static_cast<char>(n >> 8));
        frame.push_back(static_cast<char>(n));
    } else {
        frame.push_back(static_cast<char>(0x80 | 127));
        for (int i = 7; i >= 0; --i)
            frame.push_back(static_cast<char>(std::uint64_t(n) >> (8 * i)));
    }
    // A fixed mask keeps the frames the same from run to run. It travels ahead of the payload, and
    // each byte is XORed with the mask byte at its index modulo 4: the payload 05 01 goes out as
    // 12 34 56 78 17 35.
    const std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < n; ++i)
        frame.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
    return frame;
}

// A fixed key will do, since no test here checks the server's answer to it. An empty protocol
// leaves its header out altogether, which is how a client that offers none is played.
std::string Upgrade(const std::string& path, const std::string& protocol) {
    std::string request = "GET " + path +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                          "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\n";
    if (!protocol.empty()) request += "Sec-WebSocket-Protocol: " + protocol + "\r\n";
    return request + "\r\n";
}

// Copies the bytes out of the writer, which is gone on return. Besides feeding raw frames, this
// tells a test how large the packet for a given set of messages is.
std::vector<std::uint8_t> Packet(const std::vector<std::vector<std::uint8_t>>& messages) {
    NetWriter w;
    LinkPacket::Pack(messages, w);
    return {w.bytes().begin(), w.bytes().end()};
}

// A message numbered in its last four bytes.
std::vector<std::uint8_t> Numbered(std::uint32_t n, std::size_t size) {
    // The filler changes with the number, so neighbouring messages differ in more than their tail.
    // For n = 258 and size 6 the bytes are AB AB 00 00 01 02. A size below four keeps only the low
    // bytes of the number.
    std::vector<std::uint8_t> bytes(size, std::uint8_t(0xA5 + n % 7));
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        bytes[size - 1 - i] = std::uint8_t(n >> (8 * i));
    return bytes;
}

// The inverse of Numbered for sizes of four and up. Missing bytes count as zero, so an empty
// message reads as 0, a number the tests do not give out since they count from 1.
std::uint32_t NumberOf(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        n |= std::uint32_t(bytes[bytes.size() - 1 - i]) << (8 * i);
    return n;
}

// A server and the transport's own client, serviced together.
struct Pair {
    // Declared ahead of the transports, which hold pointers to these streams: members are
    // destroyed in reverse order, so the logs go last.
    std::ostringstream serverLog, clientLog;
    std::unique_ptr<WebSocketTransport> server;
    std::unique_ptr<WebSocketTransport> client;
    // The server's id for the first connection it reports. The counters and atServer below follow
    // that connection alone.
    ConnectionId serverSide = kNoConnection;
    bool clientConnected = false;
    int serverDisconnects = 0, clientDisconnects = 0;
    std::vector<std::vector<std::uint8_t>> atServer, atClient;
    std::vector<TransportEvent> serverEvents;  // all of them, for the tests with other peers

    // Both ends get the same settings apart from the log. Port 0 lets the system choose, and the
    // client reads the choice from the server. If Listen fails the client stays null, and
    // Connect() then returns false without running a frame.
    explicit Pair(WebSocketTransport::Settings settings = {}) {
        WebSocketTransport::Settings s = settings;
        s.log = &serverLog;
        server = WebSocketTransport::Listen("127.0.0.1", 0, s);
        s.log = &clientLog;
        if (server) client = WebSocketTransport::Connect("127.0.0.1", server->port(), s);
    }
    void Frame() {
        std::vector<TransportEvent> events;
        // One test destroys the server midway and keeps running frames, so a null server is
        // skipped. The client is not checked: a Frame needs one.
        if (server) {
            server->Service(events);
            server->Flush();
        }
        for (TransportEvent& e : events) {
            // Copied before the data is moved out below, so serverEvents keeps its own bytes.
            serverEvents.push_back(e);
            // Once the first connection is known, events of other peers end here and are seen only
            // in serverEvents. A raw peer that drops therefore does not raise serverDisconnects.
            if (e.connection != serverSide && serverSide != kNoConnection) continue;
            if (e.type == Type::Connected) serverSide = e.connection;
            if (e.type == Type::Disconnected) ++serverDisconnects;
            if (e.type == Type::Received) atServer.push_back(std::move(e.data));
        }
        events.clear();
        client->Service(events);
        client->Flush();
        for (TransportEvent& e : events) {
            // The client side has a single connection, numbered 1, which is why the tests send
            // with a literal 1 there.
            EXPECT_EQ(e.connection, 1u);
            if (e.type == Type::Connected) clientConnected = true;
            if (e.type == Type::Disconnected) ++clientDisconnects;
            if (e.type == Type::Received) atClient.push_back(std::move(e.data));
        }
    }
    // Waits for both ends, since the server can report the connection a turn before the client
    // does.
    bool Connect() {
        return server && client &&
               PollUntil([&] { Frame(); },
                         [&] { return serverSide != kNoConnection && clientConnected; });
    }
};

TEST(WebSocketTransport, MessagesGoBothWaysInOrderEachFrameAsOneWebSocketMessage) {
    Pair pair;
    ASSERT_TRUE(pair.Connect());
    // Taken after the handshake, so that what was counted while connecting drops out of the
    // differences below.
    const Transport::WireCounts clientBefore = pair.client->wireSent();
    const Transport::WireCounts serverBefore = pair.server->wireSent();
    std::uint32_t toServer = 0, toClient = 0;
    int framesWithMessages = 0;
    std::uint64_t payloadToServer = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Some frames none, most a few, one frame fifty.
        const int count = frame == 20 ? 50 : frame % 4;
        // Of the 40 frames, 30 have one to three messages, and frame 20, which would have had
        // none, gets fifty. That makes 31 frames with messages and 110 messages each way.
        if (count > 0) ++framesWithMessages;
        std::vector<std::vector<std::uint8_t>> sent;
        for (int k = 0; k < count; ++k) {
            ++toServer;
            // Sizes run from 4 to 63, so the whole number always fits: message 1 has 41 bytes,
            // message 2 has 18.
            sent.push_back(Numbered(toServer, 4 + (toServer * 37) % 60));
            ASSERT_TRUE(pair.client->Send(1, sent.back()));
            ASSERT_TRUE(pair.server->Send(pair.serverSide, Numbered(++toClient, 5)));
        }
        // Packs the frame's messages a second time, just to learn how many payload bytes the
        // client should be putting on the wire.
        if (count > 0) payloadToServer += Packet(sent).size();
        pair.Frame();
    }
    ASSERT_TRUE(PollUntil(
        [&] { pair.Frame(); },
        [&] { return pair.atServer.size() == toServer && pair.atClient.size() == toClient; }));
    for (std::uint32_t i = 0; i < toServer; ++i) {
        // The number is asserted first, so a lost or swapped message stops the test at the first
        // gap instead of failing on all that follow.
        ASSERT_EQ(NumberOf(pair.atServer[i]), i + 1);
        EXPECT_EQ(pair.atServer[i], Numbered(i + 1, 4 + ((i + 1) * 37) % 60));
    }
    for (std::uint32_t i = 0; i < toClient; ++i)
        ASSERT_EQ(NumberOf(pair.atClient[i]), i + 1);
    // One WebSocket message a frame that had messages, each way; the bytes are the packets'
    // with the frame's header (masked from the client) and a TCP/IP header each.
    const Transport::WireCounts client = pair.client->wireSent();
    EXPECT_EQ(client.packets - clientBefore.packets, std::uint64_t(framesWithMessages));
    EXPECT_EQ(pair.server->wireSent().packets - serverBefore.packets,
              std::uint64_t(framesWithMessages));
    const std::uint64_t bytes = client.bytes - clientBefore.bytes;
    // The masked header is 6 bytes for a payload below 126 and 8 up to 65535; 40 is an IPv4 and a
    // TCP header without options. With 31 frames the overhead must lie between 31 * 46 = 1426 and
    // 31 * 48 + 160 = 1648 bytes.
    EXPECT_GE(bytes, payloadToServer + framesWithMessages * (6 + 40));
    EXPECT_LE(bytes, payloadToServer + framesWithMessages * (8 + 40) + 40 * 4);
    EXPECT_EQ(pair.serverLog.str(), "");
    EXPECT_EQ(pair.clientLog.str(), "");
}

TEST(WebSocketTransport, ABurstNearTheLimitsArrivesWholeInPacketsWithinTheLimit) {
    Pair pair;
    ASSERT_TRUE(pair.Connect());
    // One byte too many is refused by Send itself, and the connection must carry on as if it had
    // not been tried.
    EXPECT_FALSE(pair.client->Send(1, std::vector<std::uint8_t>(kMaxMessageBytes + 1, 1)));
    const Transport::WireCounts before = pair.client->wireSent();
    // Twelve messages of the largest size in one frame: 192 KiB, under the waiting cap, in
    // messages of at most 64 KiB each (three of these apiece).
    for (std::uint32_t n = 1; n <= 12; ++n)
        ASSERT_TRUE(pair.client->Send(1, Numbered(n, kMaxMessageBytes)));
    ASSERT_TRUE(PollUntil([&] { pair.Frame(); }, [&] { return pair.atServer.size() == 12; }));
    for (std::uint32_t n = 1; n <= 12; ++n)
        EXPECT_EQ(pair.atServer[n - 1], Numbered(n, kMaxMessageBytes));
    const Transport::WireCounts after = pair.client->wireSent();
    // Twelve messages at three a packet make four. A fourth message of 16 KiB would fill 64 KiB
    // with payload alone and leave no room for the packet's own bytes.
    EXPECT_EQ(after.packets - before.packets, 4u);
    EXPECT_TRUE(pair.serverSide != kNoConnection && pair.serverDisconnects == 0);
    EXPECT_EQ(pair.serverLog.str(), "");
}

TEST(WebSocketTransport, DisconnectFromEitherSideSendsWhatWasQueuedFirst) {
    for (bool serverCloses : {true, false}) {
        SCOPED_TRACE(serverCloses ? "the server closes" : "the client closes");
        Pair pair;
        ASSERT_TRUE(pair.Connect());
        WebSocketTransport& closer = serverCloses ? *pair.server : *pair.client;
        const ConnectionId id = serverCloses ? pair.serverSide : 1;
        for (std::uint32_t n = 1; n <= 5; ++n)
            ASSERT_TRUE(closer.Send(id, Numbered(n, 8)));
        // No frame has run since the sends, so the five messages have not been flushed when the
        // close is asked for. From here on Send must refuse, although the connection has yet to
        // wind down.
        closer.Disconnect(id);
        EXPECT_FALSE(closer.Send(id, Numbered(6, 8)));
        // The side that asked for the close gets a Disconnected event as well, so both counters
        // are awaited.
        ASSERT_TRUE(
            PollUntil([&] { pair.Frame(); },
                      [&] { return pair.serverDisconnects == 1 && pair.clientDisconnects == 1; }));
        const auto& heard = serverCloses ? pair.atClient : pair.atServer;
        ASSERT_EQ(heard.size(), 5u);
        for (std::uint32_t n = 1; n <= 5; ++n)
            EXPECT_EQ(heard[n - 1], Numbered(n, 8));
        EXPECT_FALSE(pair.server->Send(pair.serverSide, Numbered(7, 8)));
        EXPECT_FALSE(pair.client->Send(1, Numbered(7, 8)));
        // Nothing more comes of it.
        for (int i = 0; i < 20; ++i)
            pair.Frame();
        EXPECT_EQ(pair.serverDisconnects, 1);
        EXPECT_EQ(pair.clientDisconnects, 1);
    }
}

TEST(WebSocketTransport, TheClientHearsThatTheServerWent) {
    Pair pair;
    ASSERT_TRUE(pair.Connect());
    // From here Frame services only the client, which has to learn of the loss from its socket.
    pair.server.reset();
    ASSERT_TRUE(PollUntil([&] { pair.Frame(); }, [&] { return pair.clientDisconnects == 1; }));
    EXPECT_FALSE(pair.client->Send(1, Numbered(1, 8)));
}

TEST(WebSocketTransport, ConnectingToNobodyEndsInADisconnect) {
    std::ostringstream log;
    auto client = WebSocketTransport::Connect("127.0.0.1", FreeTcpPort(), Quiet(log));
    // A refused connection is no error of Connect: the transport is made, and the failure arrives
    // later as an event.
    ASSERT_NE(client, nullptr);
    int disconnects = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            std::vector<TransportEvent> events;
            client->Service(events);
            client->Flush();
            for (const TransportEvent& e : events) {
                EXPECT_NE(e.type, Type::Connected);
                disconnects += e.type == Type::Disconnected;
            }
        },
        [&] { return disconnects > 0; }));
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(client->Send(1, std::vector<std::uint8_t>{1}));
}

TEST(WebSocketTransport, RefusesBadAddresses) {
    std::ostringstream log;
    EXPECT_EQ(WebSocketTransport::Listen("not an address", 0, Quiet(log)), nullptr);
    EXPECT_EQ(WebSocketTransport::Connect("999.1.1.1", 7000, Quiet(log)), nullptr);
    // Both calls write to the same log, and the word has to turn up there at least once.
    EXPECT_NE(log.str().find("bad"), std::string::npos);
}

// Events are appended to `into`, never replaced, so a caller that wants only new ones clears it
// between turns. Without `into` they are thrown away.
void ServiceServer(WebSocketTransport& server, std::vector<TransportEvent>* into = nullptr) {
    std::vector<TransportEvent> events;
    server.Service(events);
    server.Flush();
    if (into) into->insert(into->end(), events.begin(), events.end());
}

TEST(WebSocketTransport, OneConnectionPastTheLimitIsClosedAtOnce) {
    std::ostringstream log;
    auto server = WebSocketTransport::Listen("127.0.0.1", 0, Quiet(log));
    ASSERT_NE(server, nullptr);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<RawClient>(server->port()));
        ASSERT_TRUE(clients.back()->connected());
    }
    // This connect succeeds too, as the kernel answers it before the server has been serviced. The
    // refusal can show only afterwards, as a close.
    RawClient ninth(server->port());
    ASSERT_TRUE(ninth.connected());
    ASSERT_TRUE(PollUntil([&] { ServiceServer(*server); }, [&] { return !ninth.Read(); },
                          std::chrono::seconds(5)));
    for (auto& c : clients)
        EXPECT_TRUE(c->Read()) << "the first eight stay";
    // One goes, and there is room again.
    clients.pop_back();
    RawClient next(server->port());
    // A fixed number of turns instead of PollUntil: the thing to show is that no close comes, and
    // there is no event to wait for.
    for (int i = 0; i < 200; ++i) {
        ServiceServer(*server);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(next.Read());
}

TEST(WebSocketTransport, AConnectionThatNeverBecomesALinkIsClosedWhenIdle) {
    std::ostringstream log;
    WebSocketTransport::Settings settings = Quiet(log);
    settings.idleSeconds = 1;
    test_support::TempFolder site("ws-idle");
    std::ofstream(site / "index.html") << "<p>hi</p>";
    settings.site = site.path();
    auto server = WebSocketTransport::Listen("127.0.0.1", 0, settings);
    ASSERT_NE(server, nullptr);
    RawClient silent(server->port());
    RawClient halfALine(server->port());
    // Without a line end the request never completes. This shows that sending a few bytes does not
    // exempt a connection from the idle limit.
    halfALine.Send("GET /index");
    // The second socket is read only once the first has closed. Nothing is lost by that, as its
    // bytes and its close wait in the kernel.
    ASSERT_TRUE(PollUntil([&] { ServiceServer(*server); },
                          [&] { return !silent.Read() && !halfALine.Read(); },
                          std::chrono::seconds(10)));
    // It is closed without any HTTP answer.
    EXPECT_EQ(halfALine.received(), "");
}

// A raw client that upgraded to the link.
struct RawLink {
    // The constructor only sends the request; the server answers when it is serviced, so the link
    // is usable, and `id` known, only after Upgraded returns true.
    RawClient socket;
    ConnectionId id = kNoConnection;
    RawLink(WebSocketTransport& server, int receiveBuffer = 0)
        : socket(server.port(), receiveBuffer) {
        socket.Send(Upgrade(WebSocketTransport::kPath, WebSocketTransport::kProtocol));
    }
};

bool Upgraded(WebSocketTransport& server, RawLink& link, std::vector<TransportEvent>& events) {
    return PollUntil(
        [&] {
            ServiceServer(server, &events);
            link.socket.Read();
        },
        [&] {
            // The last Connected event in `events` gives the id. A caller with an earlier link has
            // to clear the list first, or that link's id would be taken for this one's.
            for (const TransportEvent& e : events)
                if (e.type == Type::Connected) link.id = e.connection;
            // Both signs are needed: the server may report the link before the end of its HTTP
            // answer has reached the client.
            return link.id != kNoConnection &&
                   link.socket.received().find("\r\n\r\n") != std::string::npos;
        });
}

TEST(WebSocketTransport, APeerThatBreaksTheLinkIsClosed) {
    struct Case {
        const char* name;
        std::string frame;
        const char* logged;
    };
    // One byte over, so the limit itself is what gets tested.
    std::vector<std::uint8_t> oversize(kMaxPacketBytes + 1, 0);
    const std::vector<Case> cases = {
        {"a message past the packet limit", ClientFrame(0x2, oversize), "past"},
        {"a text message", ClientFrame(0x1, Packet({{1, 2, 3}})), "text"},
        {"a malformed packet", ClientFrame(0x2, {0x05, 0x01}), "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        auto server = WebSocketTransport::Listen("127.0.0.1", 0, Quiet(log));
        ASSERT_NE(server, nullptr);
        std::vector<TransportEvent> events;
        RawLink good(*server);
        ASSERT_TRUE(Upgraded(*server, good, events));
        EXPECT_NE(good.socket.received().find("101"), std::string::npos);
        // Drops the good link's Connected event, which Upgraded would otherwise take at once as
        // the bad link's id.
        events.clear();
        RawLink bad(*server);
        ASSERT_TRUE(Upgraded(*server, bad, events));
        ASSERT_NE(bad.id, good.id);
        events.clear();
        bad.socket.Send(c.frame);
        // Sent after the bad frame, to show that closing one peer leaves the others served.
        good.socket.Send(ClientFrame(0x2, Packet({{7, 7}})));
        bool badGone = false, goodHeard = false;
        ASSERT_TRUE(PollUntil(
            [&] {
                ServiceServer(*server, &events);
                bad.socket.Read();
                good.socket.Read();
                for (const TransportEvent& e : events) {
                    // The flags gather over the turns, because the events are cleared after each
                    // one and the two things may come in different turns.
                    badGone |= e.type == Type::Disconnected && e.connection == bad.id;
                    goodHeard |= e.type == Type::Received && e.connection == good.id;
                    // Nothing of the bad frame may reach the user of the transport, not even ahead
                    // of the disconnect.
                    EXPECT_FALSE(e.type == Type::Received && e.connection == bad.id);
                    EXPECT_FALSE(e.type == Type::Disconnected && e.connection == good.id);
                }
                events.clear();
            },
            [&] { return badGone && goodHeard && bad.socket.closed(); }));
        EXPECT_FALSE(good.socket.closed());
        EXPECT_NE(log.str().find(c.logged), std::string::npos) << log.str();
    }
}

TEST(WebSocketTransport, APeerThatStopsReadingIsDropped) {
    std::ostringstream log;
    auto server = WebSocketTransport::Listen("127.0.0.1", 0, Quiet(log));
    ASSERT_NE(server, nullptr);
    // With little room on the receiving side the kernel takes less, and the backlog builds up in
    // the server's own queue.
    RawLink reader(*server, 4096);
    std::vector<TransportEvent> events;
    ASSERT_TRUE(Upgraded(*server, reader, events));
    events.clear();
    bool dropped = false;
    std::uint32_t n = 0;
    // It reads nothing more: the server's queue for it grows past the cap.
    ASSERT_TRUE(PollUntil(
        [&] {
            // Four messages of 16 KiB add 64 KiB a turn. The result of Send is ignored, as it may
            // refuse once the connection is being dropped.
            for (int k = 0; k < 4 && !dropped; ++k)
                server->Send(reader.id, Numbered(++n, kMaxMessageBytes));
            ServiceServer(*server, &events);
            for (const TransportEvent& e : events)
                dropped |= e.type == Type::Disconnected && e.connection == reader.id;
            events.clear();
        },
        [&] { return dropped; }, std::chrono::seconds(20)));
    EXPECT_NE(log.str().find("waiting"), std::string::npos) << log.str();
}

TEST(WebSocketTransport, ASilentPeerIsDroppedAndAnAnsweringOneKept) {
    WebSocketTransport::Settings settings;
    settings.silentSeconds = 2;
    Pair pair(settings);
    ASSERT_TRUE(pair.Connect());
    // It upgrades and then neither reads nor sends, so no ping gets an answer. Pair's own
    // connection came first and holds serverSide.
    RawLink mute(*pair.server);
    bool muteGone = false;
    ASSERT_TRUE(PollUntil(
        [&] {
            pair.Frame();
            for (const TransportEvent& e : pair.serverEvents) {
                // Pair's own Connected event is still in the list on the first turn; comparing
                // with serverSide keeps it from being taken for the mute peer.
                if (e.type == Type::Connected && e.connection != pair.serverSide)
                    mute.id = e.connection;
                muteGone |= e.type == Type::Disconnected && mute.id != kNoConnection &&
                            e.connection == mute.id;
            }
            pair.serverEvents.clear();
        },
        [&] { return muteGone; }, std::chrono::seconds(15)));
    // The transport's own client answered every ping meanwhile, and stays.
    EXPECT_EQ(pair.clientDisconnects, 0);
    // Counts only Pair's own connection, so the mute peer's end does not show here.
    EXPECT_EQ(pair.serverDisconnects, 0);
    ASSERT_TRUE(pair.client->Send(1, Numbered(1, 8)));
    ASSERT_TRUE(PollUntil([&] { pair.Frame(); }, [&] { return pair.atServer.size() == 1; }));
}

// The site: a page, a script, a nested icon, an empty folder, a link to a file outside it; and
// beside it, a secret that no request may reach.
struct Site {
    // Has to stand before `site`, whose initializer uses it.
    test_support::TempFolder root{"ws-site"};
    std::filesystem::path site = root / "site";
    Site() {
        std::filesystem::create_directories(site / "icons");
        std::filesystem::create_directories(site / "empty");
        std::ofstream(site / "index.html") << "<!doctype html><p>Tessilo</p>";
        std::ofstream(site / "tessilo.js") << "console.log(1);";
        std::ofstream(site / "icons" / "a.png") << "PNGDATA";
        std::ofstream(root / "secret.txt") << "SECRET";
        // The link lies inside the site while its target does not, so a server that followed links
        // would hand out the secret under a plain path.
        std::filesystem::create_symlink(root / "secret.txt", site / "secret.txt");
    }
};

// Takes the server's close as the end of the response, one connection per request. If no close
// comes within five seconds, what has arrived so far is returned.
std::string Fetch(WebSocketTransport& server, const std::string& request) {
    RawClient client(server.port());
    client.Send(request);
    PollUntil(
        [&] {
            ServiceServer(server);
            client.Read();
        },
        [&] { return client.closed(); }, std::chrono::seconds(5));
    return client.received();
}

std::string StatusOf(const std::string& response) {
    // In "HTTP/1.1 200 OK" the status stands at characters 9 to 11, hence the minimum of 12.
    // Anything else, an empty response included, counts as "closed", so the result is never empty.
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return "closed";
    return response.substr(9, 3);
}

TEST(WebSocketTransport, ThePageServerServesTheSiteAndNothingElse) {
    Site site;
    std::ostringstream log;
    WebSocketTransport::Settings settings = Quiet(log);
    settings.site = site.site;
    auto server = WebSocketTransport::Listen("127.0.0.1", 0, settings);
    ASSERT_NE(server, nullptr);
    // Written after Listen: not on the list.
    std::ofstream(site.site / "late.html") << "late";

    struct Case {
        std::string request;
        std::string status;  // "closed": refused by closing
        std::string type;
        std::string body;
    };
    // The path goes in untouched, so a case can carry dots, escapes or a query exactly as written.
    auto get = [](const std::string& path) {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    };
    // A path of a bad form gets 400, and a well-formed one that names no listed file gets 404. So
    // "/icons/" is 400 for its final slash while "/icons", a folder, is 404, as is the link to the
    // secret. Type and body are looked at only for a 200.
    const std::vector<Case> cases = {
        {get("/"), "200", "text/html", "<!doctype html><p>Tessilo</p>"},
        {get("/index.html"), "200", "text/html", "<!doctype html><p>Tessilo</p>"},
        {get("/tessilo.js"), "200", "text/javascript", "console.log(1);"},
        {get("/icons/a.png"), "200", "image/png", "PNGDATA"},
        {"GET /index.html HTTP/1.0\r\n\r\n", "200", "text/html", "<!doctype html><p>Tessilo</p>"},
        {"POST /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab", "405", "", ""},
        {"PUT /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab", "405", "", ""},
        {"DELETE /index.html HTTP/1.1\r\nHost: x\r\n\r\n", "405", "", ""},
        {get("/../secret.txt"), "400", "", ""},
        {get("/%2e%2e/secret.txt"), "400", "", ""},
        {get("/icons/%2e%2e/%2e%2e/secret.txt"), "400", "", ""},
        {get("/icons%2fa.png"), "400", "", ""},
        {get("//etc/passwd"), "400", "", ""},
        {get("/icons/"), "400", "", ""},
        {get("/icons"), "404", "", ""},
        {get("/empty"), "404", "", ""},
        {get("/missing"), "404", "", ""},
        {get("/late.html"), "404", "", ""},
        {get("/secret.txt"), "404", "", ""},
        {get("/index.html/.."), "400", "", ""},
        {get("/icons\\a.png"), "400", "", ""},
        {get("/index.html?seed=2&join=ws://127.0.0.1:1"), "200", "text/html",
         "<!doctype html><p>Tessilo</p>"},
        {get("/?x=1"), "200", "text/html", "<!doctype html><p>Tessilo</p>"},
        {get("/../secret.txt?x=1"), "400", "", ""},
        {get("http://127.0.0.1/index.html"), "4xx", "", ""},
        // The link's own path answers a plain GET, with no file of its own.
        {get(WebSocketTransport::kPath), "200", "text/html", ""},
        {"GARBAGE\r\n\r\n", "closed", "", ""},
        {Upgrade("/", WebSocketTransport::kProtocol), "closed", "", ""},
        {Upgrade("/index.html", WebSocketTransport::kProtocol), "closed", "", ""},
        {Upgrade(WebSocketTransport::kPath, "other"), "closed", "", ""},
        {Upgrade(WebSocketTransport::kPath, ""), "closed", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, c.request.find('\r')));
        const std::string response = Fetch(*server, c.request);
        const std::string status = StatusOf(response);
        // An HTTP refusal answers with a status; an upgrade refused is closed, or answered
        // with a status that is not 101.
        if (c.status == "closed" || c.status == "4xx") {
            // A case marked "closed" may also be answered with a 4xx, but "4xx" does not accept a
            // bare close: the first letter of "closed" is not '4'.
            EXPECT_TRUE((c.status == "closed" && status == "closed") || status[0] == '4')
                << response;
        } else {
            EXPECT_EQ(status, c.status) << response;
        }
        // Checked for each case, refusals too: an error page must not leak the file, and none of
        // these requests may end in an upgrade.
        EXPECT_EQ(response.find("SECRET"), std::string::npos);
        EXPECT_EQ(response.find("101 Switching"), std::string::npos);
        if (c.status != "200") continue;
        const std::size_t end = response.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos);
        std::string headers = response.substr(0, end);
        // Header names may come in any case, so a lowered copy is searched; the body is compared
        // from the untouched response. The cast keeps negative char values away from tolower,
        // which is undefined for them.
        for (char& ch : headers)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Matches the start of the value, so a charset after the type is allowed.
        EXPECT_NE(headers.find("content-type: " + c.type), std::string::npos) << headers;
        // An empty body in the table means "not compared", as for the link's own path.
        if (c.body.empty()) continue;
        EXPECT_NE(headers.find("cache-control: no-cache"), std::string::npos) << headers;
        EXPECT_EQ(response.substr(end + 4), c.body);
    }
}

TEST(SiteRequest, ReadsTheRequestLineAsItCame) {
    using V = SiteRequest::Verdict;
    struct Case {
        const char* line;
        V verdict;
        const char* path;
    };
    // Escapes are decoded once and the result is judged, so "%41" becomes "A" while an escaped dot
    // segment or slash is refused like "%00". An escaped percent sign is refused too, which leaves
    // no second layer to decode. The query is cut from the path but still has to be well formed:
    // "/a?b=1&c" gives "/a", yet a '#' or a backslash after the '?' is a bad request.
    const Case cases[] = {
        {"GET / HTTP/1.1", V::Get, "/index.html"},
        {"GET /icons/a.png HTTP/1.0", V::Get, "/icons/a.png"},
        {"GET /my%20file.png HTTP/1.1", V::Get, "/my file.png"},
        {"GET /a%41.png HTTP/1.1", V::Get, "/aA.png"},
        {"HEAD / HTTP/1.1", V::NotAllowed, ""},
        {"POST /link HTTP/1.1", V::NotAllowed, ""},
        {"GET /%2e%2e/x HTTP/1.1", V::BadRequest, ""},
        {"GET /%2E/x HTTP/1.1", V::BadRequest, ""},
        {"GET /a%2Fb HTTP/1.1", V::BadRequest, ""},
        {"GET /a%5cb HTTP/1.1", V::BadRequest, ""},
        {"GET /a%00b HTTP/1.1", V::BadRequest, ""},
        {"GET /a%25b HTTP/1.1", V::BadRequest, ""},
        {"GET /a% HTTP/1.1", V::BadRequest, ""},
        {"GET /a%4 HTTP/1.1", V::BadRequest, ""},
        {"GET /a%zz HTTP/1.1", V::BadRequest, ""},
        {"GET /../x HTTP/1.1", V::BadRequest, ""},
        {"GET /./x HTTP/1.1", V::BadRequest, ""},
        {"GET /a/.. HTTP/1.1", V::BadRequest, ""},
        {"GET //x HTTP/1.1", V::BadRequest, ""},
        {"GET /a/ HTTP/1.1", V::BadRequest, ""},
        {"GET /a\\b HTTP/1.1", V::BadRequest, ""},
        {"GET /a?b=1&c HTTP/1.1", V::Get, "/a"},
        {"GET /?join=ws://127.0.0.1:8642 HTTP/1.1", V::Get, "/index.html"},
        {"GET /a?b#c HTTP/1.1", V::BadRequest, ""},
        {"GET /a?b\\c HTTP/1.1", V::BadRequest, ""},
        {"GET /..?x HTTP/1.1", V::BadRequest, ""},
        {"GET /a#b HTTP/1.1", V::BadRequest, ""},
        {"GET x HTTP/1.1", V::BadRequest, ""},
        {"GET * HTTP/1.1", V::BadRequest, ""},
        {"GET http://h/x HTTP/1.1", V::BadRequest, ""},
        {"GET /\xc3\xa9 HTTP/1.1", V::BadRequest, ""},
        {"GET / HTTP/2", V::BadRequest, ""},
        {"GET /  HTTP/1.1", V::BadRequest, ""},
        {"GET /", V::BadRequest, ""},
        {"get / HTTP/1.1", V::BadRequest, ""},
        {"", V::BadRequest, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SiteRequest request = ReadRequestLine(c.line);
        EXPECT_EQ(request.verdict, c.verdict);
        // Compared for refusals as well: a request that is not a Get has to leave the path empty.
        EXPECT_EQ(request.path, c.path);
    }
}

}  // namespace
}  // namespace netlayer
