#pragma once

#include <cstdint>

namespace app_test {

// Counts the calls of the global operator new (the C++ heap) while a count runs. The app tests
// replace operator new and delete with this counter in front of malloc and free.
class CountingAllocator final {
public:
    static void Start();
    // The allocations since Start.
    static std::uint64_t Stop();
};

}  // namespace app_test
