/*
 * Checks how DeviceConfig::Load treats good, incomplete, absent and malformed files. Each test
 * writes its text to a temporary file, loads it with a string stream for messages, and then
 * compares both the settings and the messages. Loading is all or nothing: a file that fails a
 * check gives plain defaults and one line of text. The last test follows such a failure through
 * the manager.
 */
#include "device/DeviceConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "DeviceTestSupport.h"

namespace {

using devicetest::TempFile;

// Counts line ends, so a message has to finish with a newline to be counted and one spread over
// two lines counts as two.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void ExpectDefaults(const DeviceConfig& c) {
    EXPECT_EQ(c.firstUnitId, "");
    EXPECT_EQ(c.secondUnitId, "");
    EXPECT_EQ(c.applicationKey, "");
    EXPECT_EQ(c.storePage, "");
    EXPECT_EQ(c.makerPage, "");
    EXPECT_EQ(c.socialPage, "");
    EXPECT_TRUE(c.otherGames.empty());
}

TEST(DeviceConfig, AFileReadsEverySetting) {
    TempFile file(devicetest::kTestConfig);
    std::ostringstream out;
    const DeviceConfig c = DeviceConfig::Load(file.path(), out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(c.firstUnitId, "unit-one");
    EXPECT_EQ(c.secondUnitId, "unit-two");
    EXPECT_EQ(c.applicationKey, "0a1b2c3d4");
    EXPECT_EQ(c.storePage, "https://store.test/details");
    EXPECT_EQ(c.makerPage, "https://store.test/maker");
    EXPECT_EQ(c.socialPage, "https://social.test/tessilo");
    ASSERT_EQ(c.otherGames.size(), 3u);
    EXPECT_EQ(c.otherGames[1], (DeviceConfig::OtherGame{"Alpha", "com.tarnwick.alpha"}));
}

TEST(DeviceConfig, AbsentSettingsStayEmptyWithoutAMessage) {
    // An unknown key is passed over whatever its kind, here a number. A known key of the wrong
    // kind makes the file malformed, as a later test shows.
    TempFile file(R"({"makerPage": "https://store.test/maker", "comment": 12})");
    std::ostringstream out;
    const DeviceConfig c = DeviceConfig::Load(file.path(), out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(c.makerPage, "https://store.test/maker");
    EXPECT_EQ(c.applicationKey, "");
}

TEST(DeviceConfig, AMissingFileGivesTheDefaultsAndOneMessage) {
    // This file is there for its folder, which surely exists; the name asked for next to it does
    // not.
    TempFile folder("{}");
    std::ostringstream out;
    const DeviceConfig c = DeviceConfig::Load(folder.path().parent_path() / "absent.json", out);
    ExpectDefaults(c);
    EXPECT_EQ(Lines(out.str()), 1) << out.str();
    EXPECT_NE(out.str().find("absent.json"), std::string::npos);
    // A folder where the file should be is unreadable too.
    std::ostringstream again;
    ExpectDefaults(DeviceConfig::Load(folder.path().parent_path(), again));
    EXPECT_EQ(Lines(again.str()), 1) << again.str();
}

TEST(DeviceConfig, AMalformedFileGivesTheDefaultsAndOneMessageWithoutItsValues) {
    // Each case holds the marker "c0ffee" somewhere the parser or the checks stop at.
    const char* cases[] = {
        R"({"firstUnitId": "unit-c0ffee", "applicationKey": "c0ffee123",)",       // cut short
        R"({"firstUnitId": "unit-c0ffee" "secondUnitId": "x"})",                  // no comma
        R"(["c0ffee"])",                                                          // not an object
        R"({"firstUnitId": "unit-c0ffee", "secondUnitId": 7})",                   // wrong kind
        R"({"firstUnitId": "unit-c0ffee", "applicationKey": "c0ffee12"})",        // 8 characters
        R"({"firstUnitId": "unit-c0ffee", "applicationKey": "c0ffee12g"})",       // not hexadecimal
        R"({"firstUnitId": "unit-c0ffee", "otherGames": {"a": "c0ffee"}})",       // not a list
        R"({"firstUnitId": "unit-c0ffee", "otherGames": [{"name": "c0ffee"}]})",  // no package
        R"({"firstUnitId": "unit-c0ffee", "otherGames": ["c0ffee"]})",
        "\xff\xfe{\"firstUnitId\": \"unit-c0ffee\"}",
        "",
    };
    // Most cases begin with a sound firstUnitId, which must be dropped as well when a later part
    // fails. The key cases sit at the edges of the check: c0ffee12 is one character short of nine,
    // and c0ffee12g has nine but ends in a letter that is not hexadecimal.
    for (const char* text : cases) {
        TempFile file(text);
        std::ostringstream out;
        const DeviceConfig c = DeviceConfig::Load(file.path(), out);
        ExpectDefaults(c);
        EXPECT_EQ(Lines(out.str()), 1) << text << "\n" << out.str();
        EXPECT_NE(out.str().find("malformed"), std::string::npos) << out.str();
        // Lower case first, so that a value repeated in capitals is found too. The parameter is an
        // unsigned char because tolower is undefined for negative values other than EOF.
        std::string lower = out.str();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        EXPECT_EQ(lower.find("c0ffee"), std::string::npos) << out.str();
    }
}

TEST(DeviceConfig, TheShippedFileIsWellFormed) {
    std::ostringstream out;
    // Reads the game's real settings file, so an edit there can fail this test: it needs a key of
    // the full length, the pages filled in and exactly ten games.
    const DeviceConfig c = DeviceConfig::Load(DeviceConfig::DefaultFile(), out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(c.applicationKey.size(), DeviceConfig::applicationKeyLength);
    EXPECT_FALSE(c.firstUnitId.empty());
    EXPECT_FALSE(c.secondUnitId.empty());
    EXPECT_FALSE(c.storePage.empty());
    EXPECT_FALSE(c.makerPage.empty());
    EXPECT_FALSE(c.socialPage.empty());
    ASSERT_EQ(c.otherGames.size(), 10u);
    EXPECT_NE(std::find_if(c.otherGames.begin(), c.otherGames.end(),
                           [](const auto& g) { return g.packageId == "com.tarnwick.tessilo"; }),
              c.otherGames.end())
        << "the table has this game among the ten";
}

TEST(DeviceConfig, AManagerWithABrokenFileStillRuns) {
    devicetest::DeviceFixture f("{ not json");
    std::vector<std::string> opened;
    // The comma notes the address and then answers true, as if the page had opened.
    f.settings.openAddress = [&](std::string_view a) { return opened.emplace_back(a), true; };
    DeviceCallManager& manager = f.manager();
    EXPECT_EQ(Lines(f.diagnostics.str()), 1) << f.diagnostics.str();
    // With default settings there is no store page, so the opener is not called and a second
    // message joins the one from loading.
    manager.WriteReview();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Lines(f.diagnostics.str()), 2) << "the page that cannot open says so";
}

}  // namespace
