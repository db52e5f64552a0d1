// Two devices in one process (as the network tests run them) keep their own start-up choices.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "net/LoopbackDiscovery.h"
#include "net/NetworkAddressControl.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/NetworkLobbyScene.h"

namespace {

TEST(PerEngineSettings, DiscoveryTheLobbyRequestAndTheAutoplayLevelBelongToOneEngine) {
    engine::Engine host, joiner;
    NetworkAddressControl::defaultSettings(host).port = 40001;
    network_lobby::PendingRequest(host).entry = network_lobby::Entry::Create;
    network_battle::AutoplayLevel(host) = 5;

    EXPECT_EQ(NetworkAddressControl::defaultSettings(joiner).port,
              NetworkAddressControl::broadcastPort);
    EXPECT_EQ(NetworkAddressControl::defaultSettings(joiner).broadcastAddress, "127.0.0.1")
        << "from the environment the tests set";
    EXPECT_EQ(network_lobby::PendingRequest(joiner).entry, network_lobby::Entry::None);
    EXPECT_EQ(network_battle::AutoplayLevel(joiner), std::nullopt);

    // The discovery object takes its engine's settings when it is made.
    EXPECT_EQ(NetworkAddressControl::share(host).settings().port, 40001);
    EXPECT_EQ(NetworkAddressControl::share(joiner).settings().port,
              NetworkAddressControl::broadcastPort);
}

}  // namespace
