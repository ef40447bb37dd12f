// Engine components authored in content: a template with a canvas, a filled image, a label, a
// button, a toggle and a slider with authored listeners, a trigger box, a rigidbody and an audio
// source. The values arrive, obey their setters' rules and behave; bad names fail at load.
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBrain.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::data;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The listeners authored in kLevel and in the failure cases land here. Each call appends one line
// to the journal, so a test can check which method ran, with what argument and in what order
// across several controls.
struct Receiver : Component {
    std::vector<std::string> journal;
    void Note(int v) { journal.push_back("note " + std::to_string(v)); }
    void Flag(bool v) { journal.push_back(v ? "flag on" : "flag off"); }
    // std::to_string prints a float with six decimals, so a slider value of 3 is recorded as
    // "level 3.000000". Expected strings have to be spelled that way.
    void Level(float v) { journal.push_back("level " + std::to_string(v)); }
    void RunTime() { journal.push_back("run-time"); }
    // The strings given here are the names that "method" in content is matched against, and the
    // parameter type of each method decides which events may call it. RunTime is left out, so it
    // is reached through AddListener in code and not by name from a template.
    static void Describe(Fields<Receiver>& f) {
        f.Method("Note", &Receiver::Note).Method("Flag", &Receiver::Flag).Method("Level", &Receiver::Level);
    }
};

// Counts trigger entries on the object it sits on. It declares no Describe, so content places it
// with nothing but its "$type".
struct TriggerCount : Component {
    int entered = 0;
    void OnTriggerBegin(physics::Collider&) override { ++entered; }
};

// Three authored values lie outside their ranges: fillAmount 1.5, slider value 12 with a maximum
// of 10, and volume 2. The tests expect 1, 10 and 1. The listener target "." stands for the
// template's root, not the control that holds the listener: the only Receiver is on "Level", and
// that is where the calls arrive. Changing a number, a name or the nesting here breaks the
// expectations of several tests below.
constexpr const char* kLevel = R"({"name": "Level", "components": [{"$type": "Receiver"}],
  "children": [
    {"name": "Hud", "components": [{"$type": "Canvas", "sortingOrder": 3}, {"$type": "CanvasScaler", "scaleFactor": 2}],
     "children": [
      {"name": "Bar", "components": [
        {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [10, 20], "sizeDelta": [100, 30]},
        {"$type": "Image", "sprite": "rounded_rect", "type": "Filled", "fillMethod": "Vertical", "fillAmount": 1.5,
         "color": "#FF000080", "raycastTarget": false}]},
      {"name": "Label", "components": [
        {"$type": "RectTransform", "sizeDelta": [200, 40]},
        {"$type": "Text", "text": "Play", "fontSize": 20, "alignment": "MiddleCenter"}]},
      {"name": "Start", "components": [{"$type": "Image"},
        {"$type": "Button", "onClick": [{"target": ".", "method": "Note", "arg": 7}]}]},
      {"name": "Sound", "components": [{"$type": "Image"},
        {"$type": "Toggle", "isOn": true, "onValueChanged": [{"target": ".", "method": "Flag"}]}]},
      {"name": "Volume", "components": [{"$type": "Image"},
        {"$type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 12,
         "onValueChanged": [{"target": ".", "method": "Level"}]}]}
     ]},
    {"name": "Zone", "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [2, 3, 4], "center": [0, 1, 0]}, {"$type": "TriggerCount"}]},
    {"name": "Crate", "position": [0, 2.2, 0], "components": [
      {"$type": "Rigidbody", "mass": 5, "useGravity": false, "collisionDetection": "Continuous"},
      {"$type": "SphereCollider", "radius": 0.25}]},
    {"name": "Speaker", "components": [
      {"$type": "AudioSource", "clip": "beep", "volume": 2, "loop": true, "playOnEnable": true,
       "spatial": {"spatialBlend": 1, "rolloff": "Linear"}}]}
  ]})";

