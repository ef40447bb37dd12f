// Sources, one-shots, points and the mixer over the recording backend, in a stepped world.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine::audio {
namespace {

// Drives audio sources in a world stepped by 0.05 s and reads the outcome from a backend that
// records plays instead of sounding them. A test creates sources on objects, asks them to play and
// steps the world; the audio system turns the requests into voices, whose ids, gains and pans the
// tests look up in the record. The fixture's clips last 0.18 s and 1 s, so the number of steps
// decides which voices have run out. The attenuation curve is tested directly, and the last test
// uses a world without an audio system.
ClipRef Clip(const char* name, float seconds) {
    // The product is cut to a whole number of samples. The constant value is arbitrary here, since
    // the tests look at timing and mix values and not at the samples.
    return std::make_shared<const AudioClip>(name, std::vector<float>(std::size_t(seconds * kSampleRate), 0.25f));
}

class AudioPlayback : public ::testing::Test {
protected:
    // The voice count is a parameter so that a derived fixture can make voices scarce.
    explicit AudioPlayback(int voices = 8) {
        auto backend = std::make_unique<NullAudioBackend>(voices);
        // The raw pointer must be taken before the move: afterwards the system owns the backend,
        // and record stays valid only as long as the system lives.
        record = backend.get();
        system = std::make_unique<AudioSystem>(world, std::move(backend));
    }
    // Outside a hook batch the returned source is already live, so a test can play on it at once.
    AudioSource* NewSource(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<AudioSource>();
    }

