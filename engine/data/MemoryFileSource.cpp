/*
 * Answers reads and listings from a map, with the status telling a missing file from one over the
 * size limit.
 */
#include "engine/data/MemoryFileSource.h"

namespace engine::data {

FileSource::ReadResult MemoryFileSource::Read(const std::string& path, std::size_t maxBytes) const {
    ReadResult r;
    auto it = _files.find(path);
    if (it == _files.end()) return r;
    if (it->second.size() > maxBytes) {
        r.status = ReadStatus::TooLarge;
        return r;
    }
    r.status = ReadStatus::Ok;
    r.text = it->second;
    return r;
}

std::vector<std::string> MemoryFileSource::List(const std::string& folder) const {
    std::vector<std::string> out;
    // The slash keeps folder "temp" from matching "templates/a.json"; an empty prefix matches
    // every path.
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    for (const auto& [path, text] : _files)
        if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
    return out;
}

}  // namespace engine::data
