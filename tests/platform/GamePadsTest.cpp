// The game pads through SDL's controller path, without a window: SDL's virtual pads are plugged
// in and out, and their events go to the pads as the window's event loop hands them over.
#include "platform/sdl/GamePads.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/KeyNames.h"
#include "engine/support/ScopedEnvironment.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/VirtualPad.h"

namespace {

using engine::GamePadInput;
using engine::Key;
using platform::GamePads;
using platform::VirtualPad;

// The pads with their queue. Pump() hands SDL's events over as the window's loop does.
class PadEvents {
public:
    // The mapping files are handed over at construction, so a test that needs one has to write it
    // first.
    explicit PadEvents(const std::vector<std::filesystem::path>& mappings = {})
        : pads_(std::make_unique<GamePads>(mappings, diagnostics_)) {}

    // One call is one frame: it drains SDL's events, feeds them to the pads and latches the queue
    // into frame_. The reference returned is the same each time, so a test that keeps it sees the
    // newest frame after every later call.
    const engine::InputState& Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            pads_->Apply(event, queue_);
        queue_.Latch(frame_);
        return frame_;
    }
    GamePads& pads() { return *pads_; }
    engine::InputQueue& queue() { return queue_; }
    std::string diagnostics() const { return diagnostics_.str(); }

private:
    // Held before the pads are made and released after they are gone, as members are destroyed in
    // reverse order.
    std::shared_ptr<platform::SdlContext> context_ = platform::SdlContext::Acquire();
    std::ostringstream diagnostics_;
    std::unique_ptr<GamePads> pads_;
    engine::InputQueue queue_;
    engine::InputState frame_;
};

TEST(GamePads, APadPluggedInBeforeStartsPlayingAndOnePluggedInLaterWaitsForItsTurn) {
    // Owned by pointer so that the test can unplug it at a chosen moment with reset().
    auto first = std::make_unique<VirtualPad>("Tessilo pad before");
    PadEvents events;
    EXPECT_TRUE(events.Pump().padPresent);
    EXPECT_EQ(events.pads().playing(), first->instanceId());

    VirtualPad second("Tessilo pad during");
    events.Pump();
    EXPECT_EQ(events.pads().playing(), first->instanceId());
    first->Press(Key::PadA);
    second.Press(Key::PadB);
    const engine::InputState& frame = events.Pump();
    // Both pads were pressed before the same Pump, so the absence of PadB shows which one is
    // heard.
    EXPECT_EQ(frame.keysDown, std::vector<Key>{Key::PadA}) << "the second pad is not heard";
    // Press puts the button down and lets it go again, and both edges fall within this one frame.
    EXPECT_TRUE(frame.GetKeyUp(Key::PadA));

    // The first pad is unplugged with its D-pad held: the second plays on, nothing held.
    first->SetButton(Key::PadLeft, true);
    EXPECT_TRUE(events.Pump().GetKey(Key::PadLeft));
    first.reset();
    events.Pump();
    // frame is the reference taken earlier and now shows the Pump just above.
    EXPECT_TRUE(frame.padRemoved);
    EXPECT_TRUE(frame.padPresent);
    EXPECT_FALSE(frame.GetKey(Key::PadLeft));
    EXPECT_EQ(events.pads().playing(), second.instanceId());
    second.Press(Key::PadB);
    EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{Key::PadB});
    // The removal is reported for one frame only.
    EXPECT_FALSE(frame.padRemoved);
    EXPECT_EQ(events.diagnostics(), "");
}

TEST(GamePads, TheLastPadUnpluggedLeavesNoPadAndANewOnePlaysAtOnce) {
    PadEvents events;
    EXPECT_FALSE(events.Pump().padPresent);
    auto pad = std::make_unique<VirtualPad>("Tessilo pad one");
    EXPECT_TRUE(events.Pump().padPresent);
    pad.reset();
    const engine::InputState& frame = events.Pump();
    EXPECT_TRUE(frame.padRemoved);
    EXPECT_FALSE(frame.padPresent);
    // No pad is an empty optional rather than some special number.
    EXPECT_EQ(events.pads().playing(), std::nullopt);
    VirtualPad again("Tessilo pad two");
    EXPECT_TRUE(events.Pump().padPresent);
    EXPECT_EQ(events.pads().playing(), again.instanceId());
}

TEST(GamePads, ButtonsAndTheDPadAreHeldKeysOfTheirOwn) {
    PadEvents events;
    VirtualPad pad("Tessilo pad buttons");
    events.Pump();
    for (Key key :
         {Key::PadA, Key::PadB, Key::PadX, Key::PadY, Key::PadLeftShoulder, Key::PadRightShoulder,
          Key::PadStart, Key::PadBack, Key::PadUp, Key::PadDown, Key::PadLeft, Key::PadRight}) {
        SCOPED_TRACE(engine::KeyNames::Name(key));
        ASSERT_TRUE(pad.SetButton(key, true));
        // The whole list is compared, so a button that also set off a second key would fail.
        EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{key});
        // This Pump brings no new event, so the key is held by the kept state alone.
        EXPECT_TRUE(events.Pump().GetKey(key)) << "held across frames";
        pad.SetButton(key, false);
        EXPECT_TRUE(events.Pump().GetKeyUp(key));
    }
    // The virtual pad refuses a key it has no button for and says so by returning false.
    EXPECT_FALSE(pad.SetButton(Key::Space, true)) << "no pad button";
}

