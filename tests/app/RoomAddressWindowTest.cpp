// The game room of a program started as host, in the real window under Xvfb, while it serves
// the page: its screenshot holds a QR code that Debian's zbarimg reads back as the page's
// address, with modules large enough for a phone's camera, clear of the room's names and
// buttons.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameProgram.h"
#include "app/PngFile.h"
#include "app/support/GameProcess.h"
#include "app/support/NetworkProcess.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/GameNetworkControl.h"
#include "net/RoomAddressView.h"
#include "netlayer/LoopbackPort.h"
#include "platform/TestDisplay.h"
#include "scenes/ScreenFit.h"

namespace {

using screen_fit::Box;

constexpr const char* kRoom = "/UI Root/NetworkUI/GameRoom";

struct RoomShot {
    int exitCode = -1;
    std::string err;
    std::filesystem::path png;
    int width = 0, height = 0;         // the window's pixels, as the engine saw them
    std::string page;                  // the address the room showed
    int modules = 0;                   // the code's side
    std::map<std::string, Box> boxes;  // on the screen, from the nodes, bottom-left origin
};

// Where the room's parts show through the interface camera.
std::map<std::string, Box> RoomBoxes(engine::Engine& engine) {
    std::map<std::string, Box> boxes;
    engine::Node* cameraNode = engine.Find("/UICamera");
    engine::Node* room = engine.Find(kRoom);
    if (!cameraNode || !room) return boxes;
    const engine::Camera& camera = *cameraNode->GetComponent<engine::Camera>();
    for (const char* part : {"Title", "CloseButton", "PageAddress/Caption", "PageAddress/Code",
                             "PageAddress/Address"}) {
        if (engine::Node* node = room->Find(part))
            boxes[part] = screen_fit::ScreenBoxOf(*node, camera);
    }
    if (engine::Node* names = room->Find("PlayersName")) {
        for (std::size_t i = 0; i < names->childCount(); ++i)
            boxes["PlayerName " + std::to_string(i)] =
                screen_fit::ScreenBoxOf(*names->child(i), camera);
    }
    return boxes;
}

// The program as a player starts it to host a battle, kept to loopback, in a window of the
// given size; the page counts as served from the room's first frame on (the port the server
// would take, unless one already serves it).
RoomShot HostRoom(int width, int height, const std::string& name) {
    const app_test::Ports ports;
    const auto dir = app_test::TestFolder(name);
    RoomShot shot;
    shot.png = dir / "room.png";
    std::vector<std::string> lines;
    if (width != 720 || height != 960)
        lines.push_back("5 resize " + std::to_string(width) + " " + std::to_string(height));
    lines.push_back("70 screenshot " + shot.png.string());
    lines.push_back("71 quit");
    const auto script = app_test::WriteScript(dir, lines);
    setenv("TESSILO_RENDERER", "software", 1);
    setenv("TESSILO_NO_BROWSER", "1", 1);
    setenv("TESSILO_ASSETS", TESSILO_TEST_SOURCE_DIR "/assets", 0);
    std::vector<std::string> args = {"--host", "--script", script.string(), "--prefs",
                                     (dir / "prefs.db").string()};
    for (const std::string& a : ports.Arguments())
        args.push_back(a);
    const std::vector<std::string_view> views(args.begin(), args.end());
    const CommandLine line = CommandLine::Parse(views);
    std::ostringstream out, err;
    GameProgram program(line, out, err, {});
    if (program.Open() != -1) {
        shot.err = err.str();
        return shot;
    }
    engine::Engine& engine = *program.engine();
    const std::uint16_t webPort = netlayer::testing::FreeLoopbackPort();
    while (program.Frame()) {
        auto* lobby = engine.GetShared<GameNetworkControl>();
        if (!lobby) continue;
        // The loopback discovery address keeps the server to loopback; a run that was not kept
        // to it ends here and fails below.
        if (lobby->settings().bindAddress != "127.0.0.1") break;
        if (lobby->isHost && lobby->servingWebPort == 0) lobby->servingWebPort = webPort;
        engine::Node* room = engine.Find(kRoom);
        auto* view = room ? room->GetComponent<RoomAddressView>() : nullptr;
        if (!view || view->pageAddress().empty()) continue;
        shot.page = view->pageAddress();
        shot.modules = view->modules();
        shot.width = engine.screen().width;
        shot.height = engine.screen().height;
        shot.boxes = RoomBoxes(engine);
    }
    shot.exitCode = program.Close();
    shot.err += err.str();
    return shot;
}

std::optional<std::string> ZbarImg() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const auto file = std::filesystem::path(dir) / "zbarimg";
        if (std::filesystem::exists(file)) return file.string();
    }
    return std::nullopt;
}

