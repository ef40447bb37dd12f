// The persisted options, their controls and the audio observers, over the real store kinds.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/options/CameraSensitivitySlider.h"
#include "game/options/MusicEnabledObserver.h"
#include "game/options/MusicToggle.h"
#include "game/options/OptionsManager.h"
#include "game/options/SoundEnabledObserver.h"
#include "game/options/SoundToggle.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace game::options;
using engine::store::MemoryStore;
using engine::store::Store;

namespace {

// Checks the persisted options at three levels: the static getters and setters over a key-value
// store, the widgets that show and write them, and the components that switch audio sources. The
// fixture makes an in-memory store current before it builds the world, so the static calls read
// and write that store, and one test lays a SQLite file over it to carry values from one world to
// the next. A small counter object subscribed to an option's notification tells how often a write
// raised it.
struct Counter {
    int n = 0;
    void On() { ++n; }
};

class OptionsTest : public ::testing::Test {
protected:

    // A control object built inactive so its field is set before its creation hook runs.
    template <class Control, class Widget>
    Control* MakeControl(const char* name, Widget*& widget) {
        engine::Object* o = world.CreateObject(name);
        o->SetActive(false);
        o->AddComponent<engine::ui::RectTransform>();
        widget = o->AddComponent<Widget>();
        auto* control = o->AddComponent<Control>();
        // OnReset fills the control's widget field, so the widget has to be on the object before
        // this call, and the call has to come before the object is activated.
        control->OnReset();
        o->SetActive(true);
        return control;
    }

    // The member order matters: the store exists before the scope that makes it current, and the
    // world comes last. Destruction runs the other way, so the world's objects go while the store
    // is still current.
    MemoryStore store;
    Store::Scope scope{store};
    test::TestWorld world;
};

// One row per on/off option. The getter and the setter are overloads of one name, and the types of
// read and write select which of the two each address means.
struct SwitchCase {
    const char* name;
    bool (*read)();
    void (*write)(bool);
    engine::Notification<>& (*changed)();
    const std::string& key;
    bool fallback;
};

// The last column must match what the getter returns over an empty store. Invert look and
// left-handed start off, the others on.
const SwitchCase kSwitches[] = {
    {"music", &OptionsManager::MusicEnabled, &OptionsManager::MusicEnabled, &OptionsManager::OnChangedMusicEnabled,
     OptionsManager::MusicEnabledKey, true},
    {"sound", &OptionsManager::SoundEnabled, &OptionsManager::SoundEnabled, &OptionsManager::OnChangedSoundEnabled,
     OptionsManager::SoundEnabledKey, true},
    {"vibration", &OptionsManager::VibrationEnabled, &OptionsManager::VibrationEnabled,
     &OptionsManager::OnChangedVibrationEnabled, OptionsManager::VibrationEnabledKey, true},
    {"invert look", &OptionsManager::InvertLook, &OptionsManager::InvertLook, &OptionsManager::OnChangedInvertLook,
     OptionsManager::InvertLookKey, false},
    {"mouse look", &OptionsManager::MouseLook, &OptionsManager::MouseLook, &OptionsManager::OnChangedMouseLook,
     OptionsManager::MouseLookKey, true},
    {"left-handed", &OptionsManager::LeftHanded, &OptionsManager::LeftHanded, &OptionsManager::OnChangedLeftHanded,
     OptionsManager::LeftHandedKey, false},
};

}  // namespace