    // Declared before the system and therefore destroyed after it, so the world the system was
    // built on outlives it.
    test::TestWorld world{0.05f};
    NullAudioBackend* record = nullptr;
    std::unique_ptr<AudioSystem> system;
    ClipRef shot = Clip("shot", 0.18f);
    ClipRef music = Clip("music", 1.0f);
};

TEST_F(AudioPlayback, TwoOneShotsOnOneSourceOverlap) {
    AudioSource* gun = NewSource("Gun");
    const VoiceId first = gun->PlayOneShot(shot);
    world.Step(1);
    const VoiceId second = gun->PlayOneShot(shot, 0.5f);

    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    ASSERT_EQ(record->Plays().size(), 2u);
    for (const PlayRecord& p : record->Plays()) {
        EXPECT_EQ(p.clip->Name(), "shot");
        EXPECT_EQ(p.source, gun);
        EXPECT_FALSE(p.atPoint);
    }
    EXPECT_FLOAT_EQ(record->Plays()[1].volume, 0.5f);
    // The backend stamps each play with its start time: the second shot came one step of 0.05 s
    // after the first.
    EXPECT_NEAR(record->Plays()[1].time, 0.05, 1e-6);
    EXPECT_EQ(gun->VoiceCount(), 2);
    EXPECT_TRUE(record->IsSounding(first) && record->IsSounding(second));
    EXPECT_FALSE(gun->IsPlaying());  // one-shots are not the clip slot

    world.Step(3);  // 0.2 s after the first: the 0.18 s shot has run out, the second (0.15 s in) has not
    EXPECT_FALSE(system->IsSounding(first));
    EXPECT_FALSE(record->IsSounding(first));
    EXPECT_TRUE(record->IsSounding(second));
    // The second shot is now 0.2 s old and past its 0.18 s as well, so no voice is left.
    world.Step(1);
    EXPECT_EQ(gun->VoiceCount(), 0);
    EXPECT_EQ(record->SoundingCount(), 0u);
}

TEST_F(AudioPlayback, PlayStopAndLoop) {
    AudioSource* source = NewSource("Music");
    source->SetClip(shot);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Play();  // restarts: still one voice
    EXPECT_EQ(source->VoiceCount(), 1);
    EXPECT_EQ(record->StartCount(), 2u);
    // 0.15 s into the 0.18 s clip it still plays; the single step after this brings it to 0.2 s
    // and ends it.
    world.Step(3);
    EXPECT_TRUE(source->IsPlaying());
    world.Step(1);
    EXPECT_FALSE(source->IsPlaying());

    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    Time::SetScale(0.0f);  // a frozen game keeps its music going
    // 60 steps are 3 s, three times the clip's length, so it can still be playing only because it
    // loops.
    world.Step(60);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(record->Plays().back().loop);
    const VoiceId oneShot = source->PlayOneShot(shot);
    // Stop ends the source's one-shots along with its clip slot, though IsPlaying speaks for the
    // slot alone.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(system->IsSounding(oneShot));
    EXPECT_EQ(record->SoundingCount(), 0u);

    source->Play();
    source->SetClip(shot);  // another clip stops the slot
    EXPECT_FALSE(source->IsPlaying());
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetScale(1.0f);
}

TEST_F(AudioPlayback, ADisabledSourceIsSilentAndDropsOneShots) {
    AudioSource* sfx = NewSource("Sfx");
    sfx->SetClip(music);
    sfx->SetLoop(true);
    sfx->Play();
    sfx->PlayOneShot(shot);
    ASSERT_EQ(record->SoundingCount(), 2u);

    sfx->SetEnabled(false);  // what the sound option's observer does
    EXPECT_EQ(record->SoundingCount(), 0u);
    EXPECT_FALSE(sfx->IsPlaying());
    EXPECT_EQ(sfx->PlayOneShot(shot), 0u);
    sfx->Play();
    world.Step(2);
    // The two starts are the clip and the one-shot from before the source was disabled; the
    // requests made since then have not reached the backend.
    EXPECT_EQ(record->StartCount(), 2u);
    EXPECT_EQ(sfx->VoiceCount(), 0);

    sfx->SetEnabled(true);  // nothing comes back on its own...
    EXPECT_FALSE(sfx->IsPlaying());
    // The flag takes effect when the source becomes enabled, so it is switched off first and on
    // again after the flag is set.
    sfx->SetEnabled(false);
    sfx->SetPlayOnEnable(true);
    sfx->SetEnabled(true);  // ...unless the source plays on enable
    EXPECT_TRUE(sfx->IsPlaying());

    sfx->GetObject().SetActive(false);  // an inactive object is as silent as a disabled source
    EXPECT_FALSE(sfx->IsPlaying());
    EXPECT_EQ(sfx->PlayOneShot(shot), 0u);
}

// Each row builds a source inside a hook batch, makes three requests and then closes the batch,
// which is when the source goes live or not. Requests wait only if the source is enabled and its
// object active; afterwards both are switched on to show that dropped requests are gone for good.
TEST_F(AudioPlayback, PlayAndOneShotsBeforeTheSourceStartedAreKeptUntilItGoesLive) {
    struct Case {
        const char* name;
        bool enabled, active, stopAfter;
        bool plays;
    };
    const Case cases[] = {
        {"enabled on an active object: they sound when it goes live", true, true, false, true},
        {"Stop before it started cancels the requests", true, true, true, false},
        {"a disabled source drops them", false, true, false, false},
        {"an inactive object drops them", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* source = nullptr;
        // The record keeps the plays of earlier rows, so each row counts from here.
        const std::size_t playsBefore = record->Plays().size();
        {
            World::HookBatch batch(world);  // a scene load: an installer asks before the source's hooks ran
            Object* o = world.CreateObject("Music");
            o->SetActive(c.active);
            source = o->AddComponent<AudioSource>();
            source->SetEnabled(c.enabled);
            source->SetClip(music);
            source->Play();
            // Zero means that no voice exists yet, not that the request was lost: in the first row
            // this one-shot sounds later with its volume of 0.5.
            EXPECT_EQ(source->PlayOneShot(shot, 0.5f), 0u) << "no voice before it is live";
            source->PlayOneShot(shot);
            EXPECT_FALSE(source->IsPlaying());
            EXPECT_EQ(record->Plays().size(), playsBefore);
            if (c.stopAfter) source->Stop();
        }
        EXPECT_EQ(source->IsPlaying(), c.plays);
        EXPECT_EQ(source->VoiceCount(), c.plays ? 3 : 0) << "the clip and both one-shots";
        if (c.plays) {
            ASSERT_EQ(record->Plays().size(), playsBefore + 3);
            // The clip slot starts first, at index playsBefore, followed by the one-shots in the
            // order they were asked for, each with its own volume.
            EXPECT_EQ(record->Plays()[playsBefore + 1].clip->Name(), "shot");
            EXPECT_FLOAT_EQ(record->Plays()[playsBefore + 1].volume, 0.5f);
            EXPECT_FLOAT_EQ(record->Plays()[playsBefore + 2].volume, 1.0f);
        }
        source->GetObject().SetActive(true);
        source->SetEnabled(true);
        EXPECT_EQ(source->VoiceCount(), c.plays ? 3 : 0) << "a dropped request does not come back later";
        // Removed at once, so this row's voices do not stay in the pool of 8 while the next row
        // runs.
        world.DestroyImmediate(&source->GetObject());
    }
}

TEST_F(AudioPlayback, OneShotsWaitingBeyondTheQueueAreDropped) {
    AudioSource* source = nullptr;
    {
        World::HookBatch batch(world);
        source = NewSource("Gun");
        // Three more than the queue holds. The batch has to close before the count below, since
        // nothing plays while the source waits.
        for (int i = 0; i < AudioSource::kMaxWaitingOneShots + 3; ++i) source->PlayOneShot(shot);
    }
    EXPECT_EQ(record->Plays().size(), static_cast<std::size_t>(AudioSource::kMaxWaitingOneShots));
}

TEST_F(AudioPlayback, DestroyingASourceEndsItsVoices) {
    AudioSource* enemy = NewSource("Enemy");
    // The 1 s clip is chosen because it outlasts the single step below: silence after 0.05 s can
    // then only come from the destroyed source.
    enemy->PlayOneShot(music);
    world.Destroy(&enemy->GetObject());
    world.Step(1);
    EXPECT_EQ(record->SoundingCount(), 0u);
    EXPECT_EQ(system->ActiveVoices(), 0);
}

TEST(SpatialMix, AttenuationNeverRisesWithDistance) {
    for (Rolloff rolloff : {Rolloff::Logarithmic, Rolloff::Linear}) {
        const SpatialSettings s{1.0f, 2.0f, 40.0f, rolloff};
        // Starts above any attenuation the curve should give, so the first comparison passes and
        // the later ones compare neighbouring distances.
        float last = 2.0f;
        for (float d = 0.0f; d < 60.0f; d += 0.25f) {
            const float a = DistanceAttenuation(s, d);
            EXPECT_LE(a, last) << int(rolloff) << " at " << d;
            EXPECT_GE(a, 0.0f);
            last = a;
        }
        // 1.5 is inside the minimum distance of 2, where both curves stay at exactly full volume.
        EXPECT_EQ(DistanceAttenuation(s, 1.5f), 1.0f);
    }
    // The logarithmic curve is minimum over distance, 2 / 8 = 0.25. It stops falling at the
    // maximum, so 80 counts as 40 and gives 2 / 40 = 0.05.
    EXPECT_FLOAT_EQ(DistanceAttenuation({1.0f, 2.0f, 40.0f, Rolloff::Logarithmic}, 8.0f), 0.25f);
    EXPECT_FLOAT_EQ(DistanceAttenuation({1.0f, 2.0f, 40.0f, Rolloff::Logarithmic}, 80.0f), 0.05f);
    // The linear curve falls from 1 at the minimum to 0 at the maximum: (42 - 22) / (42 - 2) =
    // 0.5, and beyond 42 it stays at 0.
    EXPECT_FLOAT_EQ(DistanceAttenuation({1.0f, 2.0f, 42.0f, Rolloff::Linear}, 22.0f), 0.5f);
    EXPECT_FLOAT_EQ(DistanceAttenuation({1.0f, 2.0f, 42.0f, Rolloff::Linear}, 50.0f), 0.0f);
}

TEST_F(AudioPlayback, AMovingSourceFadesWithDistanceAndPansToItsSide) {
    Object* camera = world.CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* drone = NewSource("Drone", {0.0f, 0.0f, 1.0f});
    drone->SetSpatialBlend(1.0f);
    drone->SetClip(music);
    drone->SetLoop(true);
    drone->Play();
    const VoiceId id = record->Plays().back().voice;
    // The drone starts 1 m from the listener, where nothing is taken off yet.
    EXPECT_FLOAT_EQ(record->Plays().back().gain, 1.0f);

    float last = 2.0f;
    for (int i = 1; i <= 10; ++i) {
        // The source moves away to the right in steps of 3 m, from about 3.2 m to about 30 m. The
        // mix has to follow on the next step without a new play, so the same voice id is read each
        // time.
        drone->GetTransform().SetPosition({float(i) * 3.0f, 0.0f, 1.0f});
        world.Step(1);
        ASSERT_TRUE(record->Sounding(id));
        EXPECT_LT(record->Sounding(id)->gain, last) << "step " << i;
        EXPECT_GT(record->Sounding(id)->pan, 0.5f);  // off to the listener's right
        last = record->Sounding(id)->gain;
    }
    // Half a turn about the up axis puts the unmoved source on the listener's left, which flips
    // the sign of the pan.
    camera->GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));  // turn round
    world.Step(1);
    EXPECT_LT(record->Sounding(id)->pan, -0.5f);

