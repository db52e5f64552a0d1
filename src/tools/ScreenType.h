#pragma once

#include <string_view>

// The store screen a picture is made for, told by the screen's size.
enum class ScreenType { iPhone4 = 1, iPhoneX = 2, iPhone6Plus = 3, iPadPro = 4, Icon = 5, mac = 6 };

// Wide screens go by their width, tall ones by their height, square ones are icons.
constexpr ScreenType ScreenTypeFor(int width, int height) {
    if (width == height) return ScreenType::Icon;
    switch (width > height ? width : height) {
        case 960:
            return ScreenType::iPhone4;
        case 2688:
            return ScreenType::iPhoneX;
        case 2208:
            return ScreenType::iPhone6Plus;
        case 2732:
            return ScreenType::iPadPro;
        default:
            return ScreenType::mac;
    }
}

constexpr std::string_view ScreenTypeName(ScreenType type) {
    switch (type) {
        case ScreenType::iPhone4:
            return "iPhone4";
        case ScreenType::iPhoneX:
            return "iPhoneX";
        case ScreenType::iPhone6Plus:
            return "iPhone6Plus";
        case ScreenType::iPadPro:
            return "iPadPro";
        case ScreenType::Icon:
            return "Icon";
        case ScreenType::mac:
            return "mac";
    }
    return "mac";
}

// The start of the picture files of a screen type.
constexpr std::string_view ScreenTypePrefix(ScreenType type) {
    switch (type) {
        case ScreenType::iPhone4:
            return "i4-";
        case ScreenType::iPhoneX:
            return "iX-";
        case ScreenType::iPhone6Plus:
            return "i6+";
        case ScreenType::iPadPro:
            return "iPad-";
        case ScreenType::Icon:
            return "Icon-";
        case ScreenType::mac:
            return "iMac-";
    }
    return "iMac-";
}
