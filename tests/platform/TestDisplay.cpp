#include "platform/TestDisplay.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

namespace platform_test {

namespace {

constexpr int kStartTimeoutMs = 15000;

std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

class XvfbServer final : public ::testing::Environment {
public:
    bool Ensure(std::string& reason, bool& skip) {
        if (!tried_) {
            tried_ = true;
            Start();
        }
        reason = reason_;
        skip = skip_;
        return ready_;
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    void Start() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        std::string xvfb = FindOnPath("Xvfb");
        if (xvfb.empty()) {
            const char* display = std::getenv("DISPLAY");
            if (display && *display) {
                ready_ = true;
            } else {
                skip_ = true;
                reason_ = "no X display: neither DISPLAY nor Xvfb is there";
            }
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            reason_ = "no pipe for Xvfb";
            return;
        }
        // Everything the child needs is made before fork: after it, only exec-safe calls.
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                         "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            close(fds[0]);
            execv(xvfb.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            reason_ = "Xvfb could not be started (fork failed)";
            return;
        }
        pid_ = pid;
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, kStartTimeoutMs) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            reason_ = "Xvfb (" + xvfb + ") did not start within " +
                      std::to_string(kStartTimeoutMs / 1000) + " s";
            TearDown();
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ready_ = true;
    }

    bool tried_ = false;
    bool ready_ = false;
    bool skip_ = false;
    std::string reason_;
    pid_t pid_ = -1;
};

// SDL loads the X libraries (and OpenGL) itself and unloads them when its video stops. What
// they keep to the end of the process then belongs to no known module, and LeakSanitizer can
// neither name nor suppress it; held here, they stay loaded and named.
const bool gLibrariesHeld = [] {
    for (const char* library : {"libX11.so.6", "libX11-xcb.so.1", "libXext.so.6", "libXcursor.so.1",
                                "libXi.so.6", "libXfixes.so.3", "libXrandr.so.2", "libXss.so.1",
                                "libxkbcommon.so.0", "libGL.so.1", "libEGL.so.1"}) {
        dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);  // absent ones do not matter
    }
    // Mesa's software OpenGL driver, which libGL loads from beside itself and unloads too.
    if (void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        Dl_info info{};
        void* symbol = dlsym(gl, "glXGetProcAddress");
        if (symbol && dladdr(symbol, &info) && info.dli_fname) {
            std::filesystem::path dri =
                std::filesystem::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
            dlopen(dri.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        dlclose(gl);
    }
    return true;
}();

// gtest owns and tears down its environments after the last test.
XvfbServer* const gServer =
    static_cast<XvfbServer*>(::testing::AddGlobalTestEnvironment(new XvfbServer));

}  // namespace

bool TestDisplay::Ensure(std::string& reason, bool& skip) {
    return gServer->Ensure(reason, skip);
}

}  // namespace platform_test
