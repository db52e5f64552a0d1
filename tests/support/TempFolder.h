#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

// A folder of one test's own under the system's temporary folder, named by the test, the process
// and a count, and removed with everything in it when the object goes.
class TempFolder final {
public:
    explicit TempFolder(std::string_view name = "test") {
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tessilo-" + std::string(name) + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
