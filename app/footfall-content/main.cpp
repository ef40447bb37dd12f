// footfall-content: tools over the content folder.
//   footfall-content validate [DIR]   loads every scene, template and record and lists every
//                                     problem; exits 1 if there is any.
//   footfall-content levels build [--check]
//                                     assembles every level from the room kit (levels/kit.json)
//                                     and writes the level templates, their baked navigation
//                                     meshes and the level list; with --check writes nothing and
//                                     exits 1 if a file differs.
//   footfall-content levels time [--game EXE] [--seeds N]
//                                     plays every level with the bot on seeds 1..N and sets each
//                                     level's time limit to its fastest clear x 1.6, rounded up
//                                     to 5 s.
//   footfall-content levels check [DIR]
//                                     builds every level of the level list with its navigation
//                                     mesh and lists what would keep a player from finishing it;
//                                     exits 1 if there is any.
#include "app/footfall-content/CompactJson.h"
#include "app/footfall-content/ContentTypes.h"
#include "app/footfall-content/LevelCheck.h"
#include "app/footfall-content/LevelKit.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentValidator.h"
#include "engine/data/DiskFileSource.h"
#include "engine/nav/NavMesh.h"
#include "game/flow/LevelInfo.h"
#include "game/ContentFiles.h"
#include "game/GameHost.h"
#include "game/StartupCheck.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <filesystem>
#include <iostream>

#ifndef FOOTFALL_DEFAULT_CONTENT_DIR
// Used only when the build defines no folder of its own; being relative, it is looked up from the
// directory the tool is started in.
#define FOOTFALL_DEFAULT_CONTENT_DIR "content"
#endif
#ifndef FOOTFALL_GAME_EXECUTABLE
// A bare name like this is found through PATH, since Levels hands it to a shell.
#define FOOTFALL_GAME_EXECUTABLE "footfall"
#endif

namespace {

int Validate(const std::filesystem::path& dir, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "footfall-content: '" << dir.string() << "' is not a folder\n";
        return 1;
    }
    engine::data::TypeRegistry& types = engine::data::TypeRegistry::Default();
    footfall_content::RegisterContentTypes(types);
    // What the game refuses before its first scene: the start-up scene and its level list.
    types.AddContentCheck(&game::StartupCheck::Run);
    engine::data::JsonLimits limits;
    if (maxBytes > 0) limits.maxBytes = maxBytes;
    auto assets = std::make_shared<engine::data::Assets>(std::make_shared<engine::data::DiskFileSource>(dir), types, limits);
    // The game's own loaders for its settings, sounds and meshes; the sounds first, as content names them.
    const engine::data::ValidationReport report = engine::data::ContentValidator::Run(*assets, game::ContentFiles::Checks(dir));
    for (const std::string& note : report.notes) std::cout << "note: " << note << '\n';
    for (const engine::data::Problem& p : report.problems) std::cout << p.ToString() << '\n';
    std::cout << "checked " << report.templates << " templates, " << report.scenes << " scenes, " << report.records
 << " records, " << report.checkedFiles
              << " settings, sound and mesh files and " << report.otherFiles << " other files: " << report.problems.size()
              << (report.problems.size() == 1 ? " problem" : " problems") << '\n';
    return report.Ok() ? 0 : 1;
}

// Relative to the content folder. ListedTimes reads the list here and Levels writes it back here,
// which is how times survive from one run to the next.
constexpr const char* kLevelList = "templates/levels/level_list.json";

// A file that cannot be opened reads as an empty string, and both callers rely on that:
// ListedTimes then finds no list, and Put sees a difference from the text it expected. Binary mode
// keeps the bytes as they are on disk for that comparison.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The time limits the level list holds now, by level number (none when there is no list yet).
std::map<int, float> ListedTimes(const std::filesystem::path& content) {
    std::map<int, float> times;
    // The last argument turns exceptions off: empty or malformed text gives a discarded value,
    // which is not an object, so the next line returns an empty map.
    const nlohmann::json list = nlohmann::json::parse(ReadText(content / kLevelList), nullptr, false);
    if (!list.is_object()) return times;
    // A missing "components" or "levels" key counts as an empty array. An entry lacking its number
    // or its time is passed over, and if a number appears twice the later entry wins.
    for (const auto& component : list.value("components", nlohmann::json::array()))
        for (const auto& level : component.value("levels", nlohmann::json::array()))
            if (level.contains("Number") && level.contains("GameTime")) times[level["Number"].get<int>()] = level["GameTime"].get<float>();
    return times;
}

