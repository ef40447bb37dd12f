// The effect generator, note names and the step sequencer: lengths, envelopes, pitch,
// determinism, loop wrapping, and the shipped descriptions.
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/EffectSynth.h"
#include "engine/audio/NoteName.h"
#include "engine/audio/Sequencer.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>

namespace engine::audio {
namespace {

// Rendering and the conversion from seconds to sample indexes share this rate, so a window given
// in seconds lands on the samples rendered for that time.
constexpr int kRate = kSampleRate;

// The squares are summed in double so that thousands of small terms keep their precision. An empty
// span gives 0 instead of a division by zero, so a silence check would also pass on an empty
// window.
float Rms(std::span<const float> s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}

// Upward zero crossings per second: the pitch of a clean tone.
float CrossingRate(std::span<const float> s) {
    // A pair of neighbours counts when it goes from below zero to zero or above, which a clean
    // tone does once per cycle. The count is whole, so a 0.1 s window resolves pitch only in steps
    // of 10 Hz.
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++n;
    // 352 crossings in a 0.8 s window come to 440 per second. The span must not be empty, since
    // its size is the divisor.
    return float(n) * kRate / float(s.size());
}

// Only the end is clamped to the clip, so the start must lie inside it and not after the end. The
// result is a view into the vector, which has to outlive it.
std::span<const float> Window(const std::vector<float>& v, float from, float to) {
    const auto a = std::size_t(from * kRate), b = std::min(v.size(), std::size_t(to * kRate));
    return std::span<const float>(v).subspan(a, b - a);
}

EffectParams One(EffectLayer layer) { return EffectParams{{layer}, 1.0f}; }

// The parameter is the waveform, so the same envelope checks run once for each wave in the list
// given to the instantiation below.
class EnvelopeByWave : public ::testing::TestWithParam<Wave> {};

TEST_P(EnvelopeByWave, LengthIsAttackSustainDecayAndTheShapeRisesHoldsAndFades) {
    EffectLayer l;
    l.wave = GetParam();
    l.frequency = 330.0f;
    l.attack = 0.05f;
    l.sustain = 0.1f;
    l.decay = 0.15f;
    const std::vector<float> s = EffectSynth::Render(One(l), kRate);

    // 0.05 + 0.1 + 0.15 is 0.3 s. Rounding matters because a product a hair under a whole number
    // would lose a sample if truncated.
    EXPECT_EQ(s.size(), std::size_t(std::lround(0.3 * kRate)));
    // The comparison goes by magnitude, so a deep trough counts as much as a crest. The element
    // found keeps its sign, hence the outer abs.
    const float peak = std::abs(*std::max_element(s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_FALSE(std::any_of(s.begin(), s.end(), [](float v) { return std::isnan(v); }));
    // The three windows sit well inside one phase each: the first 10 ms of the 50 ms attack, the
    // sustain between 0.05 and 0.15 s, and the last 10 ms of the decay. RMS over a window, unlike
    // a single sample, hardly depends on where in its cycle the wave happens to be.
    const float rising = Rms(Window(s, 0.0f, 0.01f));
    const float held = Rms(Window(s, 0.06f, 0.14f));
    const float fading = Rms(Window(s, 0.29f, 0.3f));
    EXPECT_LT(rising, 0.5f * held);
    EXPECT_LT(fading, 0.2f * held);
    EXPECT_LT(std::abs(s.back()), 0.05f);
}

// A wave missing from this list gets no envelope check, so a new one has to be added here.
INSTANTIATE_TEST_SUITE_P(Waves, EnvelopeByWave,
                         ::testing::Values(Wave::Square, Wave::Saw, Wave::Sine, Wave::Triangle, Wave::Noise));

TEST(EffectSynth, SameSeedSameSamplesOtherSeedOtherNoise) {
    EffectLayer l;
    l.wave = Wave::Noise;
    l.frequency = 3000.0f;
    l.lowPassCutoff = 2000.0f;
    l.lowPassSweep = -2.0f;
    l.seed = 5;
    const auto a = EffectSynth::Render(One(l), kRate);
    // The vectors are compared sample for sample with no tolerance. A noise generator that carried
    // its state from one render into the next would fail here.
    EXPECT_EQ(a, EffectSynth::Render(One(l), kRate));
    l.seed = 6;
    EXPECT_NE(a, EffectSynth::Render(One(l), kRate));
}

TEST(EffectSynth, PitchFollowsFrequencySlideAndArpeggio) {
    EffectLayer l;
    l.wave = Wave::Sine;
    l.frequency = 440.0f;
    l.sustain = 1.0f;
    l.decay = 0.0f;
    const auto plain = EffectSynth::Render(One(l), kRate);
    // Over 0.8 s one crossing more or less shifts the result by 1.25 Hz, well within the 5 Hz
    // allowed.
    EXPECT_NEAR(CrossingRate(Window(plain, 0.1f, 0.9f)), 440.0f, 5.0f);

    l.slide = 1.0f;  // one octave per second: the last tenth sounds about twice the first
    const auto slid = EffectSynth::Render(One(l), kRate);
    // The middles of the two windows, 0.05 s and 0.95 s, lie 0.9 s apart. At one octave per second
    // the pitch therefore grows by 2^0.9, about 1.87, and not by a full 2.
    const float ratio = CrossingRate(Window(slid, 0.9f, 1.0f)) / CrossingRate(Window(slid, 0.0f, 0.1f));
    EXPECT_NEAR(ratio, std::exp2(0.9f), 0.08f);

    // The slide goes back to zero so that the arpeggio alone changes the pitch. It multiplies 440
    // by 1.5 from 0.5 s on, giving 660, and both windows keep clear of the switch.
    l.slide = 0.0f;
    l.arpeggioMultiplier = 1.5f;
    l.arpeggioTime = 0.5f;
    const auto arp = EffectSynth::Render(One(l), kRate);
    EXPECT_NEAR(CrossingRate(Window(arp, 0.05f, 0.45f)), 440.0f, 5.0f);
    EXPECT_NEAR(CrossingRate(Window(arp, 0.55f, 0.95f)), 660.0f, 5.0f);
}

TEST(EffectSynth, LayersStartAtTheirOffsetAndALoudSumIsScaledNotClipped) {
    EffectLayer a;
    a.wave = Wave::Square;
    // Volume and punch are set far above 1 so that the raw signal leaves the valid range and the
    // scaling has to act.
    a.volume = 4.0f;
    a.punch = 2.0f;
    a.sustain = 0.05f;
    a.decay = 0.05f;
    EffectLayer b = a;
    b.wave = Wave::Saw;
    b.offset = 0.2f;
    const auto s = EffectSynth::Render(EffectParams{{a, b}, 1.0f}, kRate);

    // The first layer ends at 0.1 s. The second starts at 0.2 s and lasts as long, so the render
    // runs to 0.3 s with silence between them.
    EXPECT_EQ(s.size(), std::size_t(std::lround(0.3 * kRate)));
    EXPECT_EQ(Rms(Window(s, 0.11f, 0.19f)), 0.0f);  // the gap between the layers
    EXPECT_GT(Rms(Window(s, 0.2f, 0.25f)), 0.1f);
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.98f, 1e-4f);
    // Scaled, not clipped: a clipped square would sit at the peak for many samples in a row.
    const auto atPeak = std::count_if(s.begin(), s.end(), [&](float v) { return std::abs(v) > 0.97f; });
    EXPECT_LT(atPeak, 200);
}

TEST(NoteName, ScientificPitch) {
    struct Case {
        const char* name;
        float hz;
    };
    for (const Case& c : {Case{"A4", 440.0f}, Case{"C4", 261.626f}, Case{"C#5", 554.365f}, Case{"Bb3", 233.082f},
                          Case{"E2", 82.407f}, Case{"C0", 16.352f}, Case{"B8", 7902.13f}}) {
        auto f = NoteFrequency(c.name);
        // The assertion leaves the test when no frequency comes back, so the dereference below has
        // a value to read.
        ASSERT_TRUE(f) << c.name;
        // The tolerance is relative, one part in ten thousand, because the distance between notes
        // grows with pitch: 0.044 Hz at A4 but only 0.0016 Hz at C0.
        EXPECT_NEAR(*f, c.hz, c.hz * 1e-4f) << c.name;
    }
    // Each name breaks one rule: a letter past G, lower case, no octave, an octave too high, two
    // accidentals, the octave first, nothing at all, and two octave digits.
    for (const char* bad : {"H4", "c4", "A", "A9", "A#b4", "4A", "", "A44"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

MusicSequence Piece(bool loop) {
    MusicSequence m;
    m.tempo = 120.0f;  // 16 steps of 0.125 s: 2 s
    m.stepsPerBeat = 4;
    m.steps = 16;
    m.loop = loop;
    EffectLayer tone;
    tone.wave = Wave::Sine;
    tone.sustain = 0.05f;
    tone.decay = 0.5f;
    m.instruments = {tone};
    // The notes start at step 4 (0.5 s) and step 15 (1.875 s). The late one sounds for 0.55 s and
    // so runs past the 2 s end, which is what tells the looped render from the plain one.
    m.tracks = {SequenceTrack{0, 1.0f, {{4, 1, 440.0f}, {15, 1, 660.0f}}}};
    return m;
}

TEST(Sequencer, NotesSoundAtTheirStepsAndALoopWrapsItsTailOntoItsStart) {
    const auto loop = Sequencer::Render(Piece(true), kRate);
    ASSERT_EQ(loop.size(), std::size_t(2 * kRate));
    // The last note runs from 1.875 s to 2.425 s. Wrapped at 2 s, it ends at 0.425 s, so the
    // silence is measured from 0.43 s.
    EXPECT_EQ(Rms(Window(loop, 0.43f, 0.49f)), 0.0f);  // nothing between the wrapped tail and step 4...
    EXPECT_GT(Rms(Window(loop, 0.5f, 0.6f)), 0.1f);   // ...then the note
    EXPECT_GT(Rms(Window(loop, 0.0f, 0.2f)), 0.05f);  // the last step's 0.55 s note, wrapped to the start
    EXPECT_NEAR(CrossingRate(Window(loop, 0.0f, 0.2f)), 660.0f, 15.0f);

    const auto jingle = Sequencer::Render(Piece(false), kRate);
    // Without a loop the render grows to hold the last note's tail, 1.875 + 0.55 = 2.425 s. Start
    // and length are rounded separately, which can differ by a sample from rounding their sum.
    EXPECT_EQ(jingle.size(), std::size_t(std::lround(15 * 0.125 * kRate) + std::lround(0.55 * kRate)));
    EXPECT_EQ(Rms(Window(jingle, 0.0f, 0.49f)), 0.0f);
}

TEST(Sequencer, HeldNotesLastLongerAndChordsSum) {
    MusicSequence m = Piece(false);
    // With a decay this short, a tail cannot explain sound at 0.4 s; only the four-step hold can.
    m.instruments[0].decay = 0.01f;
    m.tracks = {SequenceTrack{0, 1.0f, {{0, 4, 440.0f}}}};
    const auto held = Sequencer::Render(m, kRate);
    EXPECT_GT(Rms(Window(held, 0.4f, 0.48f)), 0.1f);  // 4 steps = 0.5 s, well past the 0.05 s sustain

    // Two notes on one step sound as the sum of each alone.
    m.tracks = {SequenceTrack{0, 0.4f, {{0, 1, 440.0f}}}};
    const auto low = Sequencer::Render(m, kRate);
    m.tracks = {SequenceTrack{0, 0.4f, {{0, 1, 554.37f}}}};
    const auto high = Sequencer::Render(m, kRate);
    m.tracks = {SequenceTrack{0, 0.4f, {{0, 1, 440.0f}, {0, 1, 554.37f}}}};
    const auto chord = Sequencer::Render(m, kRate);
    // Equal lengths are asserted first because the loop below indexes all three renders by the
    // chord's size.
    ASSERT_EQ(chord.size(), low.size());
    ASSERT_EQ(chord.size(), high.size());
    float worst = 0.0f;
    for (std::size_t i = 0; i < chord.size(); ++i) worst = std::max(worst, std::fabs(chord[i] - (low[i] + high[i])));
    EXPECT_LT(worst, 1e-4f);
    // Three silent renders would pass the sum check, so this shows that the second note really
    // adds something.
    EXPECT_GT(Rms(Window(chord, 0.0f, 0.05f)), Rms(Window(low, 0.0f, 0.05f)));
}

TEST(Sequencer, DescriptionsRenderTheSameEveryTime) {
    const char* text = R"({"type": "music", "tempo": 140, "steps": 8,
        "instruments": {"hat": {"wave": "noise", "envelope": {"decay": 0.03}, "frequency": {"start": 8000}},
                        "lead": {"wave": "square", "envelope": {"sustain": 0.05, "decay": 0.1}}},
        "tracks": [{"instrument": "hat", "notes": "x x"},
                   {"instrument": "lead", "notes": "C5+E5 - . G5 | A4 . Bb4 ."}]})";
    const ClipRef a = AudioClipLoader::FromText(text, "m", "m.json");
    const ClipRef b = AudioClipLoader::FromText(text, "m", "m.json", /*deferred=*/true);  // made at first use
    // Two empty clips would compare equal, so the first must have frames for the comparison to
    // mean anything.
    ASSERT_GT(a->FrameCount(), 0u);
    // The form with four iterators also compares the lengths.
    EXPECT_TRUE(std::equal(a->Samples().begin(), a->Samples().end(), b->Samples().begin(), b->Samples().end()));
}

// When the variable is unset the path is relative to the working directory, so the test then has
// to run from the source root.
std::filesystem::path ContentAudio() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "content" / "audio";
}

TEST(ShippedSounds, EveryDescriptionLoadsAndTheSetIsComplete) {
    AudioLibrary library;
    LogCapture log;
    ASSERT_NO_THROW(library.LoadFolder(ContentAudio()));
    // The length of a clip is known before it is synthesised and is the length it comes out.
    std::map<std::string, std::size_t> promised;
    // The lengths are noted before the background work is started and compared with the real
    // sample counts at the end.
    for (const std::string& name : library.Names()) promised[name] = library.Find(name)->FrameCount();
    library.PrepareInBackground();  // and the clips are read below while it runs
    // These names must exist. Other sounds in the folder are not held to the peak limits, but
    // their length is still checked in the loop after this one.
    for (const char* name :
         {"kick_whoosh", "kick_impact_1", "kick_impact_2", "kick_impact_3", "door_hit", "door_break", "gun_pistol",
          "gun_smg", "gun_shotgun", "gun_rifle", "bullet_impact", "enemy_hit_grunt", "enemy_death", "coin_tick",
          "button_click", "star_pop", "music_menu", "music_depot", "music_tower", "music_win", "music_death"}) {
        ClipRef clip = library.Find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->Length(), 0.02f) << name;
        EXPECT_GT(clip->Peak(), 0.1f) << name;
        EXPECT_LE(clip->Peak(), 1.0f) << name;
    }
    for (const std::string& name : library.Names()) {
        const ClipRef clip = library.Find(name);
        EXPECT_EQ(clip->Samples().size(), promised[name]) << name;
    }
    // The message is evaluated only when the check fails, and then there is at least one line for
    // front() to return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

}  // namespace
}  // namespace engine::audio
