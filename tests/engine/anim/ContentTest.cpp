// Controllers and clips as content: every authoring mistake is refused with the file and place,
// the Animator's fields load from a template, and the shipped samples keep the state and event
// names the game's components rely on.
#include "AnimFixture.h"

#include "engine/core/Log.h"
#include "engine/data/ContentError.h"
#include "engine/data/Template.h"
#include "engine/math/Rotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace animtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Feeds hand-written controller and clip JSON to the content loader and compares each refusal with
// an expected "file: pointer: message" text. Two small builders wrap JSON fragments into whole
// documents, a static table pairs them with their messages, and one parameterized test plants each
// text under the same fixed path, which is why every expected message starts with that path.
// Further tests load an Animator from a template and then turn to the real content folder through
// a separate asset store. There the state names, the event order and a kick played on a rig are
// checked against what the game calls by name.
struct BadCase {
    const char* name;
    std::string text;      // of content/anim/bad.json
    std::string expected;  // "file: pointer: message"
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing
    // case shows its short name instead of a dump of the struct.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// The extra members go in front of "layers", so a non-empty value must bring its own trailing
// comma, as the row with "parameters": {"P": 0}, does. Several layers would be passed as one
// comma-separated string.
std::string ControllerText(const std::string& layers, const std::string& extra = "") {
    return R"({"$type": "AnimatorController", )" + extra + R"("layers": [)" + layers + "]}";
}
// The type member already ends in a comma, so the members text must not be empty: strict JSON has
// no trailing commas.
std::string ClipText(const std::string& members) { return R"({"$type": "AnimationClip", )" + members + "}"; }

const std::vector<BadCase>& BadCases() {
    // Each row gives the loader one mistake, and array indices in the pointers count from zero:
    // the second "A" of DuplicateState is /states/1. In KeysWithoutLength the length is left out
    // and counts as 0 s, so the key at 0 passes and the one at 0.2 is refused; the last /0 of that
    // pointer is the time, the first number of the key.
    static const std::vector<BadCase> cases = {
        {"FollowOnStateMissing", ControllerText(R"({"states": [{"name": "A", "next": "B"}]})"),
         "content/anim/bad.json: /layers/0/states/0/next: no state 'B' in this layer"},
        {"DefaultStateMissing", ControllerText(R"({"defaultState": "Z", "states": [{"name": "A"}]})"),
         "content/anim/bad.json: /layers/0/defaultState: no state 'Z' in this layer"},
        {"DuplicateState", ControllerText(R"({"states": [{"name": "A"}, {"name": "A"}]})"),
         "content/anim/bad.json: /layers/0/states/1/name: state 'A' appears twice in this layer"},
        {"StateWithoutName", ControllerText(R"({"states": [{"loop": true}]})"),
         "content/anim/bad.json: /layers/0/states/0: a state needs a name"},
        {"NegativeSpeed", ControllerText(R"({"states": [{"name": "A", "speed": -1}]})"),
         "content/anim/bad.json: /layers/0/states/0/speed: a state's speed cannot be negative"},
        {"UnknownSpeedParameter", ControllerText(R"({"states": [{"name": "A", "speedParameter": "Q"}]})", R"("parameters": {"P": 0}, )"),
         "content/anim/bad.json: /layers/0/states/0/speedParameter: no float parameter 'Q' in the controller"},
        {"LayerWithoutStates", ControllerText(R"({"name": "Base", "states": []})"),
         "content/anim/bad.json: /layers/0: a layer needs at least one state"},
        {"UnknownStateField", ControllerText(R"({"states": [{"name": "A", "loops": true}]})"),
         "content/anim/bad.json: /layers/0/states/0/loops: unknown field 'loops'"},
        {"BrokenClipOfAState", ControllerText(R"({"states": [{"name": "A", "clip": "anim/broken.json"}]})"),
         "content/anim/bad.json: /layers/0/states/0/clip: 'anim/broken.json' cannot be loaded"},
        {"EventBeyondTheLength", ClipText(R"("length": 0.5, "events": [{"time": 0.7, "method": "Hit"}])"),
         "content/anim/bad.json: /events/0/time: time 0.7 lies beyond the clip's length (0.5 s)"},
        {"KeysWithoutLength", ClipText(R"("tracks": [{"path": "a", "rotation": [[0, 0, 0, 0], [0.2, 0, 0, 0]]}])"),
         "content/anim/bad.json: /tracks/0/rotation/1/0: time 0.2 lies beyond the clip's length (0 s)"},
        {"KeysOutOfOrder", ClipText(R"("length": 1, "tracks": [{"path": "a", "position": [[0.3, 0, 0, 0], [0.1, 0, 0, 0]]}])"),
         "content/anim/bad.json: /tracks/0/position/1/0: keys must be in ascending time order"},
        {"KeyOfThreeNumbers", ClipText(R"("length": 1, "tracks": [{"path": "a", "rotation": [[0, 1, 2]]}])"),
         "content/anim/bad.json: /tracks/0/rotation/0: expected a rotation key [time, x, y, z] (Euler degrees)"},
        {"NegativeKeyTime", ClipText(R"("length": 1, "tracks": [{"path": "a", "position": [[-1, 0, 0, 0]]}])"),
         "content/anim/bad.json: /tracks/0/position/0/0: a key's time cannot be negative"},
        {"TrackWithoutKeys", ClipText(R"("length": 1, "tracks": [{"path": "a"}])"),
         "content/anim/bad.json: /tracks/0: a track needs \"rotation\" or \"position\" keys"},
        {"ConstantOfAnotherKind", ClipText(R"("length": 1, "events": [{"time": 0, "method": "Hit", "arg": [1]}])"),
         "content/anim/bad.json: /events/0/arg: expected an int, float, string or bool constant"},
        {"EventWithoutMethod", ClipText(R"("length": 1, "events": [{"time": 0}])"),
         "content/anim/bad.json: /events/0: an event needs \"method\""},
        {"UnknownEventKey", ClipText(R"("length": 1, "events": [{"time": 0, "method": "Hit", "when": 1}])"),
         "content/anim/bad.json: /events/0/when: unknown key 'when' of an animation event"},
    };
    return cases;
}

// GoogleTest constructs a new object for each row, so the fixture's members start afresh and one
// row's files are not carried into the next.
class BadContentTest : public ::testing::TestWithParam<BadCase>, public AnimFixture {};

TEST_P(BadContentTest, IsRefusedNamingFileAndPlace) {
    Add("anim/bad.json", GetParam().text);
    // Planted for every row, though only BrokenClipOfAState refers to it. Its event at 2 s lies
    // beyond the 1 s length, so the clip itself is refused and the controller must report the
    // place that named it.
    Add("anim/broken.json", ClipText(R"("length": 1, "events": [{"time": 2, "method": "Hit"}])"));
    try {
        Content().LoadAnyRecord("anim/bad.json");
        // FAIL returns from the test body, so the second load below is reached only after the
        // first one was refused.
        FAIL() << "loaded";
    } catch (const data::ContentError& e) {
        // The expected text only has to occur somewhere in what(), which leaves room for further
        // detail around it.
        EXPECT_THAT(e.what(), HasSubstr(GetParam().expected));
    }
    // A second request for the same path must throw again; a store that remembered a half-built
    // record after the first failure would hand it out here.
    EXPECT_THROW(Content().LoadAnyRecord("anim/bad.json"), data::ContentError) << "and keeps failing";
}

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BadContentTest, ::testing::ValuesIn(BadCases()), [](const auto& info) { return std::string(info.param.name); });