// Builds a fresh world, type registry and in-memory content folder for each test. Member order
// matters: assets is built from files and types, and physicsWorld, ui and audioSystem from world,
// so each must be declared after what it uses. Destruction runs in reverse, so the systems go
// before the world they were given.
class ContentTypesTest : public ::testing::Test {
protected:
    // Types are registered before any test loads a template, because "$type" names are looked up
    // in this registry. The templates themselves are loaded later, when a test calls Instantiate.
    ContentTypesTest() {
        RegisterEngineTypes(types);
        types.Register<Receiver>("Receiver");
        types.Register<TriggerCount>("TriggerCount");
        // The audio library is shared between fixtures, so the clip may still be there from an
        // earlier test. The lookup keeps "beep" from being added a second time.
        if (!audio::AudioLibrary::Shared().Find("beep"))
            audio::AudioLibrary::Shared().Add(std::make_shared<const audio::AudioClip>("beep", std::vector<float>(4410, 0.25f)));
        auto backend = std::make_unique<audio::NullAudioBackend>();
        // The raw pointer has to be taken before the move on the next line, which leaves backend
        // null. It is how tests look at the recorded plays, and it is only good while audioSystem
        // is alive.
        sound = backend.get();
        audioSystem = std::make_unique<audio::AudioSystem>(world, std::move(backend));
        world.AddSystem(&ui);
        ui.SetScreenSize({800.0f, 600.0f});
        files->Set("templates/level.json", kLevel);
    }
    // The world was handed a plain pointer to ui, and ui is destroyed before world because it is
    // declared later. Removing it here, before any member goes, keeps the world from holding a
    // dangling pointer.
    ~ContentTypesTest() override { world.RemoveSystem(&ui); }

    // Each call places another copy in the same world, so two calls give two independent levels.
    // Content errors are thrown as ContentError and pass straight through to the caller.
    Object* Instantiate(const std::string& path = "templates/level.json") { return assets.LoadTemplate(path)->Instantiate(world); }
    // The path starts below the root and leaves out its name: "Hud/Bar", not "Level/Hud/Bar". A
    // path that leads nowhere gives null, as opposed to a crash inside the helper, so a test can
    // assert on the result.
    template <class T>
    static T* Part(Object* root, const char* path) {
        Transform* t = root->GetTransform().Find(path);
        return t ? t->GetObject().GetComponent<T>() : nullptr;
    }

    TypeRegistry types;
    std::shared_ptr<MemoryFileSource> files = std::make_shared<MemoryFileSource>();
    Assets assets{files, types};
    test::TestWorld world{0.02f};
    physics::PhysicsWorld physicsWorld{world};
    ui::UiSystem ui{world};
    audio::NullAudioBackend* sound = nullptr;
    std::unique_ptr<audio::AudioSystem> audioSystem;
};

TEST_F(ContentTypesTest, UiValuesArriveAndObeyTheirSetters) {
    Object* level = Instantiate();
    auto* canvas = Part<ui::Canvas>(level, "Hud");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), 3);
    // The scale is authored on the CanvasScaler beside the canvas, not on the Canvas itself, so
    // this also shows that the two components work together.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);

    auto* bar = Part<ui::RectTransform>(level, "Hud/Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->AnchoredPosition(), glm::vec2(10, 20));
    EXPECT_EQ(bar->SizeDelta(), glm::vec2(100, 30));
    EXPECT_EQ(bar->Pivot(), glm::vec2(0, 0));
    // 10 canvas units at scale 2 are 20 pixels from the left edge.
    EXPECT_FLOAT_EQ(bar->ScreenRect().min.x, 20.0f);
    // Anchors and pivot are all at the lower-left corner, so the bottom edge is at 20 * 2 = 40
    // pixels and the height is 30 * 2 = 60, which puts the top at 100.
    EXPECT_FLOAT_EQ(bar->ScreenRect().max.y, 100.0f);

    auto* image = Part<ui::Image>(level, "Hud/Bar");
    EXPECT_EQ(image->GetSprite(), ui::UiResources::Get().FindSprite("rounded_rect"));
    EXPECT_EQ(image->Type(), ui::ImageType::Filled);
    EXPECT_EQ(image->GetFillMethod(), ui::FillMethod::Vertical);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f) << "clamped as SetFillAmount clamps";
    EXPECT_FLOAT_EQ(image->Color().r, 1.0f);
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502, not exactly one half.
    EXPECT_NEAR(image->Alpha(), 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(image->RaycastTarget());

    auto* label = Part<ui::Text>(level, "Hud/Label");
    EXPECT_EQ(label->GetText(), "Play");
    EXPECT_EQ(label->FontSize(), 20);
    EXPECT_EQ(label->Alignment(), ui::TextAnchor::MiddleCenter);

    EXPECT_TRUE(Part<ui::Toggle>(level, "Hud/Sound")->IsOn());
    auto* slider = Part<ui::Slider>(level, "Hud/Volume");
    EXPECT_FLOAT_EQ(slider->MaxValue(), 10.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f) << "clamped into the range";
    // The toggle and the slider both have listeners aimed at this Receiver, so applying their
    // values with notification would have left a "flag" or "level" line in the journal.
    EXPECT_TRUE(level->GetComponent<Receiver>()->journal.empty()) << "authored values raise no change";
}

