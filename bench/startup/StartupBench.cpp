// Start-up against a yardstick: `footfall --headless --frames 1` (process start to exit: the
// loader, content, the start-up scene's first frame) beside an empty project of a mainstream open
// engine's headless server, one empty scene, that quits after its first frame (`godot3-server --path EMPTY --quit`,
// from the Debian package; installed only to measure, the game uses nothing of it). The two run
// in pairs, one right after the other, so that both see the same machine load. Reported: the
// median wall time and peak resident memory of each, and footfall ÷ yardstick for both (the goal
// is at most 0.8). Without godot3-server on PATH the case is skipped and says so.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0.0;
    double megabytes = 0.0;  // peak resident set
    bool ok = false;
};

Run Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto began = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    Run run;
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    run.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

fs::path OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(at, end - at)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_StartUp(benchmark::State& state) {
    const fs::path yardstick = OnPath("godot3-server");
    if (yardstick.empty()) {
        state.SkipWithError("godot3-server is not installed (apt-get install godot3-server, to measure only)");
        return;
    }
    std::string scratch = (fs::temp_directory_path() / "footfall-startup-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path empty = fs::path(scratch) / "empty", data = fs::path(scratch) / "data";
    fs::create_directories(empty);
    fs::create_directories(data);
    std::ofstream(empty / "project.godot") << "config_version=4\n\n[application]\n\nconfig/name=\"Empty\"\n"
                                               "run/main_scene=\"res://main.tscn\"\n";
    std::ofstream(empty / "main.tscn") << "[gd_scene format=2]\n\n[node name=\"Main\" type=\"Node\"]\n";
    const std::vector<std::string> game{FOOTFALL_GAME, "--headless", "--frames", "1", "--data-dir", data.string()};
    const std::vector<std::string> peer{yardstick.string(), "--path", empty.string(), "--quit"};

    std::vector<double> gameSeconds, gameMegabytes, peerSeconds, peerMegabytes;
    for (auto _ : state) {
        const Run g = Spawn(game), p = Spawn(peer);
        if (!g.ok || !p.ok) {
            state.SkipWithError(!g.ok ? "footfall --headless --frames 1 failed" : "godot3-server failed");
            break;
        }
        gameSeconds.push_back(g.seconds);
        gameMegabytes.push_back(g.megabytes);
        peerSeconds.push_back(p.seconds);
        peerMegabytes.push_back(p.megabytes);
    }
    fs::remove_all(scratch);
    if (gameSeconds.empty()) return;
    const double gs = Median(gameSeconds), ps = Median(peerSeconds), gm = Median(gameMegabytes), pm = Median(peerMegabytes);
    state.counters["footfall_ms"] = gs * 1e3;
    state.counters["yardstick_ms"] = ps * 1e3;
    state.counters["time_ratio"] = gs / ps;
    state.counters["footfall_MB"] = gm;
    state.counters["yardstick_MB"] = pm;
    state.counters["rss_ratio"] = gm / pm;
}
BENCHMARK(BM_StartUp)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
