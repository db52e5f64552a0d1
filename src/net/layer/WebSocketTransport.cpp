#include "net/layer/WebSocketTransport.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <system_error>

#include "net/layer/LinkPacket.h"
#include "net/layer/NetLimits.h"
#include "net/layer/NetWriter.h"
#include "net/layer/SiteRequest.h"

// How the sockets are serviced without waiting. libwebsockets 4.1 as Debian builds it has no
// external-poll callbacks (LWS_WITH_EXTERNAL_POLL is off, so ADD_POLL_FD and its kin never come),
// and lws_service() ignores a timeout of 0 or more and sleeps in poll() until its next event.
// A negative timeout is what its documentation gives for servicing without the wait ("call
// lws_service_tsi(context, -1, tsi)", README.coding, external polling): it polls with a timeout
// of 0, runs the timers that are due (ping, hang-up, closes) and services every ready socket. So
// each Service and Flush runs a few such passes, one more while lws_service_adjust_timeout says
// a connection has work pending without a network event, and Flush one more while a link still
// has a message to write, so that what is queued goes out in the same call.
//
// The page's server takes its connections itself: it listens, accepts, counts them against the
// limit, and reads the first line of each request from the socket without consuming it
// (MSG_PEEK) before handing the socket to libwebsockets, which decodes and tidies a path before
// its callbacks see it. Each HTTP connection answers that one request and is closed, so no later
// request on it goes unchecked.

namespace netlayer {

namespace {

using Clock = std::chrono::steady_clock;

// A request line longer than this is nothing a browser sends for the page.
constexpr std::size_t kMaxRequestLineBytes = 2048;
constexpr int kMaxAcceptsPerService = 64;
constexpr int kMaxServicePasses = 4;
// What wireSent() adds to each message: TCP's and IPv4's headers (20 bytes each, no options)
// for every segment of an Ethernet MTU that the WebSocket frame takes.
constexpr std::uint64_t kTcpIpHeaderBytes = 40;
constexpr std::uint64_t kSegmentBytes = 1460;

void LwsLog(int, const char* line) {
    std::cerr << "netlayer: libwebsockets: " << line;
}

// libwebsockets' log is one for the process, and outlives any transport's own: its errors
// only, to the standard error.
void QuietLws() {
    lws_set_log_level(LLL_ERR, LwsLog);
}

std::uint64_t FrameHeaderBytes(std::size_t payload, bool masked) {
    const std::uint64_t length = payload < 126 ? 2 : payload <= 0xFFFF ? 4 : 10;
    return length + (masked ? 4 : 0);
}

const char* ContentTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, const char*> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
    };
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool ParseAddress(const std::string& address, std::uint16_t port, sockaddr_storage& out,
                  socklen_t& length) {
    out = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

}  // namespace

struct WebSocketTransport::Impl {
    struct Link {
        lws* wsi = nullptr;
        LinkPacket pending;  // this frame's messages
        // Whole messages waiting for the socket, each after LWS_PRE bytes of room.
        std::deque<std::vector<std::uint8_t>> out;
        std::size_t waitingBytes = 0;
        std::vector<std::uint8_t> in;  // the message being received
        bool established = false;
        bool closing = false;   // Disconnect asked for: it goes once what is queued has gone
        bool dropping = false;  // it goes now, whatever is queued
    };
    // An accepted connection whose request line has not all come.
    struct Arriving {
        int fd = -1;
        Clock::time_point opened;
    };
    // A connection handed to libwebsockets that has not become a link.
    struct Page {
        Clock::time_point opened;
        SiteRequest request;
    };

    Settings settings;
    bool server = false;
    lws_context* context = nullptr;
    lws_vhost* vhost = nullptr;
    lws_protocols protocols[3] = {};
    lws_retry_bo_t retry = {};
    int listenFd = -1;
    std::uint16_t port = 0;
    std::map<std::string, std::filesystem::path> files;  // "/icons/a.png" -> its file
    std::vector<Arriving> arriving;
    std::map<lws*, Page> pages;
    std::map<lws*, ConnectionId> ids;
    std::map<ConnectionId, Link> links;
    ConnectionId nextConnection = 1;
    std::vector<TransportEvent> events;  // raised in callbacks, handed over by Service
    NetWriter packet;
    WireCounts sent;

