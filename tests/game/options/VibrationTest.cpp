// The vibration entry point over the real platform and the engine's vibrator service (recorded).
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingVibrator.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/options/AndroidPlatform.h"
#include "game/options/NullPlatform.h"
#include "game/options/OptionsManager.h"
#include "game/options/PlatformManager.h"
#include "game/options/VibrationManager.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace game::options;
using engine::services::Services;
using Record = engine::services::testing::RecordingVibrator::Record;

namespace {

// Follows a pulse request from the static entry point, past the vibration option, to the installed
// platform and on to the engine's vibrator service. The fixture puts a recording vibrator and an
// in-memory store in place through scopes, so what the device platform sends can be read back.
// Tests that need to see the platform call itself install a recording platform, which can also be
// told to throw.
struct Call {
    std::int64_t time;
    int force;
    friend bool operator==(const Call&, const Call&) = default;
};

// The platform is handed over in a unique_ptr, so the test keeps no hold on it. Calls therefore go
// to a vector owned by the test, which must outlive every Vibrate made through this object.
class RecordingPlatform final : public IPlatform {
public:
    explicit RecordingPlatform(std::vector<Call>& calls, bool fail = false) : _calls(calls), _fail(fail) {}
    void Vibrate(std::int64_t time, int force) override {
        // Recorded before the throw, so failed attempts are counted too.
        _calls.push_back({time, force});
        if (_fail) throw std::runtime_error("the vibrator is busy");
    }

private:
    std::vector<Call>& _calls;
    bool _fail;
};

class VibrationTest : public ::testing::Test {
protected:
    void TearDown() override {
    }
    test::TestWorld world;
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    engine::services::testing::RecordingVibrator vibrator;
    // The vibrator is the fourth service and the others stay null. It is declared before the
    // scope, so it outlives the scope that points to it.
    Services::Scope services{nullptr, nullptr, nullptr, &vibrator};
};

}  // namespace

TEST_F(VibrationTest, TheFirstUseInstallsTheDevicePlatformAndTheOptionGatesEveryPulse) {
    // Nothing has been installed yet, so asking for the current platform is what creates the
    // device one.
    EXPECT_NE(dynamic_cast<AndroidPlatform*>(&PlatformManager::CurrentPlaftorm()), nullptr);
    VibrationManager::Vibrate(25, 100);
    EXPECT_EQ(vibrator.Pulses(), (std::vector<Record>{{25, 100}}));

    std::vector<Call> calls;
    PlatformManager::SetCurrentPlaftorm(std::make_unique<RecordingPlatform>(calls));
    OptionsManager::VibrationEnabled(false);
    VibrationManager::Vibrate(25, 100);
    EXPECT_TRUE(calls.empty()) << "switched off: no platform call";
    OptionsManager::VibrationEnabled(true);
    VibrationManager::Vibrate(50, 255);
    EXPECT_EQ(calls, (std::vector<Call>{{50, 255}}));
}

TEST_F(VibrationTest, TheDevicePlatformFollowsWhatTheVibratorCanDo) {
    struct Case {
        bool hasVibrator, amplitude;
        Call asked;
        std::vector<Record> pulses;
    };
    // Without amplitude control both the asked time and the asked force are dropped: {400, 1} and
    // {50, 255} each become a pulse of 25 with amplitude 0.
    const Case cases[] = {
        {false, true, {25, 100}, {}},             // no vibrator: nothing
        {true, true, {25, 100}, {{25, 100}}},     // a one-shot as asked
        {true, false, {50, 255}, {{25, 0}}},      // no amplitude control: a plain 25 ms
        {true, false, {400, 1}, {{25, 0}}},
    };
    for (const Case& c : cases) {
        // The recorder is shared by all rows, so it is emptied first and each row sees just its
        // own pulses.
        vibrator.Clear();
        vibrator.hasVibrator = c.hasVibrator;
        vibrator.hasAmplitudeControl = c.amplitude;
        VibrationManager::Vibrate(c.asked.time, c.asked.force);
        EXPECT_EQ(vibrator.Pulses(), c.pulses) << c.hasVibrator << c.amplitude << " " << c.asked.time;
        if (!c.hasVibrator) {
            // An empty pulse list alone would not show whether the vibrator had been asked and
            // refused.
            EXPECT_EQ(vibrator.Requests(), 0) << "no vibrator: nothing is asked of it";
        }
    }
}

TEST_F(VibrationTest, ErrorsOfThePlatformAreSwallowed) {
    // The vibrator refuses a force outside 1…255 by throwing, as the device does.
    EXPECT_THROW(AndroidPlatform().Vibrate(25, 0), std::invalid_argument);
    // The same zero force that threw from the platform directly is caught on its way through the
    // manager.
    EXPECT_NO_THROW(VibrationManager::Vibrate(25, 0));
    EXPECT_NO_THROW(VibrationManager::Vibrate(0, 100));
    EXPECT_TRUE(vibrator.Pulses().empty());

    std::vector<Call> calls;
    PlatformManager::SetCurrentPlaftorm(std::make_unique<RecordingPlatform>(calls, true));
    EXPECT_NO_THROW(VibrationManager::Vibrate(25, 100));
    EXPECT_NO_THROW(VibrationManager::Vibrate(25, 100));
    EXPECT_EQ(calls.size(), 2u) << "a failed pulse does not stop the next one";
}

TEST_F(VibrationTest, TheNullPlatformOnlyLogs) {
    engine::LogCapture log;
    PlatformManager::SetCurrentPlaftorm(std::make_unique<NullPlatform>());
    VibrationManager::Vibrate(25, 100);
    // Comparing the whole list also rules out a second line, such as a logged error.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Vibrate"});
    EXPECT_TRUE(vibrator.Pulses().empty());
}