TEST_F(OptionsTest, SwitchesReadTheirDefaultsStoreOneOrZeroAndRaiseOnlyOnAChange) {
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.name);
        Counter raised;
        c.changed().Add<&Counter::On>(&raised);
        EXPECT_EQ(c.read(), c.fallback);

        c.write(c.fallback);  // unchanged: nothing stored, nothing raised
        EXPECT_FALSE(store.HasKey(c.key));
        EXPECT_EQ(raised.n, 0);

        // Subscribers read the new value: it is stored before the raise.
        static bool seen;
        // Static, because a lambda turned into a plain function pointer cannot capture. The
        // pointer is set anew for each row before the write that raises.
        static bool (*reader)();
        reader = c.read;
        c.changed().Add(+[] { seen = reader(); });
        c.write(!c.fallback);
        // The default of 7 makes a missing key fail, since it equals neither expected value. Music
        // starts on, so its first change stores 0; invert look starts off and stores 1.
        EXPECT_EQ(store.GetInt(c.key, 7), c.fallback ? 0 : 1);
        EXPECT_EQ(raised.n, 1);
        EXPECT_EQ(seen, !c.fallback);

        // Writing to the store directly bypasses the setter, so nothing is raised, yet the getter
        // sees it at once because switches are not held in memory. 2 reads as on and -1 as off, so
        // the getter is not a plain test for non-zero.
        store.SetInt(c.key, 2);
        EXPECT_TRUE(c.read());
        store.SetInt(c.key, -1);
        EXPECT_FALSE(c.read());
        // The stored -1 reads as off, so this is a change: it normalises the key to 1 and brings
        // the raises to two.
        c.write(true);
        EXPECT_EQ(store.GetInt(c.key), 1);
        EXPECT_EQ(raised.n, 2);
    }
}

TEST_F(OptionsTest, SensitivityIsHeldFromFirstUseAndIgnoresAnUnchangedValue) {
    Counter raised;
    OptionsManager::OnChangedCameraSensitivity().Add<&Counter::On>(&raised);
    store.SetFloat(OptionsManager::CameraSensitivityKey, 0.5f);
    EXPECT_EQ(OptionsManager::CameraSensitivity(), 0.5f);
    store.SetFloat(OptionsManager::CameraSensitivityKey, 2.0f);  // read once: the held value stands
    EXPECT_EQ(OptionsManager::CameraSensitivity(), 0.5f);

    // The setter compares with the held 0.5, not with the 2.0 in the store, so it neither writes
    // nor raises.
    OptionsManager::CameraSensitivity(0.5f);
    EXPECT_EQ(raised.n, 0);
    EXPECT_EQ(store.GetFloat(OptionsManager::CameraSensitivityKey), 2.0f);
    OptionsManager::CameraSensitivity(1.5f);
    EXPECT_EQ(raised.n, 1);
    EXPECT_EQ(store.GetFloat(OptionsManager::CameraSensitivityKey), 1.5f);
    EXPECT_EQ(OptionsManager::CameraSensitivity(), 1.5f);
}

TEST_F(OptionsTest, ANonFiniteStoredSensitivityReadsAsOneAndIsNotRewritten) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float stored : bad) {
        // Without a fresh world the two infinity rows would pass merely on the 1.0 held since the
        // NaN row.
        test::TestWorld run;  // nothing held from the value before
        store.SetFloat(OptionsManager::CameraSensitivityKey, stored);
        EXPECT_EQ(OptionsManager::CameraSensitivity(), 1.0f) << stored;
        const float kept = store.GetFloat(OptionsManager::CameraSensitivityKey);
        // NaN is unequal even to itself, so that row needs isnan; the infinities compare normally.
        EXPECT_TRUE(std::isnan(stored) ? std::isnan(kept) : kept == stored);
        // A non-finite write never reaches the held value either.
        OptionsManager::CameraSensitivity(stored);
        EXPECT_EQ(OptionsManager::CameraSensitivity(), 1.0f);
    }
}

