/*
 * Declares the command line to CLI11 and lets it fill the caller's Options while it parses. Flags
 * and plain texts are bound straight to their fields; numbers come in as text, go through
 * NumberText, and reach their field from a callback once accepted. A refusal travels as a
 * CLI::ValidationError, which the one catch at the end turns into an exit code along with CLI11's
 * own errors. Fields whose option is absent keep what they held, so the defaults in Options stand.
 */
#include "app/footfall/Options.h"

#include "app/footfall/ExitCodes.h"
#include "engine/core/NumberText.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace footfall {
namespace {

using engine::NumberText;

// Every number of the command line is read here, whole text or refused: CLI11's own conversion
// wraps "-1" to the largest unsigned value, saturates what overflows, reads "010" as octal and
// "true" as 1, and takes "nan".
void Take(const std::string& option, const std::string& why) {
    if (!why.empty()) throw CLI::ValidationError(option, why);
}

// The callback runs later, inside parse, when the string built for this call is gone, so it holds
// copies of name and set. Asking CLI11 for a string keeps its own number conversion out; type_name
// makes the help say INT all the same.
CLI::Option* WholeOption(CLI::App& cli, const std::string& name, int min, int max, const std::string& help,
                         std::function<void(int)> set) {
    return cli
        .add_option_function<std::string>(
            name,
            [name, min, max, set](const std::string& text) {
                int value = 0;
                Take(name, NumberText::Whole(text, min, max, value));
                set(value);
            },
            help)
        ->type_name("INT");
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Footfall: a first-person kicking game"};
    cli.add_flag("--headless", out.headless, "Run without a window, sound or GPU");
    WholeOption(cli, "--frames", 1, 100000000, "Run this many frames, then exit", [&out](int v) { out.frames = v; });
    cli.add_option("--data-dir", out.dataDir, "Folder for the store and logs (default: FOOTFALL_DATA_DIR or the per-user folder)");
    cli.add_option("--content", out.contentDir, "Content folder (default: the game's own)");
    cli.add_option_function<std::string>(
           "--seed",
           [&out](const std::string& text) {
               // Read into a local first, so a refused text leaves out.seed empty. An explicit 0
               // still counts as a given seed, since the field is an optional.
               std::uint64_t seed = 0;
               Take("--seed", NumberText::Unsigned(text, std::numeric_limits<std::uint64_t>::max(), seed));
               out.seed = seed;
           },
           "Seed of the random generator, 0 to 18446744073709551615")
        ->type_name("UINT");
    cli.add_option("--scene", out.scene, "Start in this scene instead of the start-up scene");
    // excludes and needs look the other option up by name at once and throw if it is not declared
    // yet. So --scene has to stay above --level, --bot and --replay, and --bot above --record and
    // --replay.
    WholeOption(cli, "--level", 1, 1000000, "Run the start-up scene's steps, then play the level of this number",
                [&out](int v) { out.level = v; })
        ->excludes("--scene");
    cli.add_option("--culture", out.culture, "Culture of number and date texts: en-US, de-DE or ru-RU");
    cli.add_flag("--fps", out.fps, "Show the frame rate for this run, whatever the FPS option says");
    cli.add_option("--screenshot", out.screenshot, "Write frame N (--frames, default 60) as a PNG file, then exit");
    cli.add_option("--ads", out.ads,
                   "Scripted advertising: every video watched, skipped, or none available (headless default: watch)")
        ->check(CLI::IsMember({"watch", "skip", "none"}));
    cli.add_flag("--bot", out.bot, "A bot plays the level (--level, default 1) and prints its report as the last line")
        ->excludes("--scene");
    cli.add_option_function<std::string>(
           "--bot-limit",
           [&out](const std::string& text) {
               float limit = 0.0f;
               // A day of level clock is far beyond any play (the run's frame cap ends it first).
               Take("--bot-limit", NumberText::Real(text, 0.001f, 86400.0f, limit));
               out.botLimit = limit;
           },
           "Seconds of level time before the bot gives up (default: 3 x the level's time)")
        ->type_name("SECONDS");
    cli.add_option("--record", out.record, "Write the bot's play (seed and per-frame actions) to this file")->needs("--bot");
    cli.add_option("--replay", out.replay, "Play a recording back (its seed and level)")->excludes("--bot")->excludes("--scene");
    cli.add_option_function<std::string>(
           "--window",
           [&out](const std::string& text) {
               const std::string expected = "expected WIDTHxHEIGHT, each 64 to 16384, such as 720x1280, got '" + text + "'";
               // For "720x1280" x is 3, and the halves are "720" and "1280". The npos test has to
               // come first, because x + 1 would wrap to 0 without a separator. With the separator
               // last, substr starts at the text's end, which is legal and gives an empty half.
               const std::size_t x = text.find_first_of("xX");
               int width = 0, height = 0;
               if (x == std::string::npos || !NumberText::Whole(text.substr(0, x), 64, 16384, width).empty() ||
                   !NumberText::Whole(text.substr(x + 1), 64, 16384, height).empty())
                   throw CLI::ValidationError("--window", expected);
               // Written after both halves have passed, so a bad height does not leave a new width
               // behind.
               out.windowWidth = width;
               out.windowHeight = height;
           },
           "Window size in pixels, WIDTHxHEIGHT (default 1280x720; 720x1280 for a phone held upright)")
        ->type_name("WxH");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the message (and --help its text); any refusal is a usage error.
        const int code = cli.exit(e);
        // CLI11 has a different code for each kind of error; they are folded into kExitError here.
        return code == 0 ? kExitOk : kExitError;
    }
    return std::nullopt;
}

}  // namespace footfall