TEST(GamePads, TheLeftStickHeldSidewaysIsAHeldKeyUntilItIsBackInTheDeadZone) {
    PadEvents events;
    VirtualPad pad("Tessilo pad stick");
    events.Pump();
    pad.SetAxis(GamePadInput::Axis::LeftX, 32767);
    EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{Key::PadRight});
    // Far back from full tilt but still outside the dead zone, so the key has to stay down.
    pad.SetAxis(GamePadInput::Axis::LeftX, GamePadInput::stickDeadZone + 1000);
    const engine::InputState& frame = events.Pump();
    EXPECT_TRUE(frame.GetKey(Key::PadRight));
    EXPECT_FALSE(frame.GetKeyUp(Key::PadRight));
    pad.SetAxis(GamePadInput::Axis::LeftX, 0);
    EXPECT_TRUE(events.Pump().GetKeyUp(Key::PadRight));
    // SDL's stick axes count y downward, so the lowest value means up.
    pad.SetAxis(GamePadInput::Axis::LeftY, -32768);
    EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{Key::PadUp});
    pad.SetAxis(GamePadInput::Axis::RightX, 32767);
    // PadUp is still held at this point, but keysDown lists only keys that went down in this
    // frame.
    EXPECT_TRUE(events.Pump().keysDown.empty()) << "the right stick does not play";
}

TEST(GamePads, AHandMadeEventOfAPadThatIsNotPlayingOrOfNoPadIsLeftAlone) {
    PadEvents events;
    VirtualPad pad("Tessilo pad hand-made");
    events.Pump();
    // Read only after a Pump has opened the pad; before that the optional could be empty.
    const int playing = *events.pads().playing();
    // Builds the event by hand, with all other fields zeroed, for an instance id and a button of
    // the test's choosing.
    auto button = [](int which, int button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = Uint8(button);
        return e;
    };
    // The return value says whether an event is of the pads' kind, not whether it did anything.
    // This press counts; the ones below, from an id that is not playing and from the guide button,
    // are taken and dropped.
    EXPECT_TRUE(
        events.pads().Apply(button(playing, SDL_CONTROLLER_BUTTON_START, true), events.queue()));
    EXPECT_TRUE(
        events.pads().Apply(button(playing + 50, SDL_CONTROLLER_BUTTON_A, true), events.queue()));
    EXPECT_TRUE(
        events.pads().Apply(button(playing, SDL_CONTROLLER_BUTTON_GUIDE, true), events.queue()));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = playing + 50;  // never opened
    EXPECT_TRUE(events.pads().Apply(removed, events.queue()));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    // False lets the caller pass the event on to whatever handles the keyboard.
    EXPECT_FALSE(events.pads().Apply(key, events.queue())) << "the keyboard's, not the pads'";
    const engine::InputState& frame = events.Pump();
    // Everything applied by hand went into the same queue, and only the start button came through.
    EXPECT_EQ(frame.keysDown, std::vector<Key>{Key::PadStart});
    EXPECT_FALSE(frame.padRemoved);
    EXPECT_EQ(events.pads().playing(), playing);
}

TEST(GamePads, TheMappingsOfAFileDecideWhichButtonIsWhich) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tessilo-pad-mappings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Made before the file is written, because its GUID is what ties a mapping line to this kind
    // of pad.
    auto pad = std::make_unique<VirtualPad>("Tessilo pad mapped");
    const std::string guid = pad->guid();
    ASSERT_EQ(guid.size(), 32u);
    // A and B the other way round, the D-pad's left on the shoulder's button.
    const std::filesystem::path file = dir / "gamecontrollerdb.txt";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the pads read it. In the mapping a:b1 means that A is the pad's raw button 1.
    std::ofstream(file) << "# a test pad\n"
                        << guid
                        << ",Tessilo pad mapped,a:b1,b:b0,dpleft:b9,leftx:a0,lefty:a1,"
                           "platform:Linux,\n";
    // The first path does not exist; it must be passed over and the second still read.
    PadEvents events({dir / "missing.txt", file});
    events.Pump();
    // Plugged in before the pads started, and one of the same kind plugged in later.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(events.pads().playing(), pad->instanceId());
        // Raw button 0 is mapped by b:b0, so it arrives as PadB; the press of raw button 1 below
        // comes out as PadA.
        pad->Press(Key::PadA);  // the virtual pad's button 0
        EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{Key::PadB});
        pad->Press(Key::PadB);
        EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{Key::PadA});
        pad->Press(Key::PadLeftShoulder);  // button 9
        EXPECT_EQ(events.Pump().keysDown, std::vector<Key>{Key::PadLeft});
        // The old pad goes before the new one is made, so the next Pump sees a removal and then an
        // arrival. The new pad has the same name, and the second round expects the mapping to hold
        // for it too.
        pad.reset();
        pad = std::make_unique<VirtualPad>("Tessilo pad mapped");
        events.Pump();
    }
    EXPECT_EQ(events.diagnostics(), "") << "a file that is not there is no mistake";
    std::filesystem::remove_all(dir);
}

TEST(GamePads, TheMappingFilesAreTheDataFoldersAndThenThePlayersOwn) {
    const engine_test::ScopedEnvironment assets("TESSILO_ASSETS", "/data/tessilo");
    const engine_test::ScopedEnvironment config("XDG_CONFIG_HOME", "/config");
    // The order is part of the result: when mappings are added to SDL in turn, a later line for
    // the same GUID replaces an earlier one, so the player's own file belongs last.
    EXPECT_EQ(GamePads::MappingFiles(),
              (std::vector<std::filesystem::path>{"/data/tessilo/gamecontrollerdb.txt",
                                                  "/config/tessilo/gamecontrollerdb.txt"}));
}

}  // namespace
