/*
 * Checks a content path part by part and rebuilds it without its "." parts, answering nullopt at
 * the first part it refuses.
 */
#include "engine/data/FileSource.h"

namespace engine::data {

std::optional<std::string> FileSource::NormalizePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    std::string out;
    std::size_t start = 0;
    // Running while start equals the size gives a trailing slash one last, empty part, so "a/" is
    // refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "..") return std::nullopt;
        for (char c : part)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == ':') return std::nullopt;
        if (part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace engine::data
