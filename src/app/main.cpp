#include <cstdio>

int main() {
    std::puts("tessilo: the game window is not built yet");
    return 0;
}