TEST_F(OptionsTest, StoredValuesSurviveASecondRun) {
    test::TempDir dir;
    {
        engine::store::SqliteStore disk(dir / "footfall.db");
        Store::Scope use(disk);
        EXPECT_EQ(OptionsManager::CameraSensitivity(), 1.0f);  // a first start
        EXPECT_TRUE(OptionsManager::MusicEnabled());
        OptionsManager::CameraSensitivity(0.25f);
        OptionsManager::MusicEnabled(false);
        OptionsManager::LeftHanded(true);
    }
    // The new world drops the held sensitivity, so the 0.25 below has to come from the file. The
    // block above has already undone its scope and closed its store, in that order.
    test::TestWorld second;  // a new process
    engine::store::SqliteStore disk(dir / "footfall.db");
    Store::Scope use(disk);
    EXPECT_EQ(OptionsManager::CameraSensitivity(), 0.25f);
    EXPECT_FALSE(OptionsManager::MusicEnabled());
    // Sound was not written in the first run, so it still reads its default beside the stored
    // options.
    EXPECT_TRUE(OptionsManager::SoundEnabled());
    EXPECT_TRUE(OptionsManager::LeftHanded());
}

TEST_F(OptionsTest, TwoSensitivitySlidersFollowEachOtherAndADestroyedOneLetsGo) {
    engine::ui::Slider *a = nullptr, *b = nullptr;
    MakeControl<CameraSensitivitySlider>("A", a);
    auto* second = MakeControl<CameraSensitivitySlider>("B", b);
    a->SetMaxValue(3.0f);
    b->SetMaxValue(3.0f);
    // The option and both sliders start at 1.0, so the later move to 2.0 is a real change for each
    // of them.
    OptionsManager::CameraSensitivity(1.0f);
    b->SetValue(1.0f);
    a->SetValue(1.0f);
    EXPECT_EQ(OptionsManager::OnChangedCameraSensitivity().Count(), 2u);

    // The first control writes the option, which stores the value and raises its notification; the
    // second control hears that and moves its own slider.
    a->SetValue(2.0f);  // the player moves one
    EXPECT_EQ(OptionsManager::CameraSensitivity(), 2.0f);
    EXPECT_EQ(b->Value(), 2.0f);
    EXPECT_EQ(store.GetFloat(OptionsManager::CameraSensitivityKey), 2.0f);

    // This also takes the slider b points to, so only a may be used afterwards.
    world.Destroy(&second->GetObject());
    world.Step();
    EXPECT_EQ(OptionsManager::OnChangedCameraSensitivity().Count(), 1u);
    OptionsManager::CameraSensitivity(0.5f);  // changed elsewhere
    EXPECT_EQ(a->Value(), 0.5f);
}

TEST_F(OptionsTest, TogglesShowTheOptionAndWriteTheirChanges) {
    // Set before the toggles exist, so the sound toggle has to pick its state up from the option
    // when it is created.
    OptionsManager::SoundEnabled(false);
    engine::ui::Toggle *music = nullptr, *sound = nullptr;
    MakeControl<MusicToggle>("Music", music);
    MakeControl<SoundToggle>("Sound", sound);
    EXPECT_TRUE(music->IsOn());
    EXPECT_FALSE(sound->IsOn());
    music->SetIsOn(false);
    EXPECT_FALSE(OptionsManager::MusicEnabled());
    OptionsManager::SoundEnabled(true);
    EXPECT_TRUE(sound->IsOn());
}

TEST_F(OptionsTest, ObserversSwitchTheirAudioSourcesWithTheOption) {
    engine::audio::AudioSource *music = nullptr, *sound = nullptr;
    MakeControl<MusicEnabledObserver>("Music", music);
    MakeControl<SoundEnabledObserver>("Sound", sound);
    OptionsManager::MusicEnabled(false);  // before the first frame: applied by the first refresh
    world.Step();
    EXPECT_FALSE(music->Enabled());
    EXPECT_TRUE(sound->Enabled());
    // After the first refresh a change reaches the source within the setter call, with no further
    // step.
    OptionsManager::MusicEnabled(true);
    EXPECT_TRUE(music->Enabled());
    OptionsManager::SoundEnabled(false);
    EXPECT_FALSE(sound->Enabled());
    world.Destroy(&music->GetObject());
    world.Step();
    EXPECT_TRUE(OptionsManager::OnChangedMusicEnabled().Empty());
}
