/*
 * Sets a store file and its SQLite companions aside under a fresh timestamped name. Both
 * operations get the target from FreeName, handle the main file first and then whichever
 * companions exist. They differ on failure: a move keeps what it has moved and reports the error,
 * a copy removes what it made.
 */
#include "engine/store/FileAside.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace engine::store {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    // Appending with += extends the file name itself; the / operator would add a path component.
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool NameTaken(const fs::path& candidate) {
    std::error_code ignored;
    // symlink_status does not follow links, so even a dangling link counts as taken.
    if (fs::exists(fs::symlink_status(candidate, ignored))) return true;
    for (auto companion : kCompanions)
        if (fs::exists(fs::symlink_status(WithSuffix(candidate, companion), ignored))) return true;
    return false;
}

fs::path FreeName(const fs::path& file, std::string_view tag) {
    const std::string base = file.string() + "." + std::string(tag) + "-" + Timestamp();
    fs::path target = base;
    // Two calls with the same tag within one second share a base name; the second gets "-2", the
    // third "-3".
    for (int n = 2; NameTaken(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

}  // namespace

fs::path MoveAside(const fs::path& file, std::string_view tag, std::error_code& error) {
    error.clear();
    const fs::path target = FreeName(file, tag);

    fs::rename(file, target, error);
    if (error) return {};
    for (auto companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        std::error_code status;
        if (!fs::exists(fs::symlink_status(from, status))) continue;
        std::error_code moved;
        fs::rename(from, WithSuffix(target, companion), moved);
        // Keeps the first failure but still tries the other companions, so as many as possible
        // stay with the main file.
        if (moved && !error) error = moved;
    }
    return target;
}


fs::path CopyAside(const fs::path& file, std::string_view tag, std::error_code& error) {
    error.clear();
    const fs::path target = FreeName(file, tag);
    std::vector<fs::path> made;
    const auto copy = [&](const fs::path& from, const fs::path& to) {
        // After the first failure the remaining copies are skipped, which also preserves its error
        // code.
        if (error) return;
        fs::copy_file(from, to, fs::copy_options::none, error);
        if (!error) made.push_back(to);
    };
    copy(file, target);
    for (auto companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        std::error_code status;
        if (fs::exists(fs::symlink_status(from, status))) copy(from, WithSuffix(target, companion));
    }
    if (!error) return target;
    std::error_code ignored;
    // Removal errors go to a separate variable so the caller still sees why the copy failed.
    for (const fs::path& partial : made) fs::remove(partial, ignored);
    return {};
}

}  // namespace engine::store
