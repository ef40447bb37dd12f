#pragma once
// Checks a whole content folder with the same loader the game uses: every template
// (templates/**.json), every scene (scenes/*.json), every record (any other .json file whose
// top level has "$type"), the build list (build.json) and the physics layer names. Every file is
// tried, so the report holds the problems of all of them, each located; JSON files of other
// kinds (string tables, audio descriptions...) are only checked to parse. Then the content checks
// the registered modules added (TypeRegistry::AddContentCheck) run over the whole folder.
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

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

    bool Ok() const { return problems.empty(); }
};

class ContentValidator {
public:
    static ValidationReport Run(Assets& assets);
};

}  // namespace engine::data