    ~Impl() {
        // Closes every connection; the callbacks it raises still find this object whole.
        if (context) lws_context_destroy(context);
        for (const Arriving& a : arriving)
            ::close(a.fd);
        if (listenFd >= 0) ::close(listenFd);
    }

    std::ostream& log() const { return settings.log ? *settings.log : std::cerr; }

    Link* LinkOf(lws* wsi) {
        auto id = ids.find(wsi);
        if (id == ids.end()) return nullptr;
        auto link = links.find(id->second);
        return link == links.end() ? nullptr : &link->second;
    }

    std::size_t openConnections() const {
        return arriving.size() + pages.size() + (server ? links.size() : 0);
    }

    bool CreateContext() {
        QuietLws();
        protocols[0] = {"http", &Impl::Callback, 0, 0, 0, nullptr, 0};
        protocols[1] = {kProtocol, &Impl::Callback, 0, 4096, 0, nullptr, 0};
        // A link that has been silent this long is pinged, and dropped at silentSeconds.
        const int silent = std::max(1, settings.silentSeconds);
        retry.secs_since_valid_ping = static_cast<std::uint16_t>(std::max(1, silent / 2));
        retry.secs_since_valid_hangup = static_cast<std::uint16_t>(silent);

        lws_context_creation_info info{};
        info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
        info.user = this;
        info.gid = -1;
        info.uid = -1;
        context = lws_create_context(&info);
        if (!context) {
            log() << "netlayer: no libwebsockets context\n";
            return false;
        }
        lws_context_creation_info host{};
        host.port = server ? CONTEXT_PORT_NO_LISTEN_SERVER : CONTEXT_PORT_NO_LISTEN;
        host.protocols = protocols;
        host.vhost_name = "tessilo";
        host.retry_and_idle_policy = &retry;
        host.keepalive_timeout = std::max(1, settings.idleSeconds);
        host.timeout_secs = static_cast<unsigned>(std::max(1, settings.idleSeconds));
        host.connect_timeout_secs = static_cast<unsigned>(silent);
        host.gid = -1;
        host.uid = -1;
        vhost = lws_create_vhost(context, &host);
        if (!vhost) {
            log() << "netlayer: no libwebsockets vhost\n";
            return false;
        }
        return true;
    }

    bool OpenListener(const std::string& bindAddress, std::uint16_t wanted) {
        sockaddr_storage address;
        socklen_t length = 0;
        if (!ParseAddress(bindAddress, wanted, address, length)) {
            log() << "netlayer: bad bind address " << bindAddress << '\n';
            return false;
        }
        listenFd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (listenFd < 0 || ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listenFd, 16) != 0) {
            log() << "netlayer: cannot listen on " << bindAddress << ':' << wanted << ": "
                  << std::strerror(errno) << '\n';
            return false;
        }
        length = sizeof address;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.ss_family == AF_INET
                         ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                         : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        return true;
    }

    // The site's regular files as they are now; links are not followed, directories not listed.
    void ListSite() {
        if (settings.site.empty()) return;
        std::error_code error;
        const std::filesystem::path root = std::filesystem::absolute(settings.site, error);
        std::filesystem::recursive_directory_iterator it(root, error), end;
        if (error) {
            log() << "netlayer: the page's folder " << settings.site << " cannot be read\n";
            return;
        }
        for (; it != end; it.increment(error)) {
            if (error) break;
            if (it->symlink_status(error).type() != std::filesystem::file_type::regular) continue;
            const std::string relative = it->path().lexically_relative(root).generic_string();
            files["/" + relative] = it->path();
        }
    }

