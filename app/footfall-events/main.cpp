// footfall-events summary FILE...: counts of a play session's analytics events (events.jsonl in
// the data folder), per event and per level. Exits 1 when a file cannot be read, 2 when a line
// is not an event (each named on stderr with its line); the counts are printed either way.
#include "app/footfall-events/EventSummary.h"

#include <CLI/CLI.hpp>

#include <fstream>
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
        std::ifstream in(file);
        if (!in) {
            std::cerr << file << ": cannot be read\n";
            status = 1;
            continue;
        }
        s.Read(in, file);
    }
    s.Write(std::cout);
    for (const std::string& p : s.problems) std::cerr << p << "\n";
    if (status == 0 && !s.problems.empty()) status = 2;
    return status;
}