// Builds the level list in the layout ListedTimes reads back. A time found in the map wins over
// the kit's estimate, so rebuilding the levels does not discard limits already measured or set by
// hand.
nlohmann::ordered_json LevelList(const footfall_content::LevelKit& kit, const std::map<int, float>& times) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (int n = 1; n <= kit.LevelCount(); ++n) {
        const auto listed = times.find(n);
        const float time = listed != times.end() ? listed->second : kit.EstimatedTime(n);
        // A whole time is written as an integer, 70 rather than 70.0, and a fractional one such as
        // 72.5 as it is. The text has to come out the same on every run because --check compares
        // it byte for byte.
        levels.push_back(nlohmann::ordered_json{{"Number", n},
                                                {"GameTime", std::round(time) == time ? nlohmann::ordered_json(static_cast<int>(time)) : nlohmann::ordered_json(time)},
                                                {"LevelTemplate", footfall_content::LevelKit::LevelPath(n)},
                                                {"Music", kit.Music(n)}});
    }
    nlohmann::ordered_json storage{{"$type", "LevelStorage"}, {"levels", levels}};
    nlohmann::ordered_json list;
    list["name"] = "LevelStorage";
    list["components"] = nlohmann::ordered_json::array({storage});
    return list;
}

// Writes (or, checking, compares) the files; returns the stale ones.
std::vector<std::string> Put(const std::filesystem::path& content, const std::vector<std::pair<std::string, std::string>>& files, bool check) {
    // Filled only when checking. After a writing run it is empty, which Levels turns into exit
    // code 0.
    std::vector<std::string> stale;
    for (const auto& [path, text] : files) {
        const std::filesystem::path file = content / path;
        if (check) {
            if (ReadText(file) != text) stale.push_back(path);
            continue;
        }
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is flushed
        // before NavMeshes loads the level files.
        std::ofstream(file, std::ios::binary) << text;
    }
    return stale;
}

// Each level's baked navigation mesh, as the game builds it on installing the level from its
// template as it stands in the folder (read afresh): alone in the world, before its first frame.
std::vector<std::pair<std::string, std::string>> NavMeshes(const std::filesystem::path& content, engine::World& world,
                                                           game::GameHost& host, int count) {
    // Results are gathered in memory and returned together, so a level that fails to build throws
    // before Put has written any mesh.
    std::vector<std::pair<std::string, std::string>> files;
    const auto assets = engine::data::Assets::OpenFolder(content);
    for (int n = 1; n <= count; ++n) {
        const std::string level = footfall_content::LevelKit::LevelPath(n);
        engine::Object* root = assets->LoadTemplate(level)->Instantiate(world);
        const engine::nav::NavStatus built = host.Navigation().Build();
        if (!built) throw std::runtime_error(level + ": no navigation mesh: " + built.message);
        files.emplace_back(game::flow::LevelInfo::NavMeshPath(level), host.Navigation().Baked());
        // The level must be gone before the next one is instantiated, or its geometry would still
        // stand in the shared world when the next mesh is built. Clearing the navigation likewise
        // drops this level's mesh.
        world.DestroyImmediate(root);
        host.Navigation().Clear();
    }
    return files;
}

// Serves both "build" and "time". Building makes the templates, the list and the meshes; timing
// plays the levels first and then writes the list alone. Any exception ends the run with its
// message and exit code 1.
int Levels(const std::filesystem::path& content, bool build, bool check, const std::string& game, int seeds) {
    try {
        // Declared first so that it is destroyed last: the host is constructed on this world, and
        // the kit loads its rooms into it through the host's assets.
        engine::World world;
        game::GameHost host(world, game::GameHostSettings{content});
        const footfall_content::LevelKit kit(content, host.Assets(), world);
        std::map<int, float> times = ListedTimes(content);
        if (!build) {
            for (int n = 1; n <= kit.LevelCount(); ++n) {
                // Zero stands for "no clear yet", both in the comparison below and after the last
                // seed.
                float best = 0.0f;
                for (int seed = 1; seed <= seeds; ++seed) {
                    // Each run is a separate headless process. Its error output is dropped,
                    // leaving only standard output to read.
                    const std::string command = "'" + game + "' --headless --level " + std::to_string(n) + " --bot --seed " + std::to_string(seed) +
                                                " --bot-limit 600 2>/dev/null";
                    // popen fails only when the pipe or the shell cannot be started. If the shell
                    // cannot find the game, the output is simply empty and the run counts as no
                    // clear.
                    FILE* pipe = popen(command.c_str(), "r");
                    if (!pipe) throw std::runtime_error("cannot run " + game);
                    std::string line, last;
                    char buffer[4096];
                    while (fgets(buffer, sizeof buffer, pipe)) {
                        // fgets returns at most 4095 characters, so a longer line arrives in
                        // pieces and is joined here until its newline comes. Only the last
                        // complete line is kept, as that is where the report is expected.
                        line += buffer;
                        if (line.back() == '\n') {
                            last = line;
                            line.clear();
                        }
                    }
                    pclose(pipe);
                    // Output that is not JSON gives a discarded value rather than an exception,
                    // and so does no output at all; such a run is ignored like one that did not
                    // finish.
                    const nlohmann::json report = nlohmann::json::parse(last, nullptr, false);
                    if (report.is_object() && report.value("result", "") == "finished") {
                        const float t = report.value("time", 0.0f);
                        if (best == 0.0f || t < best) best = t;
                    }
                }
                if (best == 0.0f) {
                    std::cerr << "footfall-content: level " << n << ": the bot finished it on no seed; its time stays " << times[n] << " s\n";
                    continue;
                }
                // For example, a fastest clear of 41.3 s gives 66.08, which is 13.2 steps of 5 s,
                // rounded up to 14 steps: 70 s.
                times[n] = std::ceil(best * 1.6f / 5.0f) * 5.0f;
                std::cout << "level " << n << ": fastest clear " << best << " s, time limit " << times[n] << " s\n";
            }
        }
        // Every template is assembled before the first Put, so a level whose rooms cannot be
        // joined throws while the folder is still untouched.
        std::vector<std::pair<std::string, std::string>> files;
        if (build)
            for (int n = 1; n <= kit.LevelCount(); ++n) files.emplace_back(footfall_content::LevelKit::LevelPath(n), footfall_content::CompactJson(kit.Level(n)));
        // Added in both modes; when timing it is the only file.
        files.emplace_back(kLevelList, footfall_content::CompactJson(LevelList(kit, times)));
        std::vector<std::string> stale = Put(content, files, check);
        // The meshes follow from the level files in the folder, so they come after those are
        // written; checking, a stale level is named already.
        if (build)
            for (const std::string& s : Put(content, NavMeshes(content, world, host, kit.LevelCount()), check)) stale.push_back(s);
        for (const std::string& s : stale) std::cerr << "footfall-content: out of date: " << s << '\n';
        if (!stale.empty()) std::cerr << "footfall-content: run 'footfall-content levels build' and commit the result\n";
        return stale.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "footfall-content: " << e.what() << '\n';
        return 1;
    }
}

