#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace test_support {

// A screen in pixels with its pixel ratio (pixels per point).
struct ScreenShape {
    std::string name;
    int width, height;
    float ratio;

    engine::Screen screen() const {
        return {width, height, {0, 0, float(width), float(height)}, ratio};
    }
};

// Phones and tablets sold today, upright and on their side, in pixels.
inline std::vector<ScreenShape> PhonesAndTabletsBothWays() {
    struct Device {
        const char* name;
        int width, height;  // points
        float ratio;
    };
    const Device devices[] = {{"small phone", 360, 640, 2},  {"phone", 390, 844, 3},
                              {"large phone", 430, 932, 3},  {"tablet", 768, 1024, 2},
                              {"tablet 11\"", 820, 1180, 2}, {"large tablet", 1024, 1366, 2}};
    std::vector<ScreenShape> shapes;
    for (const Device& d : devices) {
        const int w = int(float(d.width) * d.ratio), h = int(float(d.height) * d.ratio);
        shapes.push_back({std::string(d.name) + " upright", w, h, d.ratio});
        shapes.push_back({std::string(d.name) + " on its side", h, w, d.ratio});
    }
    return shapes;
}

}  // namespace test_support
