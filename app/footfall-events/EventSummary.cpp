/*
 * Reads JSON lines into running counts and a problem list, then prints the counts. Repeated calls
 * to Read add up in one summary, while line numbering restarts with each call. Write leaves the
 * problems out, so the caller has to report them.
 */
#include "app/footfall-events/EventSummary.h"

#include <nlohmann/json.hpp>

#include <iomanip>

namespace footfall::events {

void EventSummary::Read(std::istream& in, const std::string& source) {
    std::string line;
    std::int64_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Blank lines pass without a problem but are already numbered, so later reports still
        // match the file. The \r covers files with CRLF endings.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions off, malformed text gives a discarded value instead of throwing, so one
        // bad line does not end the read.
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
        // A level written as 3.0 or "3" is not an integer here: the event still counts in
        // perEvent, but under no level.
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

}  // namespace footfall::events
