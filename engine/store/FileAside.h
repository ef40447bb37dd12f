#pragma once
// Internal to the store module: keeping a copy of a store file the store cannot use.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine::store {

// Renames `file` to "<file>.<tag>-YYYYMMDD-HHMMSS" (local time; "-2", "-3"... appended when that
// name is taken), together with its "-wal", "-shm" and "-journal" companions, which keep their
// suffix after the new name so SQLite can still open the copy. Never replaces an existing file.
// Returns the new path of the main file (empty when it could not be moved; companions then stay
// too). `error` is set on any failure, also when the main file moved but a companion did not: a
// fresh file must then not be started there, or SQLite would replay the stale log into it.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view tag, std::error_code& error);

// The same name and companions, but copied byte for byte and the originals left in place: for a
// file that stays in use and is about to change (a migration, dropping damaged rows). Returns the
// copy's path, empty with `error` set when any part could not be copied (a partial copy is removed).
std::filesystem::path CopyAside(const std::filesystem::path& file, std::string_view tag, std::error_code& error);

}  // namespace engine::store
