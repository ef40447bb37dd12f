#pragma once
// Content files from a folder on disk. Messages name files by the folder's own name followed by
// the content path ("content/templates/a.json"), whatever the folder's full path.
#include "engine/data/FileSource.h"

#include <filesystem>

namespace engine::data {

class DiskFileSource final : public FileSource {
public:
    explicit DiskFileSource(std::filesystem::path root, std::string displayPrefix = {});

    ReadResult Read(const std::string& path, std::size_t maxBytes) const override;
    bool Exists(const std::string& path) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::string Display(const std::string& path) const override;

    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
    std::string _prefix;
};

}  // namespace engine::data
