/*
 * Declares the command line with CLI11, binding options directly to fields of the caller's
 * Options, and parses it. An empty result means the run goes on; a number is the exit code to end
 * with. The window size alone passes through a local string, split into width and height once
 * parsing has succeeded.
 */
#include "app/footfall/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace footfall {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Footfall: a first-person kicking game"};
    cli.add_flag("--headless", out.headless, "Run without a window, sound or GPU");
    cli.add_option("--frames", out.frames, "Run this many frames, then exit")->check(CLI::Range(1, 100000000));
    cli.add_option("--data-dir", out.dataDir, "Folder for the store and logs (default: FOOTFALL_DATA_DIR or the per-user folder)");
    cli.add_option("--content", out.contentDir, "Content folder (default: the game's own)");
    cli.add_option("--seed", out.seed, "Seed of the random generator");
    cli.add_option("--scene", out.scene, "Start in this scene instead of the start-up scene");
    // excludes() and needs() look the other option up by name, so --scene has to be declared
    // before this, and --bot before --record and --replay.
    cli.add_option("--level", out.level, "Run the start-up scene's steps, then play the level of this number")
        ->check(CLI::Range(1, 1000000))
        ->excludes("--scene");
    cli.add_option("--culture", out.culture, "Culture of number and date texts: en-US, de-DE or ru-RU");
    cli.add_flag("--fps", out.fps, "Show the frame rate for this run, whatever the FPS option says");
    cli.add_option("--screenshot", out.screenshot, "Write frame N (--frames, default 60) as a PNG file, then exit");
    cli.add_option("--ads", out.ads,
                   "Scripted advertising: every video watched, skipped, or none available (headless default: watch)")
        ->check(CLI::IsMember({"watch", "skip", "none"}));
    cli.add_flag("--bot", out.bot, "A bot plays the level (--level, default 1) and prints its report as the last line")
        ->excludes("--scene");
    cli.add_option("--bot-limit", out.botLimit, "Seconds of level time before the bot gives up (default: 3 x the level's time)")
        ->check(CLI::PositiveNumber);
    // Since this needs --bot and --replay excludes it, a replay cannot be recorded again.
    cli.add_option("--record", out.record, "Write the bot's play (seed and per-frame actions) to this file")->needs("--bot");
    cli.add_option("--replay", out.replay, "Play a recording back (its seed and level)")->excludes("--bot")->excludes("--scene");
    std::string window;
    cli.add_option("--window", window, "Window size in pixels, WIDTHxHEIGHT (default 1280x720; 720x1280 for a phone held upright)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion catches trailing text: "720x1280" converts 3 items and passes,
            // "720x1280px" converts 4 and is refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
                w > 16384 || h > 16384)
                return "expected WIDTHxHEIGHT, each 64 to 16384, such as 720x1280";
            // An empty string tells CLI11 that the value is valid.
            return "";
        });
    try {
        cli.parse(argc, argv);
        // Empty when --window was not given, which leaves the caller's size alone. Otherwise the
        // check has already accepted the text, so this scan fills both numbers.
        if (!window.empty()) {
            char x = 0;
            std::sscanf(window.c_str(), "%d%c%d", &out.windowWidth, &x, &out.windowHeight);
        }
    } catch (const CLI::ParseError& e) {
        // A request for help arrives here as well: exit() prints the help or the error and returns
        // the matching code, 0 for help.
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace footfall
