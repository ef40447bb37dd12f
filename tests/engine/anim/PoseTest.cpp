// Bone tracks: children reach the authored local poses, keys interpolate (slerp for rotations,
// linear for positions), later layers override earlier ones, and missing bones are reported.
#include "AnimFixture.h"

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace animtest {
namespace {

// Plays small clips on a bone rig and compares the local transforms with the authored keys after a
// known number of world steps. SetUp plants four clips and one controller with two layers: the
// first layer moves the bones, the second starts in a state without a clip and can override the
// thigh for a while. Each test starts a state, steps the world in frames of 1/8 s and reads the
// bones back, so the expected values follow from frame count times 1/8 s.
class PoseTest : public ::testing::Test, public AnimFixture {
protected:
    void SetUp() override {
        Add("anim/rest.json", R"({"$type": "AnimationClip", "length": 1,
            "tracks": [{"path": "thigh", "rotation": [[0, 0, 0, 10]]}]})");
        // The shin has keys at 0, 0.5 and 1 s to test the way between them, while the foot has a
        // single key that holds for the whole clip. The path "." addresses the animated object
        // itself.
        Add("anim/pose.json", R"({"$type": "AnimationClip", "length": 1, "tracks": [
            {"path": "thigh/shin", "rotation": [[0, 0, 0, 0], [0.5, 90, 0, 0], [1, 90, 90, 0]],
                                   "position": [[0, 0, 0, 0], [1, 0, -1, 0]]},
            {"path": "thigh/shin/foot", "rotation": [[0, 0, 0, 45]]},
            {"path": ".", "position": [[0, 1, 2, 3]]}]})");
        // Two frames long, so it is still playing one step after its start and over after three.
        Add("anim/wave.json", R"({"$type": "AnimationClip", "length": 0.25,
            "tracks": [{"path": "thigh", "rotation": [[0, 0, 30, 0]]}]})");
        // The first track names a bone the standard rig lacks, the second one it has, so one clip
        // shows both the report and the tracks that go on.
        Add("anim/broken.json", R"({"$type": "AnimationClip", "length": 1, "tracks": [
            {"path": "thigh/extra", "position": [[0, 0, 0, 0], [1, 0, 0, 2]]},
            {"path": "thigh/shin", "position": [[0, 0, 0, 0], [1, 4, 0, 0]]}]})");
        // Neither layer names a default, so each starts in its first state: "Rest" tilts the thigh
        // by 10 degrees and "Empty" leaves every bone to the layer before it.
        Add("anim/rig.json", R"({"$type": "AnimatorController", "layers": [
            {"states": [{"name": "Rest", "clip": "anim/rest.json", "loop": true},
                        {"name": "Pose", "clip": "anim/pose.json"},
                        {"name": "Broken", "clip": "anim/broken.json"}]},
            {"states": [{"name": "Empty"}, {"name": "Wave", "clip": "anim/wave.json", "next": "Empty"}]}]})");
    }

    // Compares the angle between the rotations, since one rotation can be written as several Euler
    // triples. The Euler angles are only printed on failure.
    static void ExpectRotation(const Transform& t, const math::Quaternion& expected) {
        EXPECT_LT(math::Angle(t.LocalRotation(), expected), 1e-3f)
            << "euler " << math::EulerAngles(t.LocalRotation()).x << " " << math::EulerAngles(t.LocalRotation()).y << " "
            << math::EulerAngles(t.LocalRotation()).z;
    }
    static void ExpectPosition(const Transform& t, const math::Vector3& expected) {
        EXPECT_NEAR(t.LocalPosition().x, expected.x, 1e-5f);
        EXPECT_NEAR(t.LocalPosition().y, expected.y, 1e-5f);
        EXPECT_NEAR(t.LocalPosition().z, expected.z, 1e-5f);
    }
};

