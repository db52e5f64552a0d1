#pragma once

#include <string>
#include <string_view>

namespace netlayer {

// What the first line of an HTTP request to the page's server asks for, read from the bytes the
// client sent. libwebsockets decodes and tidies a path its own way ("/a/../b" becomes "/b",
// "%2f" a slash) before its callbacks see it, so the server judges the line as it came instead:
// a path that only means a file after such tidying is refused, not mended.
struct SiteRequest final {
    enum class Verdict {
        Get,         // a GET of `path`
        NotAllowed,  // another method (405)
        BadRequest,  // not a request line, or a path that names no file by itself (400)
    };
    Verdict verdict = Verdict::BadRequest;
    // The path asked for, decoded: "/" is "/index.html"; every segment is a plain name.
    std::string path;
};

// `line` is the request line without its line end, e.g. "GET /index.html HTTP/1.1". A path is
// refused when it is not absolute ("x", "http://host/x", "*"), has an empty, "." or ".."
// segment ("//x", "/icons/", "/a/.."), a backslash, a control or non-ASCII byte, a fragment, or
// a percent escape that is malformed or stands for a character that would change the path ("/",
// ".", "\", "%", "?", "#", a control byte). A query (the page's options) is let through, of
// plain bytes, and plays no part in which file is served.
SiteRequest ReadRequestLine(std::string_view line);

}  // namespace netlayer