TEST_F(ContentTypesTest, AuthoredListenersRunBeforeRunTimeOnesInTheirOwnCopy) {
    Object* level = Instantiate();
    Object* other = Instantiate();
    auto* receiver = level->GetComponent<Receiver>();
    auto* button = Part<ui::Button>(level, "Hud/Start");
    // Added to the first copy's button only. The press on the other copy further down must
    // therefore journal "note 7" without "run-time".
    button->onClick.AddListener<&Receiver::RunTime>(receiver);

    button->Press();
    Part<ui::Toggle>(level, "Hud/Sound")->OnPointerClick({});
    // The slider starts at 10 and takes whole numbers, so 3.4 becomes 3 and counts as a change.
    // The toggle was authored on, so the click before this turned it off.
    Part<ui::Slider>(level, "Hud/Volume")->SetValue(3.4f);
    EXPECT_THAT(receiver->journal, ElementsAre("note 7", "run-time", "flag off", "level 3.000000"));
    EXPECT_TRUE(other->GetComponent<Receiver>()->journal.empty()) << "each copy's listeners target its own objects";

    Part<ui::Button>(other, "Hud/Start")->Press();
    EXPECT_THAT(other->GetComponent<Receiver>()->journal, ElementsAre("note 7"));
    EXPECT_EQ(receiver->journal.size(), 4u);
}

TEST_F(ContentTypesTest, ALabelDrawsItsText) {
    Object* level = Instantiate();
    auto* label = Part<ui::Text>(level, "Hud/Label");
    ui.BuildDrawList();
    // The images in the level draw quads too, so the label's share is found by subtraction. The
    // count is saved as a number because the list is built again once the label is inactive.
    const std::size_t withLabel = ui.GetDrawList().QuadCount();
    EXPECT_EQ(label->Glyphs().size(), 4u);
    label->GetObject().SetActive(false);
    ui.BuildDrawList();
    EXPECT_EQ(withLabel - ui.GetDrawList().QuadCount(), 4u) << "one quad per letter of \"Play\"";
}

TEST_F(ContentTypesTest, PhysicsAndAudioValuesArriveAndBehave) {
    Object* level = Instantiate();
    // With its centre at y 1 and a height of 3, the zone spans y -0.5 to 2.5 and holds the crate
    // at 2.2. Without the offset it would end at 1.5, below the crate's lowest point at 2.2 - 0.25
    // = 1.95, and no entry would be counted.
    auto* zone = Part<physics::BoxCollider>(level, "Zone");
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_EQ(zone->size, glm::vec3(2, 3, 4));
    auto* crate = Part<physics::Rigidbody>(level, "Crate");
    EXPECT_FLOAT_EQ(crate->mass, 5.0f);
    EXPECT_EQ(crate->collisionDetection, physics::CollisionDetectionMode::Continuous);

    // The crate sits inside the zone only because of the zone's centre offset, and a trigger
    // does not push it.
    crate->AddForce({10, 0, 0}, physics::ForceMode::Impulse);
    // The impulse is queued before the step, and velocity and trigger count are read after it.
    // Gravity is off for the crate, so any vertical speed would have to come from the zone pushing
    // it.
    world.Step();
    EXPECT_EQ(Part<TriggerCount>(level, "Zone")->entered, 1);
    EXPECT_NEAR(crate->Velocity().x, 2.0f, 1e-4f) << "an impulse of 10 on 5 kg";
    EXPECT_NEAR(crate->Velocity().y, 0.0f, 1e-4f);

    auto* speaker = Part<audio::AudioSource>(level, "Speaker");
    ASSERT_NE(speaker->Clip(), nullptr);
    EXPECT_EQ(speaker->Clip()->Name(), "beep");
    EXPECT_FLOAT_EQ(speaker->Volume(), 1.0f) << "clamped as SetVolume clamps";
    EXPECT_FLOAT_EQ(speaker->Spatial().spatialBlend, 1.0f);
    EXPECT_EQ(speaker->Spatial().rolloff, audio::Rolloff::Linear);
    EXPECT_TRUE(speaker->IsPlaying()) << "plays on enable";
    // An assertion that stops the test, because calling back() on an empty list is undefined.
    ASSERT_FALSE(sound->Plays().empty());
    EXPECT_TRUE(sound->Plays().back().loop);
}

