/*
 * Splits an HTTP request line at its spaces, checks method, version and query, then decodes the
 * path in a single pass and checks its segments. The result starts as BadRequest with an empty
 * path, so each early return refuses the line, and only a request that passes every check becomes
 * Get.
 */
#include "net/layer/SiteRequest.h"

namespace netlayer {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsPlainByte(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '\\';
}

// Decodes the target into `path`; false when it is refused (see the header).
bool DecodePath(std::string_view target, std::string& path) {
    if (target.empty() || target.front() != '/') return false;
    path.clear();
    for (std::size_t i = 0; i < target.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(target[i]);
        if (!IsPlainByte(c) || c == '?' || c == '#') return false;
        if (c != '%') {
            path.push_back(static_cast<char>(c));
            continue;
        }
        // Both hex digits must lie inside the target: "/%4" has size 3 and its escape at 1, so 1 +
        // 2 >= 3 refuses it.
        if (i + 2 >= target.size()) return false;
        const int high = HexValue(target[i + 1]);
        const int low = HexValue(target[i + 2]);
        if (high < 0 || low < 0) return false;
        const unsigned char decoded = static_cast<unsigned char>(high * 16 + low);
        // An escaped space passes (%20 gives 2 * 16 + 0 = 32) although a raw one is refused above.
        if (decoded < 0x20 || decoded >= 0x7F || decoded == '\\' || decoded == '/' ||
            decoded == '.' || decoded == '%' || decoded == '?' || decoded == '#') {
            return false;
        }
        path.push_back(static_cast<char>(decoded));
        i += 2;
    }
    if (path == "/") {
        path = "/index.html";
        return true;
    }
    // Every segment between slashes a name of its own.
    std::size_t start = 1;
    // The bound includes size() so that a trailing slash is caught: for "/icons/", start reaches
    // 7, the size, and the segment there is empty.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view segment(path.data() + start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

SiteRequest ReadRequestLine(std::string_view line) {
    SiteRequest request;
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return request;
    const std::size_t second = line.find(' ', first + 1);
    // Exactly two spaces are allowed, so a doubled space between the parts is refused as well.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return request;
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (method.empty() || (version != "HTTP/1.1" && version != "HTTP/1.0")) return request;
    for (char c : method) {
        if (c < 'A' || c > 'Z') return request;
    }
    // Decided before the target is looked at, so a POST with a bad path is still NotAllowed, while
    // a lowercase "get" has already failed as BadRequest.
    if (method != "GET") {
        request.verdict = SiteRequest::Verdict::NotAllowed;
        return request;
    }
    // The page reads its options from the query; the server serves the file whatever it says.
    std::string_view path = target;
    // The query is cut off first because DecodePath refuses a '?'. Its escapes are not decoded.
    if (const std::size_t query = target.find('?'); query != std::string_view::npos) {
        for (char c : target.substr(query + 1)) {
            if (!IsPlainByte(static_cast<unsigned char>(c)) || c == '#') return request;
        }
        path = target.substr(0, query);
    }
    if (!DecodePath(path, request.path)) {
        // DecodePath may have filled part of the path before it failed.
        request.path.clear();
        return request;
    }
    request.verdict = SiteRequest::Verdict::Get;
    return request;
}

}  // namespace netlayer