    void Accept() {
        for (int i = 0; i < kMaxAcceptsPerService; ++i) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (openConnections() >= settings.connectionLimit) {
                ::close(fd);
                continue;
            }
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            arriving.push_back({fd, Clock::now()});
        }
    }

    // Hands each connection whose request line has come to libwebsockets, with the verdict on it.
    void ReadRequestLines() {
        char bytes[kMaxRequestLineBytes];
        for (std::size_t i = 0; i < arriving.size();) {
            const int fd = arriving[i].fd;
            const ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
            const char* end =
                n > 0 ? static_cast<const char*>(std::memchr(bytes, '\n', n)) : nullptr;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                ++i;
                continue;
            }
            if (!end && n > 0 && static_cast<std::size_t>(n) < sizeof bytes) {
                ++i;
                continue;
            }
            const Clock::time_point opened = arriving[i].opened;
            arriving.erase(arriving.begin() + static_cast<std::ptrdiff_t>(i));
            if (!end) {  // closed, failed, or a line past any request's
                ::close(fd);
                continue;
            }
            std::string_view line(bytes, static_cast<std::size_t>(end - bytes));
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const SiteRequest request = ReadRequestLine(line);
            lws_sock_file_fd_type descriptor;
            descriptor.sockfd = fd;
            lws* wsi = lws_adopt_descriptor_vhost(
                vhost, lws_adoption_type(LWS_ADOPT_SOCKET | LWS_ADOPT_HTTP), descriptor, nullptr,
                nullptr);
            if (!wsi) continue;  // libwebsockets closed it
            pages[wsi] = {opened, request};
        }
    }

    void CloseIdle() {
        const Clock::time_point limit = Clock::now() - std::chrono::seconds(settings.idleSeconds);
        for (std::size_t i = 0; i < arriving.size();) {
            if (arriving[i].opened > limit) {
                ++i;
                continue;
            }
            ::close(arriving[i].fd);
            arriving.erase(arriving.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (auto& [wsi, page] : pages) {
            if (page.opened <= limit)
                lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
        }
    }

    void Drop(Link& link) {
        link.dropping = true;
        link.out.clear();
        link.waitingBytes = 0;
        if (link.wsi) lws_set_timeout(link.wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    }

    // Moves the frame's messages to this peer into its queue as one WebSocket message.
    void QueuePending(ConnectionId id, Link& link) {
        if (link.pending.empty()) return;
        link.pending.Take(packet);
        if (link.dropping) return;
        std::vector<std::uint8_t> message(LWS_PRE + packet.size());
        std::memcpy(message.data() + LWS_PRE, packet.bytes().data(), packet.size());
        link.waitingBytes += packet.size();
        link.out.push_back(std::move(message));
        if (link.waitingBytes > kMaxWaitingBytes) {
            // It stopped reading: what it was sent would have a hole, so it goes.
            log() << "netlayer: connection " << id << " has " << link.waitingBytes
                  << " bytes waiting; disconnecting\n";
            Drop(link);
        }
    }

    bool AnyWaiting() const {
        for (const auto& [id, link] : links) {
            if (link.established && !link.dropping && !link.out.empty()) return true;
        }
        return false;
    }

    void Pump(bool untilWritten) {
        for (int pass = 0; pass < kMaxServicePasses; ++pass) {
            lws_service(context, -1);
            const bool forced = lws_service_adjust_timeout(context, 1, 0) == 0;
            if (!forced && !(untilWritten && AnyWaiting())) break;
        }
    }

    void Closed(lws* wsi) {
        auto id = ids.find(wsi);
        if (id == ids.end()) return;
        const ConnectionId connection = id->second;
        ids.erase(id);
        if (links.erase(connection) > 0)
            events.push_back({TransportEvent::Type::Disconnected, connection, {}});
    }

    int Established(lws* wsi) {
        const lws_protocols* protocol = lws_get_protocol(wsi);
        if (!protocol || std::strcmp(protocol->name, kProtocol) != 0) return -1;
        ConnectionId id = 1;
        if (server) {
            pages.erase(wsi);
            id = nextConnection++;
        }
        Link& link = links[id];
        link.wsi = wsi;
        link.established = true;
        ids[wsi] = id;
        events.push_back({TransportEvent::Type::Connected, id, {}});
        if (link.closing) lws_callback_on_writable(wsi);
        return 0;
    }

    int Receive(lws* wsi, const void* in, std::size_t length) {
        Link* link = LinkOf(wsi);
        if (!link || link->dropping) return -1;
        const ConnectionId id = ids[wsi];
        if (lws_is_first_fragment(wsi)) {
            link->in.clear();
            if (!lws_frame_is_binary(wsi)) {
                log() << "netlayer: a text message from connection " << id << '\n';
                return -1;
            }
        }
        if (link->in.size() + length > kMaxPacketBytes) {
            log() << "netlayer: a message past " << kMaxPacketBytes << " bytes from connection "
                  << id << '\n';
            return -1;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(in);
        link->in.insert(link->in.end(), bytes, bytes + length);
        if (!lws_is_final_fragment(wsi)) return 0;
        const bool whole = LinkPacket::Unpack(link->in, id, events);
        link->in.clear();
        if (!whole) {
            // Not a packet of this link's: the rest of it is lost, and the peer goes.
            log() << "netlayer: a malformed packet from connection " << id << '\n';
            return -1;
        }
        return 0;
    }

    int Writeable(lws* wsi) {
        Link* link = LinkOf(wsi);
        if (!link || link->dropping) return -1;
        if (!link->out.empty()) {
            std::vector<std::uint8_t>& message = link->out.front();
            const std::size_t size = message.size() - LWS_PRE;
            if (lws_write(wsi, message.data() + LWS_PRE, size, LWS_WRITE_BINARY) <
                static_cast<int>(size)) {
                return -1;
            }
            const std::uint64_t frame = size + FrameHeaderBytes(size, !server);
            ++sent.packets;
            sent.bytes += frame + kTcpIpHeaderBytes * ((frame + kSegmentBytes - 1) / kSegmentBytes);
            link->waitingBytes -= size;
            link->out.pop_front();
        }
        if (!link->out.empty()) {
            lws_callback_on_writable(wsi);
        } else if (link->closing) {
            lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
        return 0;
    }

    int ServeHttp(lws* wsi) {
        auto page = pages.find(wsi);
        unsigned status = HTTP_STATUS_NOT_FOUND;
        if (page != pages.end()) {
            const SiteRequest& request = page->second.request;
            if (request.verdict == SiteRequest::Verdict::NotAllowed) {
                status = HTTP_STATUS_METHOD_NOT_ALLOWED;
            } else if (request.verdict == SiteRequest::Verdict::BadRequest) {
                status = HTTP_STATUS_BAD_REQUEST;
            } else if (request.path == kPath) {
                // A page asks so whether a host of the battle served it; no lobby hears of it.
                lws_return_http_status(wsi, HTTP_STATUS_OK, kProtocol);
                return -1;
            } else if (auto file = files.find(request.path); file != files.end()) {
                unsigned char headers[256];
                unsigned char* p = headers;
                static const char kNoCache[] = "no-cache";
                if (lws_add_http_header_by_token(wsi, WSI_TOKEN_HTTP_CACHE_CONTROL,
                                                 reinterpret_cast<const unsigned char*>(kNoCache),
                                                 sizeof kNoCache - 1, &p,
                                                 headers + sizeof headers) != 0) {
                    return -1;
                }
                const int served = lws_serve_http_file(
                    wsi, file->second.c_str(), ContentTypeOf(file->second),
                    reinterpret_cast<const char*>(headers), static_cast<int>(p - headers));
                // Sent whole (> 0) or failed: the connection's one request is done.
                return served == 0 ? 0 : -1;
            }
        }
        lws_return_http_status(wsi, status, nullptr);
        return -1;
    }

    int ConfirmUpgrade(lws* wsi, const char* to) {
        auto page = pages.find(wsi);
        if (page == pages.end() || page->second.request.verdict != SiteRequest::Verdict::Get ||
            page->second.request.path != kPath || !to || std::strcmp(to, "websocket") != 0) {
            return -1;
        }
        char protocol[64];
        if (lws_hdr_copy(wsi, protocol, sizeof protocol, WSI_TOKEN_PROTOCOL) <= 0 ||
            std::strcmp(protocol, kProtocol) != 0) {
            return -1;
        }
        return 0;
    }

    static int Callback(lws* wsi, lws_callback_reasons reason, void*, void* in,
                        std::size_t length) {
        auto* self = static_cast<Impl*>(lws_context_user(lws_get_context(wsi)));
        if (!self) return 0;
        switch (reason) {
            case LWS_CALLBACK_HTTP:
                return self->ServeHttp(wsi);
            case LWS_CALLBACK_HTTP_FILE_COMPLETION:
                return -1;  // one request a connection
            case LWS_CALLBACK_HTTP_BODY:
                return -1;
            case LWS_CALLBACK_HTTP_CONFIRM_UPGRADE:
                return self->ConfirmUpgrade(wsi, static_cast<const char*>(in));
            case LWS_CALLBACK_ESTABLISHED:
            case LWS_CALLBACK_CLIENT_ESTABLISHED:
                return self->Established(wsi);
            case LWS_CALLBACK_RECEIVE:
            case LWS_CALLBACK_CLIENT_RECEIVE:
                return self->Receive(wsi, in, length);
            case LWS_CALLBACK_SERVER_WRITEABLE:
            case LWS_CALLBACK_CLIENT_WRITEABLE:
                return self->Writeable(wsi);
            case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
                if (!self->server && self->links.erase(1) > 0) {
                    self->ids.clear();
                    self->events.push_back({TransportEvent::Type::Disconnected, 1, {}});
                }
                return 0;
            case LWS_CALLBACK_CLOSED:
            case LWS_CALLBACK_CLIENT_CLOSED:
                self->Closed(wsi);
                return 0;
            case LWS_CALLBACK_WSI_DESTROY:
                self->pages.erase(wsi);
                self->Closed(wsi);
                return 0;
            default:
                return 0;
        }
    }
};

WebSocketTransport::WebSocketTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebSocketTransport::~WebSocketTransport() = default;

std::unique_ptr<WebSocketTransport> WebSocketTransport::Listen(const std::string& bindAddress,
                                                               std::uint16_t port,
                                                               Settings settings) {
    auto impl = std::make_unique<Impl>();
    impl->settings = std::move(settings);
    impl->server = true;
    if (!impl->OpenListener(bindAddress, port) || !impl->CreateContext()) return nullptr;
    impl->ListSite();
    return std::unique_ptr<WebSocketTransport>(new WebSocketTransport(std::move(impl)));
}

std::unique_ptr<WebSocketTransport> WebSocketTransport::Connect(const std::string& address,
                                                                std::uint16_t port,
                                                                Settings settings) {
    auto impl = std::make_unique<Impl>();
    impl->settings = std::move(settings);
    sockaddr_storage parsed;
    socklen_t length = 0;
    // A numeric address only: a name would be looked up, and that waits.
    if (!ParseAddress(address, port, parsed, length)) {
        impl->log() << "netlayer: bad server address " << address << '\n';
        return nullptr;
    }
    if (!impl->CreateContext()) return nullptr;
    impl->links[1];
    impl->nextConnection = 2;
    lws_client_connect_info info{};
    info.context = impl->context;
    info.vhost = impl->vhost;
    info.address = address.c_str();
    info.port = port;
    info.path = kPath;
    info.host = address.c_str();
    info.protocol = kProtocol;
    info.local_protocol_name = kProtocol;
    info.ietf_version_or_minus_one = -1;
    info.retry_and_idle_policy = &impl->retry;
    lws* wsi = lws_client_connect_via_info(&info);
    if (wsi && impl->links.count(1) > 0) {
        impl->links[1].wsi = wsi;
        impl->ids[wsi] = 1;
    } else if (impl->links.erase(1) > 0) {
        impl->events.push_back({TransportEvent::Type::Disconnected, 1, {}});
    }
    return std::unique_ptr<WebSocketTransport>(new WebSocketTransport(std::move(impl)));
}

std::uint16_t WebSocketTransport::port() const {
    return impl_->port;
}

Transport::WireCounts WebSocketTransport::wireSent() const {
    return impl_->sent;
}

bool WebSocketTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    auto it = impl_->links.find(connection);
    if (it == impl_->links.end()) return false;
    Impl::Link& link = it->second;
    if (!link.established || link.closing || link.dropping || message.size() > kMaxMessageBytes)
        return false;
    // A frame's packet stays within the limit: what would pass it goes in a message before.
    if (link.pending.sizeWith(message.size()) > kMaxPacketBytes)
        impl_->QueuePending(connection, link);
    return link.pending.Add(message);
}

void WebSocketTransport::Disconnect(ConnectionId connection) {
    auto it = impl_->links.find(connection);
    if (it == impl_->links.end()) return;
    it->second.closing = true;
}

void WebSocketTransport::Service(std::vector<TransportEvent>& events) {
    // Closes noticed first, so that a connection that went leaves room for one arriving.
    impl_->Pump(false);
    if (impl_->server) {
        impl_->ReadRequestLines();
        impl_->CloseIdle();
        impl_->Accept();
        impl_->ReadRequestLines();
        impl_->Pump(false);
    }
    events.insert(events.end(), std::make_move_iterator(impl_->events.begin()),
                  std::make_move_iterator(impl_->events.end()));
    impl_->events.clear();
}

void WebSocketTransport::Flush() {
    for (auto& [id, link] : impl_->links) {
        impl_->QueuePending(id, link);
        if (link.established && !link.dropping && (link.closing || !link.out.empty()))
            lws_callback_on_writable(link.wsi);
    }
    impl_->Pump(true);
}

}  // namespace netlayer
