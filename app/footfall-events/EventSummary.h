#pragma once
// Reading a play session's analytics: the JSON lines the desktop analytics writes (one event per
// line, {"time": ..., "event": name, "parameters": {...}}), counted per event and, for events
// that carry an integer "level", per level and event. A line that is not such an event is
// reported with its line number and left out of the counts.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace footfall::events {

struct EventSummary {
    std::map<std::string, std::int64_t> perEvent;
    std::map<std::int64_t, std::map<std::string, std::int64_t>> perLevel;
    std::vector<std::string> problems;  // "<source>:<line>: <what>"
    std::int64_t lines = 0;             // events counted

    // Adds every line of `in`; `source` names it in problems.
    void Read(std::istream& in, const std::string& source);
    // Adds the lines of a regular file. A FIFO, a folder or a device is refused without waiting on
    // it; false with `error` saying why.
    bool ReadFile(const std::filesystem::path& file, std::string& error);
    void Write(std::ostream& out) const;
};

}  // namespace footfall::events
