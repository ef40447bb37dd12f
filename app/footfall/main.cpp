/*
 * Parses the command line, then runs the game unless parsing returned an exit code.
 */
#include "app/footfall/Application.h"
#include "app/footfall/Options.h"

int main(int argc, char** argv) {
    footfall::Options options;
    if (auto code = footfall::ParseOptions(argc, argv, options)) return *code;
    return footfall::RunGame(options);
}
