// The game as a browser page's module. The page's query string is the command line
// (?level=3&bot=1 reads as --level=3 --bot=1), parsed by the same parser, so a bad value gets the
// command line's message; the run's frames are the browser's animation frames. The page's script
// (shell.html) shows what went to stderr when the run ends with a failure.
#include "app/footfall/GameRun.h"
#include "app/footfall/Options.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Time.h"

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The query string as command-line words, "--key=value" each, in their order: how many, then
// each one's UTF-8 length and text. Keys the page's own scripts read (Module.footfallPageKeys,
// such as "remote-config") are theirs and left out.
EM_JS(int, FootfallQueryWordCount, (), {
    const own = Module.footfallPageKeys || [];
    Module.footfallWords = Array.from(new URLSearchParams(location.search))
        .filter(([key]) => !own.includes(key)).map(([key, value]) => "--" + key + "=" + value);
    return Module.footfallWords.length;
});
EM_JS(int, FootfallQueryWordSize, (int i), { return lengthBytesUTF8(Module.footfallWords[i]); });
EM_JS(void, FootfallQueryWord, (int i, char* out, int size), { stringToUTF8(Module.footfallWords[i], out, size); });

// Tells the page the run is over and how.
EM_JS(void, FootfallRunEnded, (int code), {
    if (Module.footfallEnded) Module.footfallEnded(code);
});

std::vector<std::string> QueryWords() {
    std::vector<std::string> words;
    for (int i = 0, n = FootfallQueryWordCount(); i < n; ++i) {
        std::string word(static_cast<std::size_t>(FootfallQueryWordSize(i)) + 1, '\0');
        FootfallQueryWord(i, word.data(), static_cast<int>(word.size()));
        word.pop_back();
        words.push_back(std::move(word));
    }
    return words;
}

std::unique_ptr<footfall::GameRun> g_run;
bool g_headless = false;

void End(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    FootfallRunEnded(code);
}

// Time a frame leaves to the background work (clip synthesis) at most, beyond its first step.
constexpr double kBackgroundSeconds = 0.004;

void OneFrame() {
    // The animation frame comes at the display's rate; a lower target frame rate skips some.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const int fps = engine::Time::TargetFrameRate();
    const auto now = Clock::now();
    if (fps > 0 && now - last < std::chrono::duration<double>(0.9 / fps)) return;
    last = now;
    // A headless run (?headless=1: a bot's or a replay's check) draws nothing, so an animation
    // frame runs as many of its fixed steps as fit in it.
    bool more = g_run->Frame();
    while (more && g_headless && Clock::now() - now < std::chrono::milliseconds(12)) more = g_run->Frame();
    engine::BackgroundWork::RunSteps(kBackgroundSeconds);
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = g_run->Finish();
    g_run.reset();
    End(code);
}

}  // namespace

int main() {
    std::vector<std::string> words = QueryWords();
    std::vector<char*> argv;
    static char program[] = "footfall";
    argv.push_back(program);
    for (std::string& w : words) argv.push_back(w.data());
    footfall::Options options;
    if (auto code = footfall::ParseOptions(static_cast<int>(argv.size()), argv.data(), options)) {
        End(*code);
        return *code;
    }
    g_headless = options.headless;
    footfall::GameRun::Platform platform;
    platform.pacedOutside = true;
    int code = 0;
    g_run = footfall::GameRun::Start(options, nullptr, platform, code);
    if (!g_run) {
        End(code);
        return code;
    }
    // The animation frame paces the run; main returns and the page keeps the module running.
    emscripten_set_main_loop(OneFrame, 0, false);
    return 0;
}
