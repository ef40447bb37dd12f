/*
 * Runs content files through their loaders and gathers the failures into one report instead of
 * stopping at the first. The caller's checks claim files first, then come the layers and the build
 * list, then the unclaimed JSON files sorted into templates, scenes, records and others, and last
 * the content checks of the registered types. Each step runs inside Collector::Try, which turns
 * exceptions into problems, so a step reports by throwing and the next one still runs.
 */
#include "engine/data/ContentValidator.h"

#include "engine/core/SceneManager.h"

#include <algorithm>
#include <set>

namespace engine::data {
namespace {

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string_view x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

class Collector {
public:
    explicit Collector(ValidationReport& r) : _r(r) {}
    template <class F>
    void Try(F&& f) {
        // ContentError is itself a std::exception, so it has to be caught first; the general
        // handler would flatten its located problems into one message without file or pointer.
        try {
            f();
        } catch (const ContentError& e) {
            for (const Problem& p : e.Problems()) Add(p);
        } catch (const std::exception& e) {
            // The game's own loaders name the file and the JSON pointer in their message.
            Add(Problem{{}, {}, e.what()});
        }
    }

private:
    void Add(const Problem& p) {
        // A problem met again through another load has the same text and is listed once.
        if (_seen.insert(p.ToString()).second) _r.problems.push_back(p);
    }
    ValidationReport& _r;
    std::set<std::string> _seen;
};

void CheckBuildList(Assets& assets, ValidationReport& report, Collector& collect) {
    const std::string path = "build.json";
    collect.Try([&] {
        JsonNode doc = assets.ReadJson(path);
        ReadContext ctx(assets.Display(path), assets.Types(), assets.Layers(), &assets);
        ctx.Expect(doc, JsonNode::Kind::Object, "an object {\"scenes\": [...]}");
        const JsonNode* scenes = doc.Find("scenes");
        if (!scenes) ctx.Fail(doc, "a build list needs \"scenes\"");
        ctx.Expect(*scenes, JsonNode::Kind::Array, "an array of scene names");
        if (scenes->Size() == 0) ctx.Fail(*scenes, "no scenes listed");
        std::set<std::string> names;
        // Bad entries are collected and thrown together at the end, so one run shows them all.
        std::vector<Problem> problems;
        for (std::size_t i = 0; i < scenes->Size(); ++i) {
            const JsonNode& n = (*scenes)[i];
            if (!n.IsString() || n.String().empty()) {
                problems.push_back(ctx.ProblemAt(n, "expected a scene name"));
                continue;
            }
            if (const std::string problem = SceneManager::SceneNameProblem(n.String()); !problem.empty()) {
                problems.push_back(ctx.ProblemAt(n, problem));
                continue;
            }
            if (!names.insert(n.String()).second) problems.push_back(ctx.ProblemAt(n, "duplicate scene '" + n.String() + "'"));
            // A scene without a file is a note, not a problem, and leaves Ok() true.
            if (!assets.HasScene(n.String()))
                report.notes.push_back(ctx.File() + ": scene '" + n.String() + "' has no file scenes/" + n.String() +
                                       ".json (it must be built in code)");
        }
        if (!problems.empty()) throw ContentError(problems);
    });
}

}  // namespace

ValidationReport ContentValidator::Run(Assets& assets, const std::vector<FileCheck>& checks) {
    ValidationReport report;
    Collector collect(report);
    const std::vector<std::string> files = assets.Files().List("");
    std::set<std::string> taken;
    for (const FileCheck& check : checks) {
        for (const std::string& path : files) {
            // The first check that takes a path owns it. The path is marked before loading, so a
            // file that fails is not tried again by a later check or by the loaders below.
            if (taken.count(path) || !check.takes(path)) continue;
            taken.insert(path);
            ++report.checkedFiles;
            collect.Try([&] { check.load(path); });
        }
    }
    collect.Try([&] { assets.Layers(); });
    if (assets.Files().Exists("build.json"))
        CheckBuildList(assets, report, collect);
    else
        collect.Try([&] { throw ContentError(Problem{assets.Display("build.json"), {}, "file not found"}); });

    for (const std::string& path : files) {
        if (taken.count(path) || !EndsWith(path, ".json") || path == "build.json") continue;
        if (StartsWith(path, "templates/")) {
            ++report.templates;
            collect.Try([&] { assets.LoadTemplate(path); });
        } else if (StartsWith(path, "scenes/") && path.find('/', 7) == std::string::npos) {
            // The slash search starts at 7, just past "scenes/": scenes/a.json is a scene, while
            // scenes/old/a.json goes to the record test below.
            ++report.scenes;
            collect.Try([&] { assets.LoadSceneFile(path); });
        } else {
            collect.Try([&] {
                JsonNode doc = assets.ReadJson(path);
                if (doc.IsObject() && doc.Find("$type")) {
                    // Counted only once the file has parsed, unlike templates and scenes, which
                    // are counted before loading.
                    ++report.records;
                    assets.LoadAnyRecord(path);
                } else {
                    ++report.otherFiles;
                }
            });
        }
    }
    for (const TypeRegistry::ContentCheck& check : assets.Types().ContentChecks())
        collect.Try([&] {
            std::vector<Problem> problems = check(assets);
            if (!problems.empty()) throw ContentError(std::move(problems));
        });
    return report;
}

}  // namespace engine::data