class AnimContentTest : public ::testing::Test, public AnimFixture {};

TEST_F(AnimContentTest, AnimatorFieldsLoadFromATemplate) {
    // The default is the second state on purpose: a loader that ignored "defaultState" and took
    // the first one would report "A" below.
    Add("anim/c.json", ControllerText(R"({"defaultState": "B", "states": [{"name": "A"}, {"name": "B"}]})"));
    Add("templates/rig.json", R"({"name": "Rig", "components": [
        {"$type": "Animator", "controller": "anim/c.json", "updateMode": "AnimatePhysics"}]})");
    Object* rig = Content().LoadTemplate("templates/rig.json")->Instantiate(world);
    auto* animator = rig->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, Controller("anim/c.json")) << "one shared record";
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::AnimatePhysics);
    // No world step has run yet, so the default state has to be visible as soon as the template is
    // instantiated.
    EXPECT_EQ(animator->CurrentStateName(0), "B");
    EXPECT_EQ(system.AnimatorCount(), 1u);
}

// The shipped samples, loaded from the content folder.
class ShippedContentTest : public ::testing::Test, public AnimFixture {
protected:
    // Opened on the real folder, apart from the store the other tests fill with Add(). The
    // AnimFixture base is constructed before this member, so Types() can be used in the
    // initializer.
    std::shared_ptr<data::Assets> shipped = data::Assets::OpenFolder(FOOTFALL_CONTENT_DIR, Types());

