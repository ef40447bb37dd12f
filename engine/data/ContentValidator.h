#pragma once
// Checks a whole content folder with the same loader the game uses: every template
// (templates/**.json), every scene (scenes/*.json), every record (any other .json file whose
// top level has "$type"), the build list (build.json) and the physics layer names. Every file is
// tried, so the report holds the problems of all of them, each located. Then the content checks
// the registered modules added (TypeRegistry::AddContentCheck) run over the whole folder.
//
// Kinds of file the engine does not know (settings, sound descriptions, string tables...) come
// as FileChecks from whoever owns their loader: each names the files it takes and loads one with
// the game's own loader, which throws on anything the game would refuse. They run first, in
// order, so a check can fill what later files refer to (the sound library before templates that
// name clips). Files no check takes and that are no template, scene or record only need to parse.
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::data {

struct ValidationReport {
    std::vector<Problem> problems;
    std::vector<std::string> notes;  // worth knowing, not wrong (a build-list scene made in code)
    int templates = 0;
    int scenes = 0;
    int records = 0;
    int otherFiles = 0;
    int checkedFiles = 0;  // taken by a FileCheck

    bool Ok() const { return problems.empty(); }
};

struct FileCheck {
    std::string kind;                                        // "sound description", for the report
    std::function<bool(const std::string& path)> takes;       // path relative to the content folder
    std::function<void(const std::string& path)> load;        // throws ContentError or std::exception
};

class ContentValidator {
public:
    static ValidationReport Run(Assets& assets, const std::vector<FileCheck>& checks = {});
};

}  // namespace engine::data
