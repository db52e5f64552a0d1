#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The device services' settings of the build: the values handed to the device plug-in, the
// store and social page addresses and the table of the maker's other games. They live in one
// file (assets/config/device.json), never in the code, and no value of it is ever written to a
// log: messages name the setting, not what it holds.
class DeviceConfig final {
public:
    struct OtherGame {
        std::string name;       // short name, also the name of the button's picture
        std::string packageId;  // store package identifier

        bool operator==(const OtherGame&) const = default;
    };

    static constexpr std::size_t applicationKeyLength = 9;

    std::string firstUnitId;
    std::string secondUnitId;
    std::string applicationKey;  // 9 hexadecimal characters, or empty
    // The store's page of one package; the package goes in the query key "id".
    std::string storePage;
    std::string makerPage;   // the store's page of the maker's games
    std::string socialPage;  // the game's page on the social network
    std::vector<OtherGame> otherGames;

    // Reads the file. A file that is missing, unreadable or malformed (not a JSON object, a
    // setting of the wrong kind, an application key that is not 9 hexadecimal characters)
    // gives the empty defaults, and one message on `diagnostics`. Keys it does not know are
    // ignored; a setting that is absent stays empty.
    static DeviceConfig Load(const std::filesystem::path& file, std::ostream& diagnostics);
    // <assets>/config/device.json.
    static std::filesystem::path DefaultFile();

    // The store page of `packageId`, or empty when no store page is set.
    std::string StorePageOf(std::string_view packageId) const;
};