    drone->SetSpatialBlend(0.0f);  // 2D: distance no longer matters
    drone->SetVolume(0.5f);
    world.Step(1);
    // Without spatial blend the gain is just the volume, although the source is still 30 m away,
    // and the pan returns to the middle.
    EXPECT_FLOAT_EQ(record->Sounding(id)->gain, 0.5f);
    EXPECT_FLOAT_EQ(record->Sounding(id)->pan, 0.0f);
}

TEST_F(AudioPlayback, ASoundAtAPointIsAttenuatedAndEndsWithItsScene) {
    Object* camera = world.CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* shared = NewSource("SharedMusic");  // the shared sources survive scene loads
    // Without this mark the scene load below would destroy the object and end its one-shot too.
    world.MarkSurvivor(shared->GetObject());
    shared->PlayOneShot(music);
    const VoiceId id = AudioSource::PlayClipAtPoint(music, {0.0f, 0.0f, 4.0f}, 0.8f);
    ASSERT_NE(id, 0u);
    const PlayRecord& p = record->Plays().back();
    EXPECT_TRUE(p.atPoint);
    EXPECT_EQ(p.position, glm::vec3(0.0f, 0.0f, 4.0f));
    EXPECT_FLOAT_EQ(p.volume, 0.8f);
    EXPECT_FLOAT_EQ(p.gain, 0.8f * 0.25f);  // logarithmic from 1 m at 4 m

    world.Scenes().SetBuildList({"Next"});
    // The next scene installs nothing, so whatever is still sounding after the load was carried
    // over from before.
    world.Scenes().Register("Next", [](World&) {});
    ASSERT_TRUE(world.Scenes().LoadSceneNow("Next"));
    EXPECT_FALSE(system->IsSounding(id));
    // Only the survivor's one-shot remains. The 1 s clip has not run out, as the world was not
    // stepped, so the point sound was ended by the load.
    EXPECT_EQ(shared->VoiceCount(), 1);
    EXPECT_EQ(record->SoundingCount(), 1u);
}

