/*
 * Maps content paths onto files under a root folder and reports failures as a status or a shorter
 * result, using the error_code forms of the filesystem calls. Read checks existence and size
 * before it opens the file. List returns paths relative to the root with forward slashes,
 * whichever folder was asked for, so they can be passed straight back to Read.
 */
#include "engine/data/DiskFileSource.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine::data {

namespace fs = std::filesystem;

DiskFileSource::DiskFileSource(fs::path root, std::string displayPrefix) : _root(std::move(root)), _prefix(std::move(displayPrefix)) {
    if (_prefix.empty()) {
        // A root written with a trailing slash has an empty filename, so "data/content/" takes its
        // parent path's name, "content"; a bare "/" has neither and becomes ".".
        fs::path name = _root.lexically_normal().filename();
        if (name.empty()) name = _root.lexically_normal().parent_path().filename();
        _prefix = name.empty() ? std::string(".") : name.string();
    }
}

FileSource::ReadResult DiskFileSource::Read(const std::string& path, std::size_t maxBytes) const {
    ReadResult r;
    const fs::path full = _root / path;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        r.status = ReadStatus::Missing;
        return r;
    }
    const auto size = fs::file_size(full, ec);
    if (ec) {
        r.status = ReadStatus::Unreadable;
        return r;
    }
    if (size > maxBytes) {
        r.status = ReadStatus::TooLarge;
        return r;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        r.status = ReadStatus::Unreadable;
        return r;
    }
    r.text.resize(static_cast<std::size_t>(size));
    in.read(r.text.data(), static_cast<std::streamsize>(size));
    // Trims to the bytes actually read, in case the file shrank after its size was taken.
    r.text.resize(static_cast<std::size_t>(in.gcount()));
    r.status = ReadStatus::Ok;
    return r;
}

bool DiskFileSource::Exists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(_root / path, ec);
}

std::vector<std::string> DiskFileSource::List(const std::string& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path base = folder.empty() ? _root : _root / folder;
    if (!fs::is_directory(base, ec)) return out;
    // An error while walking ends the loop and keeps the paths found so far.
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out.push_back(it->path().lexically_relative(_root).generic_string());
    }
    // Directory iteration order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string DiskFileSource::Display(const std::string& path) const { return _prefix + "/" + path; }

}  // namespace engine::data