    // Returns the event methods of one state's clip in stored order, and on the way checks what
    // the attack states share: no loop, a follow-on to the layer's default state, and a last event
    // exactly at the clip's length. The state must have a clip with at least one event, because
    // the last event is read.
    std::vector<std::string> EventsOf(const std::string& controller, int layer, const std::string& state) {
        const auto c = shipped->Load<AnimatorController>(controller);
        // at() throws on a layer index the controller does not have, which ends the test with a
        // failure instead of reading past the vector.
        const AnimatorLayer& l = c->layers.at(static_cast<std::size_t>(layer));
        const int i = l.FindState(state);
        // A fatal ASSERT cannot be used in a function that returns a value, hence the non-fatal
        // check followed by an early return. The empty list then also fails the caller's
        // ElementsAre.
        EXPECT_GE(i, 0) << state;
        if (i < 0) return {};
        const AnimatorState& s = l.states[static_cast<std::size_t>(i)];
        EXPECT_FALSE(s.loop);
        EXPECT_EQ(s.next, l.states[static_cast<std::size_t>(l.DefaultIndex())].name) << "an attack hands back to the layer's rest state";
        std::vector<std::string> names;
        for (const AnimationEvent& e : s.clip->events) names.push_back(e.method);
        EXPECT_FLOAT_EQ(s.clip->events.back().time, s.clip->length) << "the finishing event sits at the end";
        return names;
    }
};

TEST_F(ShippedContentTest, EveryFileLoads) {
    int files = 0;
    // The iterator does not descend into subfolders and applies no filter, so each entry directly
    // in "anim" has to load as a record. The path is rebuilt from the file name because the store
    // addresses content relative to its root.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FOOTFALL_CONTENT_DIR) / "anim")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_NO_THROW(shipped->LoadAnyRecord("anim/" + entry.path().filename().string()));
        ++files;
    }
    // A lower bound keeps the loop from passing on an empty folder, while new samples can be added
    // without touching the test.
    EXPECT_GE(files, 11);
}

TEST_F(ShippedContentTest, ControllersKeepTheGamesStateAndEventNames) {
    // The leg's whoosh ("Play" on its audio source) comes before the hit.
    EXPECT_THAT(EventsOf("anim/leg.json", 0, "Attack"), ElementsAre("Play", "OnKickCallback", "OnFinishCallback"));
    EXPECT_THAT(EventsOf("anim/gun.json", 0, "Attack"), ElementsAre("OnAttackCallback", "OnAttackFinishCallback"));
    // The enemy's attack sits on its second layer, index 1, while its "Idle" and "Dance" are
    // looked up on layer 0 below.
    EXPECT_THAT(EventsOf("anim/enemy.json", 1, "Attack"), ElementsAre("OnDamage", "OnFinish"));

    const auto leg = shipped->Load<AnimatorController>("anim/leg.json");
    EXPECT_GE(leg->layers[0].FindState("Dance"), 0);
    const auto gun = shipped->Load<AnimatorController>("anim/gun.json");
    EXPECT_EQ(gun->layers[0].states[static_cast<std::size_t>(gun->layers[0].DefaultIndex())].name, "Idle");
    const auto enemy = shipped->Load<AnimatorController>("anim/enemy.json");
    EXPECT_EQ(enemy->parameters.count("PlanarSpeed"), 1u);
    EXPECT_EQ(enemy->parameters.count("RotationSpeed"), 1u);
    EXPECT_GE(enemy->layers[0].FindState("Idle"), 0);
    EXPECT_GE(enemy->layers[0].FindState("Dance"), 0);
}

TEST_F(ShippedContentTest, KickPlaysOnTheThreeBoneLegRig) {
    // Capturing starts before the rig exists, so a complaint about a missing bone at the first
    // evaluation is already caught.
    LogCapture log;
    Animator* leg = MakeRig(shipped->Load<AnimatorController>("anim/leg.json"), "Leg");
    std::vector<std::string> calls;
    leg->GetObject().AddComponent<ContractReceiver>()->journal = &calls;
    world.Step(1);
    // Taken by value after one step, so it holds the pose of the default state and does not change
    // when the bone moves.
    const math::Quaternion rest = Bone(leg, "thigh").LocalRotation();
    leg->Play("Attack");
    world.Step(2);
    EXPECT_TRUE(leg->IsInState(0, "Attack"));
    EXPECT_FALSE(math::Approximately(Bone(leg, "thigh").LocalRotation(), rest)) << "the thigh swings";
    world.Step(2);
    // The clip's first event, "Play", leaves no entry in this journal, so exactly the two
    // callbacks are expected, in this order.
    EXPECT_THAT(calls, ElementsAre("OnKickCallback", "OnFinishCallback"));
    EXPECT_TRUE(leg->IsInState(0, "Idle"));
    EXPECT_FALSE(log.Contains("no object at")) << "every bone path names a bone of the rig";
}

}  // namespace
}  // namespace animtest
