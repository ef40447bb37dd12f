// The validator over a content folder on disk: every file is tried and every problem is listed
// with its place; build-list scenes without a file are notes, files of other kinds only parse.
#include "TestTypes.h"
#include "engine/data/ContentValidator.h"
#include "engine/data/DiskFileSource.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

TEST(ValidatorTest, ReportsEveryProblemOfEveryFile) {
    Assets assets(std::make_shared<DiskFileSource>(FOOTFALL_DATA_FIXTURES "/typed"), Types());
    const ValidationReport r = ContentValidator::Run(assets);
    std::vector<std::string> lines;
    for (const Problem& p : r.problems) lines.push_back(p.ToString());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "typed/feet/bad.json: /ID: expected a string (line 1, column 29)",
                         "typed/scenes/Arena.json: /roots/1/components/1/onClick/0/arg: expected a bool argument (line 4, column 136)",
                         "typed/templates/broken_gunner.json: /components/0/head: no object at 'Nose' (line 4, column 37)",
                         "typed/templates/broken_gunner.json: /components/0/ratio: expected a number (line 4, column 54)",
                         "typed/templates/broken_gunner.json: /components/0/foot: 'feet/missing.json' does not exist (line 4, column 70)",
                     }));
    EXPECT_EQ(r.notes, (std::vector<std::string>{"typed/build.json: scene 'Startup' has no file scenes/Startup.json (it must be built in code)"}));
    EXPECT_EQ(r.templates, 2);
    EXPECT_EQ(r.scenes, 1);
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.otherFiles, 1);
}

}  // namespace
}  // namespace datatest
