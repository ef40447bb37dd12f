// Bound events: authored listeners with each kind of constant, the event's own argument,
// run-time listeners after the authored ones, destroyed targets skipped, calling a method by name
// on every component of an object.
#include "TestTypes.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

// Builds one UI object with a Button and two children before each test. Receiver writes each call
// it gets to the journal, so a test reads the order and arguments of the calls from one list.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The targets are names of children, A and B, and each copy resolves them to its own
        // objects. onClick covers the kinds of constant; onValueChanged has the same method once
        // without "arg" and once with it.
        content.Add("templates/ui.json", R"({"name": "UI",
          "components": [{"$type": "Button",
            "onClick": [
              {"target": {"object": "A", "component": "Receiver"}, "method": "Ping"},
              {"target": "A", "method": "TakeInt", "arg": 3},
              {"target": "A", "method": "TakeFloat", "arg": 2.5},
              {"target": "A", "method": "TakeText", "arg": "hi"},
              {"target": "A", "method": "TakeFlag", "arg": true},
              {"target": "A", "method": "TakeObject", "arg": "B"},
              {"target": "B", "method": "SetActive", "arg": false}
            ],
            "onValueChanged": [
              {"target": "A", "method": "TakeFloat"},
              {"target": "A", "method": "TakeFloat", "arg": 1}
            ]}],
          "children": [
            {"name": "A", "components": [{"$type": "Receiver", "tag": "a"}]},
            {"name": "B"}
          ]})");
        root = content.Load().LoadTemplate("templates/ui.json")->Instantiate(world);
        receiver = root->GetTransform().Find("A")->GetObject().GetComponent<Receiver>();
        // The journal pointer cannot come from JSON, so it must be set before an event is invoked.
        receiver->journal = &journal;
        button = root->GetComponent<Button>();
    }

    Content content;
    test::TestWorld world;
    Object* root = nullptr;
    Receiver* receiver = nullptr;
    Button* button = nullptr;
    std::vector<std::string> journal;
};

TEST_F(EventsTest, AuthoredListenersRunInOrderWithTheirConstants) {
    Object& b = root->GetTransform().Find("B")->GetObject();
    // B must start active, or the check after the invoke would prove nothing.
    ASSERT_TRUE(b.ActiveSelf());
    button->onClick.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Ping", "a:int 3", "a:float 2.500000", "a:text hi", "a:flag true",
                                                 "a:object B"}));
    EXPECT_FALSE(b.ActiveSelf()) << "the object's own SetActive";
}

TEST_F(EventsTest, TheEventsArgumentReachesListenersWithoutAConstant) {
    button->onValueChanged.Invoke(0.75f);
    // The first listener has no constant and gets 0.75; the second keeps its constant, the integer
    // 1 converted to float.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:float 0.750000", "a:float 1.000000"}));
}

TEST_F(EventsTest, EachCopyCallsItsOwnTargets) {
    Object* second = content.Load().LoadTemplate("templates/ui.json")->Instantiate(world);
    std::vector<std::string> other;
    auto* r2 = second->GetTransform().Find("A")->GetObject().GetComponent<Receiver>();
    // Separate journals show which copy was called: the first must stay empty while the second
    // gets both calls.
    r2->journal = &other;
    second->GetComponent<Button>()->onValueChanged.Invoke(2.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(other.size(), 2u);
}

struct Listener : Component {
    std::vector<std::string>* journal = nullptr;
    std::string name;
    void OnClick() { journal->push_back(name); }
};

// A plain function has no object to carry the journal, so it goes through this global, which the
// test sets before invoking.
std::vector<std::string>* g_free = nullptr;
void FreeListener() { g_free->push_back("free"); }

TEST_F(EventsTest, RunTimeListenersFollowInAdditionOrderAndDestroyedOnesAreSkipped) {
    Object* o = world.CreateObject("L");
    auto* x = o->AddComponent<Listener>();
    auto* y = world.CreateObject("M")->AddComponent<Listener>();
    x->journal = y->journal = &journal;
    x->name = "x";
    y->name = "y";
    g_free = &journal;
    // Copies the first authored listener into a new list that replaces the old one.
    button->onClick.SetAuthored({button->onClick.Authored().front()});  // keep only Ping

    button->onClick.AddListener<&Listener::OnClick>(x);
    button->onClick.AddListener(&FreeListener);
    button->onClick.AddListener<&Listener::OnClick>(y);
    // Adding the same target twice is allowed, and it is called twice.
    button->onClick.AddListener<&Listener::OnClick>(x);
    button->onClick.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Ping", "x", "free", "y", "x"}));

    journal.clear();
    button->onClick.RemoveListener<&Listener::OnClick>(x);
    // Four were added and both entries of x go, leaving two; the authored Ping is not counted.
    EXPECT_EQ(button->onClick.ListenerCount(), 2u) << "removing takes out every occurrence";
    button->onClick.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Ping", "free", "y"}));

    journal.clear();
    // Destroyed at once, so the targets are gone before the next invoke. The pointers y and
    // receiver must not be used afterwards.
    world.DestroyImmediate(&y->GetObject());
    world.DestroyImmediate(&receiver->GetObject());
    button->onClick.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"free"})) << "destroyed authored and run-time targets are skipped";
}

TEST_F(EventsTest, CallMethodReachesEveryComponentThatHasIt) {
    Object* o = world.CreateObject("Animated");
    auto* r = o->AddComponent<Receiver>();
    auto* e = o->AddComponent<Echo>();
    o->AddComponent<Marker>();
    r->journal = e->journal = &journal;
    // The result is the number of components called: Receiver and Echo have Ping, Marker does not.
    EXPECT_EQ(Types().CallMethod(*o, "Ping"), 2);
    EXPECT_EQ(Types().CallMethod(*o, "TakeInt", Argument(std::in_place_type<int>, 7)), 1);
    // The text "7" is not converted to an int, so nothing is called and the journal gets no entry.
    EXPECT_EQ(Types().CallMethod(*o, "TakeInt", Argument(std::in_place_type<std::string>, "7")), 0) << "wrong argument kind";
    EXPECT_EQ(Types().CallMethod(*o, "Nothing"), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Ping", "echo:Ping", "r:int 7"}));
}

}  // namespace
}  // namespace datatest