TEST_F(PoseTest, TracksMoveTheBonesToTheAuthoredPoseAndInterpolateBetweenKeys) {
    Animator* a = MakeRig("anim/rig.json");
    // The foot has no position track, so this offset survives the playback and makes the shin's
    // turn visible in the foot's world position at the end.
    Bone(a, "thigh/shin/foot").SetLocalPosition({0.0f, 0.0f, 1.0f});
    a->Play("Pose");
    struct Case {
        int frame;  // 1/8 s each
        math::Quaternion shin;
        float shinY;
    };
    // Euler(90, 90, 0) is Euler(90, 0, 0) yawed by 90° about world up, so the way between them
    // passes Euler(90, 45, 0).
    const Case cases[] = {{2, math::Euler(45, 0, 0), -0.25f},  {4, math::Euler(90, 0, 0), -0.5f},
                          {6, math::Euler(90, 45, 0), -0.75f}, {8, math::Euler(90, 90, 0), -1.0f},
                          {12, math::Euler(90, 90, 0), -1.0f}};
    int frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        // The table holds absolute frames, so only the difference is stepped: 2, 2, 2, 2 and then
        // 4. Frame 6 is 0.75 s, halfway between the last two keys; frame 12 is 1.5 s, past the
        // end, where the last key must hold.
        world.Step(c.frame - frame);
        frame = c.frame;
        ExpectRotation(Bone(a, "thigh/shin"), c.shin);
        ExpectPosition(Bone(a, "thigh/shin"), {0.0f, c.shinY, 0.0f});
        ExpectRotation(Bone(a, "thigh/shin/foot"), math::Euler(0, 0, 45));
        ExpectPosition(a->GetTransform(), {1.0f, 2.0f, 3.0f});
    }
    // The chain's world pose follows: the shin's final turn points its forward, where the foot
    // sits, straight down.
    const math::Vector3 foot = Bone(a, "thigh/shin/foot").Position();
    // The root stands at (1, 2, 3), the shin's last key lowers it by 1 to (1, 1, 3), and the
    // foot's offset of 1 now points down, which gives (1, 0, 3).
    EXPECT_NEAR(foot.x, 1.0f, 1e-5f);
    EXPECT_NEAR(foot.y, 0.0f, 1e-5f);
    EXPECT_NEAR(foot.z, 3.0f, 1e-5f);
}

TEST_F(PoseTest, LaterLayerOverridesTheSameBoneWhileItsStateAnimatesIt) {
    Animator* a = MakeRig("anim/rig.json");
    world.Step(1);
    ExpectRotation(Bone(a, "thigh"), math::Euler(0, 0, 10));
    // No layer is given; the state is found by its name on the second layer, and the first layer
    // stays in "Rest".
    a->Play("Wave");
    world.Step(1);
    ExpectRotation(Bone(a, "thigh"), math::Euler(0, 30, 0));
    world.Step(2);  // "Wave" has handed over to the motionless "Empty"
    ExpectRotation(Bone(a, "thigh"), math::Euler(0, 0, 10));
}

TEST_F(PoseTest, BonesAreLookedUpAtTheFirstEvaluationNotAtThePlay) {
    Object* rig = world.CreateObject("Rig");
    auto* a = rig->AddComponent<Animator>();
    a->controller = Controller("anim/rig.json");
    a->Play("Pose");
    Object* thigh = world.CreateObject("thigh", &rig->GetTransform());
    Object* shin = world.CreateObject("shin", &thigh->GetTransform());
    // Four frames are 0.5 s, the middle key. This rig has no foot, and the clip's foot track must
    // not keep the shin from moving.
    world.Step(4);
    ExpectRotation(shin->GetTransform(), math::Euler(90, 0, 0));
}

TEST_F(PoseTest, MissingBoneIsReportedOnceAndAnimatedAfterRebind) {
    LogCapture log;
    Animator* a = MakeRig("anim/rig.json");
    a->Play("Broken");
    world.Step(4);
    const auto lines = log.Lines();
    // Four frames were evaluated with the bone missing, yet only one line may name it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("thigh/extra") != std::string::npos; }), 1);
    EXPECT_TRUE(log.Contains("Animator on 'Rig': no object at 'thigh/extra'"));
    ExpectPosition(Bone(a, "thigh/shin"), {2.0f, 0.0f, 0.0f});  // the other tracks still play

    Object* extra = world.CreateObject("extra", &Bone(a, "thigh"));
    a->Rebind();
    world.Step(2);
    // Rebind looks the bones up again but keeps the playback time: 4 + 2 frames are 0.75 s, and
    // 0.75 of the way to z = 2 is 1.5. A restarted state would give 0.5.
    ExpectPosition(extra->GetTransform(), {0.0f, 0.0f, 1.5f});
}

}  // namespace
}  // namespace animtest
