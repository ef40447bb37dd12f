// footfall-events summary FILE...: counts of a play session's analytics events (events.jsonl in
// the data folder), per event and per level. Exits 1 when a file cannot be read, 2 when a line
// is not an event (each named on stderr with its line); the counts are printed either way. Only
// regular files are read: a FIFO or a folder is refused at once.
#include "app/footfall-events/EventSummary.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Footfall analytics: reads the events a session wrote"};
    app.require_subcommand(1);
    std::vector<std::string> files;
    CLI::App* summary = app.add_subcommand("summary", "Counts per event and per level");
    summary->add_option("FILE", files, "events.jsonl files")->required();
    CLI11_PARSE(app, argc, argv);

    footfall::events::EventSummary s;
    int status = 0;
    for (const std::string& file : files) {
        std::string error;
        if (!s.ReadFile(file, error)) {
            std::cerr << error << "\n";
            status = 1;
        }
    }
    s.Write(std::cout);
    for (const std::string& p : s.problems) std::cerr << p << "\n";
    if (status == 0 && !s.problems.empty()) status = 2;
    return status;
}