TEST_F(ContentTypesTest, UnknownNamesFailAtLoadWhereTheyAre) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Each entry pairs one faulty component with a part of the message it must cause. In the
    // slider case the method exists, but Flag takes a bool while the slider's event passes a
    // float, so the mismatch is reported at load and not when the slider moves.
    const Case cases[] = {
        {R"({"$type": "Image", "sprite": "squircle"})", "unknown sprite 'squircle'"},
        {R"({"$type": "AudioSource", "clip": "nope"})", "unknown audio clip 'nope'"},
        {R"({"$type": "Button", "onClick": [{"target": ".", "method": "Explode"}]})", "unknown method 'Explode'"},
        {R"({"$type": "Slider", "onValueChanged": [{"target": ".", "method": "Flag"}]})", "needs a bool argument"},
        {R"({"$type": "Rigidbody", "collisionDetection": "Sometimes"})", "expected one of Discrete, Continuous"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A separate path per case, "templates/bad0.json" and so on, means that no case can be
        // answered with a template from an earlier one.
        const std::string path = "templates/bad" + std::to_string(i++) + ".json";
        files->Set(path, std::string(R"({"name": "Bad", "components": [{"$type": "Receiver"}, )") + c.component + "]}");
        try {
            assets.LoadTemplate(path);
            ADD_FAILURE() << c.component << " loaded";
        } catch (const ContentError& e) {
            // Exactly one problem is expected, so a single mistake must not set off follow-up
            // errors. Stopping here also guards the two uses of Problems()[0] below.
            ASSERT_EQ(e.Problems().size(), 1u) << e.what();
            EXPECT_THAT(e.Problems()[0].message, HasSubstr(c.message));
            // The faulty component is spliced in after the Receiver, which makes it index 1. The
            // closing slash requires the pointer to go on to something inside the component, not
            // stop at the component.
            EXPECT_THAT(e.Problems()[0].pointer, HasSubstr("/components/1/")) << e.what();
        }
    }
}

