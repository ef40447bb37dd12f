// A hit record authored where a template embeds one: damage, force and force mode by name; the
// run-time parts are not authorable.
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"
#include "game/combat/DamageInfo.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using game::combat::DamageInfo;
using ::testing::HasSubstr;

namespace {

// The smallest component that embeds a hit record. Describe binds the JSON name to the member, and
// the record's own fields are then read by the rules of DamageInfo.
struct Striker : engine::Component {
    DamageInfo damageInfo;
    static void Describe(engine::data::Fields<Striker>& f) { f("damageInfo", &Striker::damageInfo); }
};

// Wraps the record in a template with a single component, so its fields sit under
// /components/0/damageInfo, the prefix of the error paths expected below.
std::string Template(const std::string& record) {
    return R"({"name": "Striker", "components": [{"$type": "Striker", "damageInfo": )" + record + "}]}";
}

}  // namespace

TEST(DamageInfoContent, DamageForceAndModeAreAuthoredAndTheRestIsNot) {
    engine::data::TypeRegistry types;
    types.Register<Striker>("Striker");
    auto files = std::make_shared<engine::data::MemoryFileSource>();
    files->Set("templates/good.json", Template(R"({"Damage": 2, "Force": 9, "ForceMode": "Impulse"})"));
    // Shove names no force mode, while the two records after it use fields that exist at run time
    // but are not open to content.
    files->Set("templates/mode.json", Template(R"({"Damage": 1, "ForceMode": "Shove"})"));
    files->Set("templates/owner.json", Template(R"({"Damage": 1, "Owner": "."})"));
    files->Set("templates/point.json", Template(R"({"Point": [0, 1, 0]})"));
    engine::data::Assets assets(files, types);

    test::TestWorld w;
    engine::Object* o = assets.LoadTemplate("templates/good.json")->Instantiate(w);
    const DamageInfo& d = o->GetComponent<Striker>()->damageInfo;
    EXPECT_FLOAT_EQ(d.Damage, 2);
    EXPECT_FLOAT_EQ(d.Force, 9);
    EXPECT_EQ(d.ForceMode, engine::physics::ForceMode::Impulse);
    EXPECT_FALSE(d.Owner) << "the dealer sets the owner at run time";

    // Each message has the file first and then the path to the field at fault, as in
    // "templates/mode.json: /components/0/damageInfo/ForceMode".
    const struct {
        const char* path;
        const char* error;
    } bad[] = {
        {"templates/mode.json", "/components/0/damageInfo/ForceMode"},
        {"templates/owner.json", "/components/0/damageInfo/Owner"},
        {"templates/point.json", "/components/0/damageInfo/Point"},
    };
    for (const auto& b : bad) {
        try {
            // The error has to come from loading, before anything is instantiated. A file that
            // loads is recorded as a failure, and the loop still goes on to the others.
            assets.LoadTemplate(b.path);
            ADD_FAILURE() << b.path << " loaded";
        } catch (const engine::data::ContentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(std::string(b.path) + ": " + b.error)) << e.what();
        }
    }
}
