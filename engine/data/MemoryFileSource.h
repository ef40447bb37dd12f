/*
 * Keeps each file's text in a map under the path given to Set(), which Read, Exists and List then
 * look up.
 */
#pragma once
// Content files held in memory: tests and the fuzzer write them with Set().
#include "engine/data/FileSource.h"

#include <map>

namespace engine::data {

class MemoryFileSource final : public FileSource {
public:
    explicit MemoryFileSource(std::string displayPrefix = "content") : _prefix(std::move(displayPrefix)) {}

    // Paths are stored as given, without NormalizePath, so "./a.json" is not found as "a.json".
    void Set(const std::string& path, std::string text) { _files[path] = std::move(text); }
    void Remove(const std::string& path) { _files.erase(path); }

    ReadResult Read(const std::string& path, std::size_t maxBytes) const override;
    bool Exists(const std::string& path) const override { return _files.count(path) != 0; }
    std::vector<std::string> List(const std::string& folder) const override;
    std::string Display(const std::string& path) const override { return _prefix + "/" + path; }

private:
    std::string _prefix;
    // Ordered by path, which is what makes List() sorted.
    std::map<std::string, std::string> _files;
};

}  // namespace engine::data
