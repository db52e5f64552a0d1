#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace netlayer::testing {

// A relay on 127.0.0.1 between one client and a server, as a bad link: every datagram either
// way goes through it, and a plan decides for each whether it is lost, comes twice or comes late
// (and so after the ones behind it). The client sends to port(); the server sees the relay.
class UdpProxy final {
public:
    enum class Direction { ToServer, ToClient };
    struct Fate {
        bool lost = false;
        bool twice = false;
        int lateMs = 0;
    };
    // Asked for each datagram with its number in its direction, from 0. On the relay's thread.
    using Plan = std::function<Fate(Direction, std::uint64_t)>;

    struct Counts {
        std::atomic<std::uint64_t> passed{0}, lost{0}, twice{0}, late{0};
    };

    explicit UdpProxy(std::uint16_t serverPort, Plan plan = {}) : plan_(std::move(plan)) {
        front_ = Bind(0);
        back_ = Bind(0);
        sockaddr_in server = Loopback(serverPort);
        connect(back_, reinterpret_cast<sockaddr*>(&server), sizeof server);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(front_, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = ntohs(bound.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~UdpProxy() {
        stop_ = true;
        thread_.join();
        close(front_);
        close(back_);
    }
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    std::uint16_t port() const { return port_; }
    void SetPlan(Plan plan) {
        std::lock_guard lock(mutex_);
        plan_ = std::move(plan);
    }
    // While cut, everything either way is lost (a partition); the plan is not asked.
    void SetCut(bool cut) { cut_ = cut; }
    const Counts& counts(Direction d) const { return counts_[d == Direction::ToServer ? 0 : 1]; }

    // Loses every datagram of `direction` whose number is in [from, to).
    static Plan Losing(Direction direction, std::uint64_t from, std::uint64_t to) {
        return [=](Direction d, std::uint64_t n) {
            return Fate{d == direction && n >= from && n < to, false, 0};
        };
    }
    // Loses a share of the datagrams either way, drawn from `seed`.
    static Plan LosingAtRandom(double share, std::uint32_t seed) {
        auto random = std::make_shared<std::mt19937>(seed);
        return [=](Direction, std::uint64_t) {
            return Fate{std::uniform_real_distribution<double>(0, 1)(*random) < share, false, 0};
        };
    }

private:
    struct Held {
        std::chrono::steady_clock::time_point at;
        Direction direction;
        std::vector<std::uint8_t> bytes;
    };

    static sockaddr_in Loopback(std::uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    static int Bind(std::uint16_t port) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = Loopback(port);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return s;
    }

    void Send(Direction direction, const std::vector<std::uint8_t>& bytes) {
        if (direction == Direction::ToServer) {
            send(back_, bytes.data(), bytes.size(), 0);
        } else if (hasClient_) {
            sendto(front_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&client_),
                   sizeof client_);
        }
    }

    void Take(Direction direction, std::vector<std::uint8_t> bytes) {
        Counts& counts = counts_[direction == Direction::ToServer ? 0 : 1];
        std::uint64_t& number = numbers_[direction == Direction::ToServer ? 0 : 1];
        Fate fate;
        if (cut_) {
            fate.lost = true;
        } else {
            std::lock_guard lock(mutex_);
            if (plan_) fate = plan_(direction, number);
        }
        ++number;
        if (fate.lost) {
            ++counts.lost;
            return;
        }
        if (fate.twice) ++counts.twice;
        if (fate.lateMs > 0) {
            ++counts.late;
            const auto at =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(fate.lateMs);
            held_.push_back({at, direction, bytes});
            if (fate.twice) held_.push_back({at, direction, std::move(bytes)});
            return;
        }
        ++counts.passed;
        Send(direction, bytes);
        if (fate.twice) Send(direction, bytes);
    }

    void Run() {
        std::vector<std::uint8_t> buffer(65536);
        while (!stop_) {
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            poll(fds, 2, 1);
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t n = recvfrom(front_, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &length);
                if (n >= 0) {
                    client_ = from;
                    hasClient_ = true;
                    Take(Direction::ToServer, {buffer.begin(), buffer.begin() + n});
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = recv(back_, buffer.data(), buffer.size(), 0);
                if (n >= 0) Take(Direction::ToClient, {buffer.begin(), buffer.begin() + n});
            }
            const auto now = std::chrono::steady_clock::now();
            // Held datagrams go in the order of their time, after those that passed meanwhile.
            std::stable_sort(held_.begin(), held_.end(),
                             [](const Held& a, const Held& b) { return a.at < b.at; });
            while (!held_.empty() && held_.front().at <= now) {
                Send(held_.front().direction, held_.front().bytes);
                held_.erase(held_.begin());
            }
        }
    }

    int front_ = -1;  // where the client sends
    int back_ = -1;   // towards the server
    std::uint16_t port_ = 0;
    sockaddr_in client_{};
    bool hasClient_ = false;
    std::mutex mutex_;
    Plan plan_;
    std::atomic<bool> cut_{false};
    std::atomic<bool> stop_{false};
    Counts counts_[2];
    std::uint64_t numbers_[2] = {0, 0};
    std::vector<Held> held_;
    std::thread thread_;
};

}  // namespace netlayer::testing
