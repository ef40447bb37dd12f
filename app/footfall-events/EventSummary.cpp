/*
 * Turns JSON lines into tallies that build up across calls, so several files can share one
 * summary. ReadFile collects a file's whole text and hands it to Read, which checks a line's shape
 * before counting it. Write prints the totals in key order, as the maps keep them sorted.
 */
#include "app/footfall-events/EventSummary.h"

#include "engine/core/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <iomanip>

namespace footfall::events {

void EventSummary::Read(std::istream& in, const std::string& source) {
    std::string line;
    std::int64_t number = 0;
    while (std::getline(in, line)) {
        // Counted before the blank-line skip, so the numbers in problems match the lines of the
        // file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions off, a malformed line yields a discarded value instead of throwing, and
        // reading goes on.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        const std::string where = source + ":" + std::to_string(number) + ": ";
        if (j.is_discarded() || !j.is_object()) {
            problems.push_back(where + "not a JSON object");
            continue;
        }
        const auto event = j.find("event");
        if (event == j.end() || !event->is_string() || event->get_ref<const std::string&>().empty()) {
            problems.push_back(where + "no \"event\" name");
            continue;
        }
        const auto parameters = j.find("parameters");
        if (parameters != j.end() && !parameters->is_object()) {
            problems.push_back(where + "\"parameters\" is not an object");
            continue;
        }
        const std::string& name = event->get_ref<const std::string&>();
        ++perEvent[name];
        ++lines;
        if (parameters == j.end()) continue;
        const auto level = parameters->find("level");
        // A level of 3 is counted in both maps; 3.0 or "3" only in perEvent, and without a
        // problem.
        if (level != parameters->end() && level->is_number_integer()) ++perLevel[level->get<std::int64_t>()][name];
    }
}

void EventSummary::Write(std::ostream& out) const {
    out << "events: " << lines << "\n";
    for (const auto& [name, count] : perEvent) out << "  " << std::left << std::setw(24) << name << " " << count << "\n";
    for (const auto& [level, events] : perLevel) {
        out << "level " << level << ":\n";
        for (const auto& [name, count] : events) out << "  " << std::left << std::setw(24) << name << " " << count << "\n";
    }
}

bool EventSummary::ReadFile(const std::filesystem::path& file, std::string& error) {
    const int fd = engine::RegularFile::Open(file, O_RDONLY | O_CLOEXEC, 0, error);
    if (fd < 0) return false;
    std::string text;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // Zero means the end of the file was reached. A failed read leaves -1 and returns before Read,
    // so a partly read file adds nothing to the counts.
    const bool ok = n == 0;
    if (!ok) error = file.string() + ": cannot be read";
    ::close(fd);
    if (!ok) return false;
    std::istringstream in(text);
    Read(in, file.string());
    return true;
}

}  // namespace footfall::events