TEST_F(AudioPlayback, ASourceConfiguredBeforeItIsAttachedPlaysOnceLive) {
    auto source = std::make_unique<AudioSource>();  // as content loading builds components
    source->SetClip(music);
    source->SetVolume(0.5f);
    // Stop and IsPlaying must work on a source that belongs to no object yet.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Object* o = world.CreateObject("Loaded");
    // Ownership moves to the object and source is empty afterwards, so the test goes on with the
    // returned pointer, cast back to its real type.
    auto* attached = static_cast<AudioSource*>(o->AddComponent(std::move(source), Component::HooksOf<AudioSource>()));
    attached->Play();
    EXPECT_TRUE(attached->IsPlaying());
    EXPECT_FLOAT_EQ(record->Plays().back().volume, 0.5f);
}

class TwoVoices : public AudioPlayback {
protected:
    TwoVoices() : AudioPlayback(2) {}
};

TEST_F(TwoVoices, ANewPlayTakesTheOldestOneShotButNeverALoop) {
    // The local source hides the fixture's clip of the same name, hence this->music for the clip.
    AudioSource* music = NewSource("Music");
    music->SetClip(this->music);
    music->SetLoop(true);
    music->Play();
    AudioSource* gun = NewSource("Gun");
    const VoiceId a = gun->PlayOneShot(shot);
    // The loop and the first shot fill both voices, so this play ends the first shot; the loop is
    // older but is passed over.
    const VoiceId b = gun->PlayOneShot(shot);
    EXPECT_FALSE(system->IsSounding(a));
    EXPECT_TRUE(system->IsSounding(b));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(record->SoundingCount(), 2u);

    AudioSource* hum = NewSource("Hum");
    hum->SetClip(this->music);
    hum->SetLoop(true);
    hum->Play();  // takes b's voice; now both voices loop
    EXPECT_TRUE(hum->IsPlaying());
    EXPECT_EQ(gun->PlayOneShot(shot), 0u);
    // Only the refused one-shot counts as dropped. The two shots that lost their voices to newer
    // plays do not.
    EXPECT_EQ(system->DroppedPlays(), 1u);
}

TEST(AudioWithoutSystem, PlaysAreDropped) {
    test::TestWorld world;
    AudioSource* s = world.CreateObject("Lonely")->AddComponent<AudioSource>();
    s->SetClip(Clip("c", 0.1f));
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->PlayOneShot(s->Clip()), 0u);
    // The static call has no source or object to go through, and without an audio system it
    // reports 0 like the one-shot above.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(s->Clip(), glm::vec3(0.0f)), 0u);
}

}  // namespace
}  // namespace engine::audio
