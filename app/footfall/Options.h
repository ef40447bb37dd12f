#pragma once
// Command-line options of the game executable.
#include <cstdint>
#include <optional>
#include <string>

namespace footfall {

struct Options {
    bool headless = false;
    bool fps = false;                     // show the frame-rate display for this run
    int frames = -1;                      // -1: run until quit (windowed) / a default (headless)
    std::optional<std::string> dataDir;   // else FOOTFALL_DATA_DIR, else the per-user folder
    std::string contentDir;               // empty: the content folder next to the sources
    std::optional<std::uint64_t> seed;
    std::optional<std::string> scene;     // start here instead of the build list's first scene
    std::optional<int> level;             // after the start-up scene's steps, play the level of this number
    std::optional<std::string> culture;   // number and date formats; else FOOTFALL_CULTURE, else en-US
    std::optional<std::string> screenshot;  // write the last frame (--frames, default 60) here as PNG
    bool bot = false;                     // a bot plays the level (--level, default 1) and reports
    std::optional<float> botLimit;        // level-clock seconds before the bot gives up; else 3 × the level's time
    std::optional<std::string> record;    // write the bot's play here
    std::optional<std::string> replay;    // play a recording back
    std::optional<std::string> ads;       // "watch", "skip" or "none": scripted ads; else headless watch, windowed the overlay
    int windowWidth = 1280;               // --window WxH: the window's size in pixels
    int windowHeight = 720;
};

// Parses argv. On --help returns 0, on a bad option or value kExitError (2), the message printed;
// every number is the whole of its text and within its range.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace footfall
