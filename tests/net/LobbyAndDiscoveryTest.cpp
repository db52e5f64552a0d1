// Finding battles by their announcements, the lobby manager's room, and the game room record.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/GameRoomData.h"
#include "net/NetMatchFixture.h"
#include "net/NetworkMenuHooks.h"

namespace net_test {
namespace {

// The game room's labels as the network menus would keep them.
class FakeMenus final : public NetworkMenuHooks {
public:
    explicit FakeMenus(engine::Engine& e) : engine_(e) {}
    void CreateGameroomSpace(int number) override {
        // Labels are made once. A count of 0 makes none and leaves the way open for a later call
        // with the real size, while any call after that finds the list filled and returns.
        if (number == 0 || !labels.empty()) return;
        for (int i = 0; i < number; ++i) {
            engine::Node& label = engine_.CreateNode("Label");
            label.text.emplace();
            label.text->text = "template";
            // Each label goes into two lists: labels keeps them all in the order they were made,
            // for Text to read by position, and free holds those not handed out at present.
            labels.emplace_back(&label);
            free.push_back(&label);
        }
    }
    engine::Node* RequestGameroomPlayerLabel() override {
        if (free.empty()) return nullptr;
        engine::Node* label = free.front();
        free.erase(free.begin());
        return label;
    }
    // Returned labels go to the end and keep their old text, and nothing checks whether the label
    // was handed out. That is enough for these tests, but simpler than the real menu.
    void RemoveGameroomPlayerLabel(engine::Node* label) override { free.push_back(label); }
    void ClientLostConnectionInGameroom() override { ++lost; }
    void GameroomFullClientCannotJoin() override { ++full; }