// The qualified call below reaches the library function of the same name; this wrapper prints its
// findings and turns them into an exit code.
int CheckLevels(const std::filesystem::path& dir) {
    std::error_code ec;
    // The presence of build.json is what marks a content folder here, tested before anything is
    // loaded from it.
    if (!std::filesystem::is_regular_file(dir / "build.json", ec)) {
        std::cerr << "footfall-content: '" << dir.string() << "' has no build.json\n";
        return 1;
    }
    try {
        int checked = 0;
        const std::vector<std::string> problems = footfall_content::CheckLevels(dir, checked);
        for (const std::string& p : problems) std::cout << p << '\n';
        std::cout << checked << (checked == 1 ? " level" : " levels") << " checked: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << '\n';
        return problems.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "footfall-content: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Footfall content tools"};
    app.require_subcommand(1);
    // Shared by the three options that name a folder. Only one tool runs per call, so whichever
    // was given overwrites the default.
    std::string dir = FOOTFALL_DEFAULT_CONTENT_DIR;
    CLI::App* validate = app.add_subcommand("validate", "Check every scene, template and record of a content folder");
    validate->add_option("DIR", dir, "Content folder (default: the game's own)");
    std::size_t maxBytes = 0;
    validate->add_option("--max-bytes", maxBytes, "Largest file accepted, in bytes (default 4 MiB)");
    CLI::App* levels = app.add_subcommand("levels", "The levels assembled from the room kit");
    levels->require_subcommand(1);
    // Lets "--content" be written after the nested command, as in "levels build --content DIR". It
    // must come before the nested commands are added, because CLI11 copies this setting to a
    // subcommand when it is created.
    levels->fallthrough();
    levels->add_option("--content", dir, "Content folder (default: the game's own)");
    CLI::App* build = levels->add_subcommand("build", "Assemble every level and write the level templates, their navigation meshes and the level list");
    bool check = false;
    build->add_flag("--check", check, "Write nothing; fail if a file differs from what would be written");
    CLI::App* checkLevels = levels->add_subcommand("check", "Check that every level of the level list can be finished");
    checkLevels->add_option("DIR", dir, "Content folder (default: the game's own)");
    CLI::App* time = levels->add_subcommand("time", "Set each level's time limit from the bot's fastest clear");
    std::string gameExe = FOOTFALL_GAME_EXECUTABLE;
    int seeds = 5;
    time->add_option("--game", gameExe, "The game executable");
    // The lower bound guarantees at least one run per level.
    time->add_option("--seeds", seeds, "Bot runs per level, seeds 1 to N (default 5)")->check(CLI::Range(1, 100));
    // The macro returns from main by itself on a parse error or a help request.
    CLI11_PARSE(app, argc, argv);
    if (validate->parsed()) return Validate(dir, maxBytes);
    // Tested before "levels", which also counts as parsed whenever one of its nested commands is.
    // Past this line only "build" and "time" remain, so a false build->parsed() means "time".
    if (checkLevels->parsed()) return CheckLevels(dir);
    if (levels->parsed()) return Levels(dir, build->parsed(), check, gameExe, seeds);
    return 1;
}