// Several references point ahead in the template: the arm's hinge names "Hand", which is authored
// after it, and the brain names its own child "Walker/Eyes". They can only be resolved once the
// whole tree is known, so reordering the objects must not matter.
TEST_F(ContentTypesTest, LayoutGroupsCharactersAndJointsTakeTheirFields) {
    files->Set("templates/rig.json", R"({"name": "Rig", "children": [
      {"name": "Hud", "components": [{"$type": "Canvas"}], "children": [
        {"name": "Row", "components": [
          {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 50]},
          {"$type": "HorizontalLayoutGroup", "padding": {"left": 10}, "spacing": 5, "childControlWidth": true,
           "childForceExpandWidth": true, "childAlignment": "LowerLeft"}],
         "children": [{"name": "A", "components": [{"$type": "RectTransform"}]},
                      {"name": "B", "components": [{"$type": "RectTransform"}]}]},
        {"name": "Column", "components": [{"$type": "VerticalLayoutGroup", "spacing": 4}]},
        {"name": "Grid", "components": [{"$type": "GridLayoutGroup", "constraint": "FixedColumnCount", "constraintCount": 0,
                                         "cellSize": [20, 30], "startCorner": "LowerRight"}]}]},
      {"name": "Walker", "components": [
        {"$type": "CharacterBody", "height": 1.2, "radius": 0.3, "stepOffset": 0.2, "center": [0, 0.6, 0]},
        {"$type": "CharacterBrain", "moveAction": "Walk", "speed": 6, "view": "Walker/Eyes", "body": "Walker"}],
       "children": [{"name": "Eyes", "components": [{"$type": "AudioListener"}]}]},
      {"name": "Arm", "components": [
        {"$type": "Rigidbody", "isKinematic": true}, {"$type": "CapsuleCollider", "radius": 0.1, "height": 0.6, "direction": 2},
        {"$type": "HingeJoint", "connectedBody": "Hand", "anchor": [0, 0.3, 0], "useLimits": true, "maxAngle": 45},
        {"$type": "ConeTwistJoint", "swing1Limit": 15, "twistLimit": 5}]},
      {"name": "Hand", "components": [{"$type": "Rigidbody"}, {"$type": "SphereCollider", "radius": 0.05}]}
    ]})");
    Object* rig = Instantiate("templates/rig.json");

    // The rectangles below are results of the layout pass, so it has to run before they are read.
    // A gets (300 - 10 - 5) / 2 = 142.5 and ends at 152.5; B starts at 157.5 and ends at the row's
    // edge, 300.
    ui.UpdateLayout();
    const ui::Rect a = Part<ui::RectTransform>(rig, "Hud/Row/A")->CanvasRect();
    const ui::Rect b = Part<ui::RectTransform>(rig, "Hud/Row/B")->CanvasRect();
    EXPECT_FLOAT_EQ(a.min.x, 10.0f) << "left padding";
    EXPECT_FLOAT_EQ(a.Width(), 142.5f) << "controlled, expanded: equal shares of 300 - 10 - 5";
    EXPECT_FLOAT_EQ(b.min.x, a.max.x + 5.0f) << "spacing";
    EXPECT_FLOAT_EQ(a.min.y, 0.0f) << "aligned to the bottom";
    EXPECT_FLOAT_EQ(Part<ui::VerticalLayoutGroup>(rig, "Hud/Column")->Spacing(), 4.0f);
    auto* grid = Part<ui::GridLayoutGroup>(rig, "Hud/Grid");
    EXPECT_EQ(grid->GetConstraint(), ui::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->ConstraintCount(), 1) << "raised to 1 as SetConstraint does";
    EXPECT_EQ(grid->CellSize(), glm::vec2(20, 30));
    EXPECT_EQ(grid->StartCorner(), ui::GridLayoutGroup::Corner::LowerRight);

    auto* body = Part<physics::CharacterBody>(rig, "Walker");
    EXPECT_FLOAT_EQ(body->height, 1.2f);
    EXPECT_FLOAT_EQ(body->radius, 0.3f);
    EXPECT_FLOAT_EQ(body->stepOffset, 0.2f);
    EXPECT_EQ(body->center, glm::vec3(0, 0.6f, 0));
    auto* brain = Part<physics::CharacterBrain>(rig, "Walker");
    EXPECT_EQ(brain->moveAction, "Walk");
    EXPECT_FLOAT_EQ(brain->speed, 6.0f);
    // References are written as paths in both fields, but the field's type decides what they
    // resolve to: view holds the object itself, while body holds the CharacterBody component on
    // the object named.
    EXPECT_EQ(brain->view.Get(), &rig->GetTransform().Find("Walker/Eyes")->GetObject());
    EXPECT_EQ(brain->body.Get(), body);
    EXPECT_NE(Part<audio::AudioListener>(rig, "Walker/Eyes"), nullptr);

    auto* capsule = Part<physics::CapsuleCollider>(rig, "Arm");
    EXPECT_FLOAT_EQ(capsule->radius, 0.1f);
    EXPECT_FLOAT_EQ(capsule->height, 0.6f);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_TRUE(Part<physics::Rigidbody>(rig, "Arm")->isKinematic);
    auto* hinge = Part<physics::HingeJoint>(rig, "Arm");
    EXPECT_EQ(hinge->connectedBody.Get(), Part<physics::Rigidbody>(rig, "Hand"));
    EXPECT_EQ(hinge->anchor, glm::vec3(0, 0.3f, 0));
    EXPECT_TRUE(hinge->useLimits);
    EXPECT_FLOAT_EQ(hinge->maxAngle, 45.0f);
    auto* cone = Part<physics::ConeTwistJoint>(rig, "Arm");
    EXPECT_FLOAT_EQ(cone->swing1Limit, 15.0f);
    EXPECT_FLOAT_EQ(cone->twistLimit, 5.0f);
    // The authored fields are all compared before the world moves on; the step then shows that the
    // hinge holds a working connection to the hand's body, not just a resolved reference.
    world.Step();
    EXPECT_TRUE(hinge->IsConnected());
}

}  // namespace