    std::string Text(std::size_t i) const {
        engine::Node* label = i < labels.size() ? labels[i].get() : nullptr;
        return label && label->text ? label->text->text : "<none>";
    }
    std::vector<engine::Ref<engine::Node>> labels;
    std::vector<engine::Node*> free;
    int lost = 0;
    int full = 0;

private:
    engine::Engine& engine_;
};

// Steps with a pause for the loopback socket now and then, so that a real datagram has been
// handed over before the listener reads.
void StepWithSockets(NetMatch& match, int frames) {
    // Engine time advances with the frames alone, and the pause adds only 300 microseconds of real
    // time to each. Ninety frames are three seconds for the game but add about 27 milliseconds of
    // waiting.
    for (int i = 0; i < frames; ++i) {
        match.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

TEST(Discovery, OneHostAnnouncingEveryHalfSecondIsListedOnceByItsNameAndAddress) {
    DeviceOptions host;
    host.modelName = "Pixel 9";
    NetMatch match(host);
    // Both devices get the same unused port, so that they hear each other and not another test or
    // program using the usual one.
    const std::uint16_t port = netlayer::testing::FreeLoopbackPort();
    for (Device* d : {&match.host, &match.joiner}) {
        NetworkAddressControl::Settings s = d->control->addressControl->settings();
        s.port = port;
        d->control->addressControl->SetSettings(s);
    }
    std::vector<std::pair<std::string, std::string>> listed;
    match.joiner.control->addBattleDetail = [&](const std::string& a, const std::string& n) {
        listed.emplace_back(a, n);
    };
    ASSERT_TRUE(match.joiner.control->isNetworkPortAvailable());
    match.joiner.control->FindBattle();
    int heard = 0;
    // Wrapped only after FindBattle, so that the handler in place by then is kept. The wrapper
    // counts what arrives from the socket and passes it on, which separates announcements heard
    // from battles listed.
    auto bound = match.joiner.control->addressControl->foundBattleDetail;
    match.joiner.control->addressControl->foundBattleDetail = [&](const std::string& a,
                                                                  const std::string& n) {
        ++heard;
        bound(a, n);
    };
    ASSERT_TRUE(match.host.control->isNetworkPortAvailable());
    match.host.control->addressControl->BroadcastAddress();
    // Three seconds: six announcements.
    StepWithSockets(match, 90);
    // Six announcements are sent, but real datagrams may arrive late, so three are enough. More
    // than one is needed: a single announcement would be listed once even if repeats were not
    // filtered out.
    EXPECT_GE(heard, 3) << match.joiner.log();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], (std::pair<std::string, std::string>{"127.0.0.1", "Pixel 9"}));
    EXPECT_EQ(match.joiner.control->foundBattleAddress->size(), 1u);

    // A tap joins the announced address, once the search has stopped.
    match.joiner.control->StopFindingBattle();
    EXPECT_FALSE(match.joiner.control->addressControl->isRunning());
    match.joiner.control->JoinBattle(listed[0].first);
    EXPECT_EQ(match.joiner.control->serverAddress, "127.0.0.1");
    EXPECT_FALSE(match.joiner.control->CanJoinNewBattle());
    match.host.control->addressControl->StopNetwork();
}

TEST(Discovery, AtMostFiveBattlesAreListedAndASecondSearchStartsEmpty) {
    NetMatch match;
    GameNetworkControl& control = *match.joiner.control;
    std::vector<std::string> listed;
    control.addBattleDetail = [&](const std::string& a, const std::string&) {
        listed.push_back(a);
    };
    // Without a running search there is no set of addresses to add to, so the announcement is
    // dropped.
    control.FoundBattleDetail("127.0.0.9", "before any search");
    EXPECT_TRUE(listed.empty());

    // The second pass uses the same addresses again. They are listed only if the first search's
    // set was thrown away and not merely hidden.
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        listed.clear();
        control.FindBattle();
        ASSERT_TRUE(control.foundBattleAddress.has_value());
        EXPECT_TRUE(control.foundBattleAddress->empty());
        // Three rounds of six hosts make 18 announcements, of which five are listed: the sixth
        // host comes too late in the first round, and the rest are repeats.
        for (int round = 0; round < 3; ++round) {
            for (int host = 1; host <= 6; ++host)
                control.FoundBattleDetail("127.0.1." + std::to_string(host),
                                          "Host " + std::to_string(host));
        }
        EXPECT_EQ(listed, (std::vector<std::string>{"127.0.1.1", "127.0.1.2", "127.0.1.3",
                                                    "127.0.1.4", "127.0.1.5"}));
        EXPECT_EQ(control.foundBattleAddress->size(), 5u);
        // The sixth address is not remembered either, so the set stays the same size as the list
        // on the screen.
        EXPECT_FALSE(control.foundBattleAddress->contains("127.0.1.6"));
        control.StopFindingBattle();
        EXPECT_FALSE(control.foundBattleAddress.has_value());
        control.FoundBattleDetail("127.0.1.7", "after the search");
        EXPECT_EQ(listed.size(), 5u);
    }
}

TEST(Discovery, TheBroadcastSettingsComeFromTheEnvironment) {
    setenv("TESSILO_BROADCAST_ADDRESS", "127.255.255.255", 1);
    setenv("TESSILO_BROADCAST_KEY", "0x1234", 1);
    const NetworkAddressControl::Settings s = NetworkAddressControl::SettingsFromEnvironment();
    EXPECT_EQ(s.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(s.key, 0x1234u);
    setenv("TESSILO_BROADCAST_KEY", "not a number", 1);
    EXPECT_EQ(NetworkAddressControl::SettingsFromEnvironment().key,
              NetworkAddressControl::broadcastKey);
    unsetenv("TESSILO_BROADCAST_ADDRESS");
    unsetenv("TESSILO_BROADCAST_KEY");
    EXPECT_EQ(NetworkAddressControl::SettingsFromEnvironment().broadcastAddress,
              netlayer::BroadcastDiscovery::kLanBroadcastAddress)
        << "the real LAN broadcast unless told otherwise";
    // The tests after this one in the same process stay on loopback.
    setenv("TESSILO_BROADCAST_ADDRESS", "127.0.0.1", 1);
}

TEST(Lobby, TheRoomShowsEachPlayersNameAndBothAreNumberedInLoadOrder) {
    NetMatch match;
    FakeMenus hostMenus(match.host.engine()), joinerMenus(match.joiner.engine());
    // The hooks are set before a battle is created or joined, because the records ask them for
    // labels as soon as they appear.
    match.host.control->menus = &hostMenus;
    match.joiner.control->menus = &joinerMenus;
    match.host.control->CreateBattle(2);
    EXPECT_TRUE(match.host.control->addressControl->isAnnouncing());
    ASSERT_TRUE(match.StepUntil([&] { return hostMenus.Text(0) == "Device"; }));
    match.joiner.control->JoinBattle("127.0.0.1");
    // Label 0 shows the host's name on the joiner's device as well, so labels follow the order of
    // the records and not which player is the local one.
    ASSERT_TRUE(match.StepUntil([&] { return joinerMenus.Text(0) == "Device"; }))
        << "the host's record arrives with its name";
    ASSERT_TRUE(match.StepUntil([&] { return joinerMenus.Text(1) == "Joiner"; }))
        << "the joiner's own name, once the server has it";
    ASSERT_TRUE(match.StepUntil([&] { return hostMenus.Text(1) == "Joiner"; }));
    // Both ready: the announcement stops, then the play scene follows.
    ASSERT_TRUE(
        match.StepUntil([&] { return !match.host.control->addressControl->isAnnouncing(); }));
    // StepUntil stops at the first frame in which the announcement has ended, so this catches the
    // short gap before the play scene is loaded.
    EXPECT_FALSE(match.host.inPlayScene());
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.match() && match.joiner.match() &&
               match.host.match()->playersRoom().size() == 2 &&
               match.joiner.match()->playersRoom().size() == 2;
    }));
    EXPECT_EQ(match.host.localPlayer()->playerIndex(), 0);
    EXPECT_EQ(match.joiner.localPlayer()->playerIndex(), 1);
    EXPECT_EQ(match.joiner.otherPlayer()->playerName(), "Device");
    EXPECT_EQ(match.host.otherPlayer()->playerName(), "Joiner");
    EXPECT_EQ(match.host.otherPlayer()->numberOfPlayer(), 2);
}