// What zbarimg reads in the picture, one text a line.
std::string Decode(const std::string& zbarimg, const std::filesystem::path& png) {
    const std::string command = zbarimg + " --quiet --raw '" + png.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

bool DarkPixel(const engine::Image& image, int x, int y) {
    const std::uint32_t p = image.at(x, y);
    return int(p & 0xff) + int((p >> 8) & 0xff) + int((p >> 16) & 0xff) < 3 * 100;
}

class RoomAddressWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(RoomAddressWindow, TheHostsRoomShowsACodeThatReadsAsThePageAddressClearOfTheRoom) {
    REQUIRE_TEST_DISPLAY();
    const std::optional<std::string> zbarimg = ZbarImg();
    if (!zbarimg) GTEST_SKIP() << "zbarimg is not installed (Debian's zbar-tools; scripts/setup)";
    const auto [width, height] = GetParam();
    const RoomShot shot = HostRoom(
        width, height, "room-address-" + std::to_string(width) + "x" + std::to_string(height));
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    ASSERT_FALSE(shot.page.empty()) << "the room never showed the page's address\n" << shot.err;
    ASSERT_TRUE(shot.page.starts_with("http://127.0.0.1:")) << shot.page;

    // What a phone's camera reads from the window is the address, and nothing else.
    EXPECT_EQ(Decode(*zbarimg, shot.png), shot.page + "\n");

    // The code's modules, from the nodes and from the pixels: at least 4 pixels each.
    const Box code = shot.boxes.at("PageAddress/Code");
    ASSERT_GT(shot.modules, 0);
    const float modulePixels = code.width() / float(shot.modules);
    EXPECT_GE(modulePixels, 4.0f);
    const std::optional<engine::Image> image = ReadPng(shot.png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, width);
    // The top left finder's top row: its dark run is 7 modules wide.
    const int row = height - int(code.y1 - (4 + 0.5f) * modulePixels);
    int x = int(code.x0) + 1;
    while (x < image->width && !DarkPixel(*image, x, row))
        ++x;
    const int start = x;
    while (x < image->width && DarkPixel(*image, x, row))
        ++x;
    EXPECT_GE(float(x - start) / 7.0f, 4.0f) << "finder run of " << x - start << " pixels";
    EXPECT_NEAR(float(x - start), 7 * modulePixels, 2.0f);

    // Inside the window, and clear of the title, the names and the close button.
    const Box window{0, 0, float(width), float(height)};
    for (const auto& [name, box] : shot.boxes) {
        EXPECT_TRUE(window.Holds(box, 1)) << name;
    }
    int names = 0;
    for (const auto& [own, ownBox] : shot.boxes) {
        if (!own.starts_with("PageAddress/")) continue;
        for (const auto& [other, otherBox] : shot.boxes) {
            if (other.starts_with("PlayerName")) names += own == "PageAddress/Code";
            if (other == own) continue;
            EXPECT_FALSE(ownBox.Overlaps(otherBox)) << own << " covers " << other;
        }
    }
    EXPECT_EQ(names, 2);
    EXPECT_TRUE(shot.boxes.count("CloseButton"));
}

INSTANTIATE_TEST_SUITE_P(DesktopWindows, RoomAddressWindow,
                         ::testing::Values(std::pair{540, 720}, std::pair{720, 960}));

}  // namespace
