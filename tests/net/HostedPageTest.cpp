// A host serves the page and its WebSocket link while its room is open, on the port it names,
// and serves nothing once the room closes. The page's server itself is tested in
// tests/netlayer/WebSocketTransportTest.cpp; here it is the host that opens and closes it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "NetMatchFixture.h"
#include "support/TempFolder.h"

namespace {

// Asks 127.0.0.1:`port` for the page while `device` runs its frames (the host answers from
// them), and answers what came back: "" when nothing listens or nothing came.
std::string FetchPage(net_test::Device& device, std::uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fcntl(s, F_SETFL, O_NONBLOCK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
        errno == EINPROGRESS) {
        const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        bool sent = false;
        for (int frame = 0; frame < 300 && answer.find("</p>") == std::string::npos; ++frame) {
            device.engine().Step();
            if (!sent) sent = send(s, request.data(), request.size(), MSG_NOSIGNAL) > 0;
            char buffer[4096];
            const ssize_t got = recv(s, buffer, sizeof buffer, 0);
            if (got > 0) answer.append(buffer, std::size_t(got));
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) break;
            usleep(1000);
        }
    }
    close(s);
    return answer;
}

TEST(HostedPage, TheHostServesThePageWhileItsRoomIsOpenAndNothingOnceItCloses) {
    test_support::TempFolder site("hosted-page");
    std::ofstream(site.path() / "index.html") << "<!doctype html><p>Tessilo</p>";
    netlayer::MemoryNetwork network;
    net_test::Device host(network, 4000, {});
    GameNetworkControl::Settings settings = host.control->settings();
    settings.webPort = netlayer::testing::FreeLoopbackPort();
    settings.webSite = site.path();
    host.control->SetSettings(settings);
    EXPECT_EQ(FetchPage(host, settings.webPort), "");

    host.control->CreateBattle(2);
    host.engine().Step();
    EXPECT_EQ(host.control->servingWebPort, settings.webPort);
    const std::string page = FetchPage(host, settings.webPort);
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_NE(page.find("<p>Tessilo</p>"), std::string::npos) << page;

    host.control->StopCreateBattle();
    for (int frame = 0; frame < 30; ++frame)
        host.engine().Step();
    EXPECT_FALSE(host.control->isNetworkActive());
    EXPECT_EQ(host.control->servingWebPort, 0);
    EXPECT_EQ(FetchPage(host, settings.webPort), "");
}

}  // namespace