TEST(Lobby, ClosingTheRoomStopsTheAnnouncementAtOnceAndTheHostSoonAfter) {
    NetMatch match;
    match.host.control->CreateBattle(2);
    match.Step(3);
    ASSERT_TRUE(match.host.control->isNetworkActive());
    match.host.control->StopCreateBattle();
    EXPECT_FALSE(match.host.control->addressControl->isRunning());
    // Closing happens in two stages. The announcement ends within the call, while the host itself
    // keeps running for another 0.05 s, which at 30 frames a second is over within the three
    // frames stepped below.
    EXPECT_TRUE(match.host.control->isNetworkActive());
    match.Step(3);  // 0.05 s
    EXPECT_FALSE(match.host.control->isNetworkActive());
    EXPECT_TRUE(match.host.control->CanJoinNewBattle());
}

TEST(Lobby, AThirdDeviceIsToldTheRoomIsFull) {
    NetMatch match;
    Device third(match.network, match.port, NetMatch::Joiner());
    FakeMenus menus(third.engine());
    third.control->menus = &menus;
    match.host.control->CreateBattle(2);
    match.Step(2);
    match.joiner.control->JoinBattle("127.0.0.1");
    match.Step(5);
    third.control->JoinBattle("127.0.0.1");
    // The match steps only its own two devices, so the third one's engine has to be stepped
    // alongside it.
    for (int i = 0; i < 20; ++i) {
        match.Step();
        third.engine().Step();
    }
    EXPECT_EQ(menus.full, 1);
    // The refused device's connection ends as well, so the two hooks could easily both fire; just
    // the one for the full room may.
    EXPECT_EQ(menus.lost, 0) << "a refusal is not a lost connection";
    EXPECT_TRUE(match.joiner.control->manager().client()->isConnected());
}

