/*
 * Tests the vibrator service against a pad simulated inside SDL, against a table of good and bad
 * arguments, and through the scope that swaps the current service. VirtualPad registers a
 * controller whose rumble callback writes the motor strengths into the pad's own list, so a test
 * can compare what it asked for with what reached the device. RecordingVibrator plays the same
 * part where no device is wanted. A refused argument shows as an exception, while a missing
 * vibrator shows as a false result, and the tests keep the two apart.
 */
#include "engine/services/DesktopVibrator.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingVibrator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {
using engine::services::DesktopVibrator;
using engine::services::Services;
using engine::services::VibratorService;
using engine::services::testing::RecordingVibrator;

// A pad made inside SDL: it shows up as a game controller and hears what rumble asks of it.
class VirtualPad {
public:
    // SDL keeps `this` as the callback's user data, so the object must stay at one address while
    // it is attached; do not copy or move it.
    explicit VirtualPad(bool rumble) {
        // SDL counts subsystem starts, so this one is balanced by the quit in the destructor
        // without ending another user's.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc;
        // Zeroing leaves every callback null, so with `rumble` false SDL sees a pad that has no
        // rumble at all.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.name = "test pad";
        desc.userdata = this;
        // The lambda captures nothing because SDL wants a plain function pointer; the pad comes
        // back through `self`. Returning 0 tells SDL that the rumble worked.
        if (rumble) desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->heard.push_back({low, high});
            return 0;
        };
        _index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() {
        // The pad goes before the subsystem that owns it. A test may have detached it already,
        // which Detach() allows for.
        Detach();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool Attached() const { return _index >= 0; }
    // Can be called repeatedly: the index becomes -1 after the first call, and later calls skip
    // the SDL detach. The update lets SDL process the removal before the next query.
    void Detach() {
        if (_index >= 0) SDL_JoystickDetachVirtual(_index);
        _index = -1;
        SDL_JoystickUpdate();
    }
    struct Motors {
        Uint16 low, high;
        friend bool operator==(const Motors&, const Motors&) = default;
    };
    // One entry per callback, in call order.
    std::vector<Motors> heard;

private:
    int _index = -1;
};

TEST(DesktopVibrator, RumblesAnAttachedPadAtTheAmplitudesShareAndStopsWhenItGoes) {
    // Built before the pad exists, so the checks below also show that a pad attached later is
    // noticed.
    DesktopVibrator vibrator;
    EXPECT_FALSE(vibrator.HasVibrator()) << "no pad attached";
    EXPECT_FALSE(vibrator.Pulse(25, 100));

    VirtualPad pad(true);
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    EXPECT_TRUE(vibrator.HasVibrator());
    EXPECT_TRUE(vibrator.HasAmplitudeControl());
    EXPECT_TRUE(vibrator.Vibrate(25));
    // 65535 is 255 * 257, so amplitude 100 gives 100 * 257 = 25700 exactly, with no rounding to
    // allow for.
    EXPECT_TRUE(vibrator.Pulse(25, 100));
    EXPECT_TRUE(vibrator.Pulse(50, 255));
    // A plain pulse at full strength; then 100/255 and 255/255 of it, on both motors.
    const std::vector<VirtualPad::Motors> expected{{65535, 65535}, {25700, 25700}, {65535, 65535}};
    // The whole list is compared, so an extra rumble sent between the pulses would fail here too.
    EXPECT_EQ(pad.heard, expected);

    pad.Detach();
    EXPECT_FALSE(vibrator.HasVibrator());
    EXPECT_FALSE(vibrator.Pulse(25, 100));
}

// The pad is attached and is a game controller, but its rumble callback is null; being present is
// not enough to count as a vibrator.
TEST(DesktopVibrator, APadThatCannotRumbleIsNoVibrator) {
    VirtualPad pad(false);
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    DesktopVibrator vibrator;
    EXPECT_FALSE(vibrator.HasVibrator());
    EXPECT_FALSE(vibrator.Pulse(25, 100));
}

TEST(Vibrator, EveryImplementationRefusesAPulseTheDeviceWouldRefuse) {
    DesktopVibrator desktop;
    RecordingVibrator recorder;
    VibratorService& standIn = Services::Vibrator();
    struct Case {
        long long ms;
        int amplitude;
        bool refused;
    };
    // Durations start at 1 ms and amplitudes run from 1 to 255. The table holds both ends of the
    // amplitude range and the values just outside, 0 and 256.
    const Case cases[] = {{25, 100, false}, {1, 1, false}, {50, 255, false}, {0, 100, true},
                          {-5, 100, true},  {25, 0, true},  {25, 256, true},  {25, -1, true}};
    for (VibratorService* v : std::vector<VibratorService*>{&desktop, &recorder, &standIn}) {
        // Only throwing is checked here, since the boolean result depends on whether the
        // implementation has a device.
        for (const Case& c : cases) {
            if (c.refused)
                EXPECT_THROW(v->Pulse(c.ms, c.amplitude), std::invalid_argument) << c.ms << " ms at " << c.amplitude;
            else
                EXPECT_NO_THROW(v->Pulse(c.ms, c.amplitude)) << c.ms << " ms at " << c.amplitude;
        }
        EXPECT_THROW(v->Vibrate(0), std::invalid_argument);
        EXPECT_NO_THROW(v->Vibrate(25));
    }
    // Three accepted pulses from the table plus the plain Vibrate(25) make 4; the five refused
    // pulses and Vibrate(0) add nothing.
    EXPECT_EQ(recorder.Pulses().size(), 4u) << "refused pulses are not recorded";
}

TEST(Vibrator, TheStandInHasNoVibratorAndAScopeInstallsAndPutsBack) {
    EXPECT_FALSE(Services::Vibrator().HasVibrator());
    EXPECT_FALSE(Services::Vibrator().Pulse(25, 100));
    // Declared outside the scope's block, so the recorder outlives its time as the current service
    // and can be read afterwards.
    RecordingVibrator recorder;
    recorder.hasVibrator = false;
    {
        Services::Scope scope(nullptr, nullptr, nullptr, &recorder);
        EXPECT_EQ(&Services::Vibrator(), &recorder);
        EXPECT_FALSE(Services::Vibrator().Pulse(25, 100)) << "no vibrator: nothing taken";
        recorder.hasVibrator = true;
        EXPECT_TRUE(Services::Vibrator().Pulse(25, 100));
        EXPECT_TRUE(Services::Vibrator().Vibrate(40));
    }
    EXPECT_NE(&Services::Vibrator(), &recorder);
    // A plain vibration is recorded with amplitude 0, which Pulse() refuses, so the two kinds
    // cannot be confused. The pulse made while `hasVibrator` was false is absent.
    const std::vector<RecordingVibrator::Record> expected{{25, 100}, {40, 0}};
    EXPECT_EQ(recorder.Pulses(), expected);
}

}  // namespace