TEST(Lobby, ALostServerMarksTheJoinerDisconnected) {
    NetMatch match;
    FakeMenus menus(match.joiner.engine());
    match.joiner.control->menus = &menus;
    ASSERT_TRUE(match.Connect());
    match.host.control->GameDisconnected();
    match.Step(5);
    EXPECT_TRUE(match.joiner.control->isDisconnected);
    EXPECT_EQ(menus.lost, 1);
    // The loss message appears on the other player's board, since from the joiner's side it is the
    // host that has left.
    EXPECT_TRUE(match.joiner.otherBoard()->lossMessage->activeSelf());
}

TEST(GameRoomDataState, FullStateAndUpdatesFollowTheLayoutAndAMalformedOneTakesNothing) {
    engine::Engine e;
    GameRoomData& record = GameRoomData::Create(e);
    record.SetNumberOfPlayer(2);
    netlayer::NetWriter full;
    ASSERT_TRUE(record.OnSerialize(full, true));
    // Slot 0, not ready, empty name, room size 2.
    EXPECT_EQ(std::vector<std::uint8_t>(full.bytes().begin(), full.bytes().end()),
              (std::vector<std::uint8_t>{0, 0, 0, 2}));
    // With the changes marked as sent, an update has nothing to report. OnSerialize returns false
    // but still writes three bytes: the slot, the ready flag and an empty mask of changed fields.
    record.ClearAllDirtyBits();
    netlayer::NetWriter none;
    EXPECT_FALSE(record.OnSerialize(none, false));
    EXPECT_EQ(std::vector<std::uint8_t>(none.bytes().begin(), none.bytes().end()),
              (std::vector<std::uint8_t>{0, 0, 0}));

    // A copy: a name from the full state is stored; one from an update reaches the label.
    GameRoomData& copy = GameRoomData::Create(e);
    // A full state holds slot 0, not ready, a name of length 3 and the room size 2, with no mask,
    // because it contains each field.
    const std::vector<std::uint8_t> state{0, 0, 3, 'A', 'b', 'c', 2};
    netlayer::NetReader r1(state);
    copy.OnDeserialize(r1, true);
    EXPECT_TRUE(r1.AtEndWithoutFailure());
    EXPECT_EQ(copy.playerName(), "Abc");
    EXPECT_EQ(copy.numberOfPlayer(), 2);
    // An update holds slot 1 and ready, then a mask of 1 for the name alone, then the length 2 and
    // its letters. The room size is left out and keeps its value.
    const std::vector<std::uint8_t> update{1, 1, 1, 2, 'X', 'y'};
    netlayer::NetReader r2(update);
    copy.OnDeserialize(r2, false);
    EXPECT_TRUE(r2.AtEndWithoutFailure());
    EXPECT_EQ(copy.playerName(), "Xy");
    EXPECT_TRUE(copy.readyToBegin());
    // A room size no game has, or a name cut short, is malformed.
    for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{0, 0, 0, 0x80, 0x08},
                                                 std::vector<std::uint8_t>{0, 0, 5, 'a'}}) {
        // The second case announces a name of five bytes and brings only one. The reader remembers
        // the failure, so one question at the end is enough to find it.
        netlayer::NetReader r(bad);
        copy.OnDeserialize(r, true);
        EXPECT_FALSE(r.AtEndWithoutFailure());
    }
    EXPECT_EQ(copy.numberOfPlayer(), 2);
    // ...and takes nothing of what came before the fault: not the slot, not the ready flag
    // (whose change would have told the room that the player is no longer ready).
    const std::vector<std::uint8_t> badUpdate{3, 0, 2, 0x80, 0x08};
    netlayer::NetReader r3(badUpdate);
    copy.OnDeserialize(r3, false);
    EXPECT_FALSE(r3.AtEndWithoutFailure());
    // The broken update carried slot 3 and not ready, both readable before the fault. Slot 1 and
    // ready are still in place, so the fields are stored only after the whole message has been
    // read.
    EXPECT_EQ(copy.slot(), 1);
    EXPECT_TRUE(copy.readyToBegin());
    EXPECT_EQ(copy.playerName(), "Xy");
}

}  // namespace
}  // namespace net_test

namespace net_test {
namespace {

TEST(Discovery, ALongOrBrokenModelNameIsCutToWholeCharactersThatFit) {
    engine::Engine e;
    NetworkAddressControl& control = NetworkAddressControl::share(e);
    NetworkAddressControl::Settings s = control.settings();
    struct Case {
        std::string name, expected;
    };
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    std::string longName;
    for (int i = 0; i < 90; ++i)
        longName += euro;  // 270 bytes
    std::string cut;
    for (int i = 0; i < 85; ++i)
        cut += euro;  // 255 bytes: the 86th would not fit
    // The byte 0xFF cannot occur in UTF-8, so the name ends before it and the valid "cd" behind it
    // is dropped too. That literal is written in two pieces because c and d are hexadecimal digits
    // and would otherwise be taken into the escape.
    for (const Case& c : {Case{"Pixel 9", "Pixel 9"}, Case{longName, cut},
                          Case{"ab\xFF"
                               "cd",
                               "ab"}}) {
        // The lambda holds its own copy of the name, because the settings keep the function beyond
        // this turn of the loop.
        s.deviceModelName = [n = c.name] { return n; };
        control.SetSettings(s);
        EXPECT_EQ(control.payload(), c.expected);
    }
}

TEST(Lobby, GoingToTheBackgroundEndsARunningNetworkGame) {
    NetMatch match;
    ASSERT_TRUE(match.Connect());
    match.joiner.control->ApplicationSentToBackground();
    match.Step(2);
    EXPECT_TRUE(match.joiner.control->isDisconnected);
    EXPECT_FALSE(match.joiner.control->isNetworkActive());
    // The host is not told directly. It notices that the joiner's connection has ended, and the
    // player is then removed from its match.
    ASSERT_TRUE(match.StepUntil([&] { return match.host.match()->playersRoom().size() == 1; }));
    // Idle, nothing to end.
    match.joiner.control->isDisconnected = false;
    // The flag was cleared by hand just above. With no network game running, going to the
    // background must leave it that way, or a player would be told of a lost connection that never
    // existed.
    match.joiner.control->ApplicationSentToBackground();
    EXPECT_FALSE(match.joiner.control->isDisconnected);
}

TEST(Lobby, ASecondBattleAfterTheFirstStartsAfresh) {
    NetMatch match;
    ASSERT_TRUE(match.Start());
    // Both devices have to end their network and return to the lobby scene themselves, since
    // neither brings the other back. The steps that follow let the old records disappear before
    // the next start.
    for (Device* d : {&match.host, &match.joiner}) {
        d->control->GameDisconnected();
        d->engine().LoadScene(kLobbyScene);
    }
    match.Step(3);
    ASSERT_FALSE(match.host.inPlayScene());
    EXPECT_EQ(match.host.engine().Find("GameRoomData"), nullptr) << "the old records are gone";
    EXPECT_EQ(match.joiner.engine().Find("GameRoomData"), nullptr);
    ASSERT_TRUE(match.Start());
    // Numbered from 0 again, in the order the play scenes loaded this time.
    EXPECT_EQ(match.host.localPlayer()->playerIndex() + match.joiner.localPlayer()->playerIndex(),
              1);
    // Together with the sum of 1, this leaves only the indices 0 and 1, one for each player. Which
    // device gets which is left open, as either may load its play scene first.
    EXPECT_NE(match.host.localPlayer()->playerIndex(), match.joiner.localPlayer()->playerIndex());
    const int x = match.joiner.mainBoard()->activeBlock()->currentX();
    match.joiner.action()->MoveRight();
    // A move made on the joiner has to reach the host's copy of its board within a few frames,
    // which shows that the second match is connected and not just displayed.
    ASSERT_TRUE(match.StepUntil(
        [&] { return match.host.otherBoard()->activeBlock()->currentX() == x + 1; }, 10));
}

}  // namespace
}  // namespace net_test
