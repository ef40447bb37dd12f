// The shared audio: random picks from clip lists, the two process-wide sources and their
// start-up hand-over in the real start-up scene.
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/GameHost.h"
#include "game/flow/LevelManager.h"
#include "game/options/OptionsManager.h"
#include "game/audio/AudioClipList.h"
#include "game/audio/AudioManager.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {
namespace fs = std::filesystem;
using engine::audio::AudioSource;
using engine::audio::ClipRef;
using engine::audio::NullAudioBackend;
using game::options::OptionsManager;
using game::audio::AudioClipList;
using game::audio::AudioManager;

// Makes a clip of constant samples at 44100 a second, about 8820 of them for the default 0.2 s.
// Length is what matters here: a test picks one that is still sounding when it counts voices.
ClipRef Clip(const char* name, float seconds = 0.2f) {
    return std::make_shared<const engine::audio::AudioClip>(name, std::vector<float>(std::size_t(seconds * 44100), 0.25f));
}

// A single clip must come up every time, three must share the picks evenly, and an empty list must
// give null.
TEST(AudioClipList, PicksEveryClipUniformlyAndNothingFromAnEmptyList) {
    AudioClipList one;
    one.AudioClips = {Clip("only")};
    engine::Random seeded(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(one.GetRandom(seeded)->Name(), "only");

    AudioClipList three;
    three.AudioClips = {Clip("a"), Clip("b"), Clip("c")};
    // The extreme draws of the generator stay inside the list.
    for (std::uint32_t raw : {0u, 0xFFFFFFFFu}) {
        // This generator returns the same raw value on every draw. The highest one is the risk,
        // since a draw scaled up to the list's size would index one past the end.
        engine::Random forced([raw] { return raw; });
        ASSERT_NE(three.GetRandom(forced), nullptr) << raw;
    }
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[three.GetRandom(seeded)->Name()];
    ASSERT_EQ(counts.size(), 3u);
    // Each clip is expected 1000 times with a standard deviation of about 26, so 150 leaves nearly
    // six of them, and the fixed seed makes the outcome repeat.
    for (const auto& [name, n] : counts) EXPECT_NEAR(n, 1000, 150) << name;

    const AudioClipList empty;
    EXPECT_EQ(empty.GetRandom(seeded), nullptr);
}

// Gives the manager two plain sources in a small world and records what reaches the backend, so a
// test can tell which clip started on which source.
class SharedSources : public ::testing::Test {
protected:
    SharedSources() {
        auto backend = std::make_unique<NullAudioBackend>(16);
        // The pointer is taken before the backend moves into the system, which owns it from then
        // on. It is good only as long as system lives.
        record = backend.get();
        system = std::make_unique<engine::audio::AudioSystem>(world, std::move(backend));
        sound = world.CreateObject("Sound")->AddComponent<AudioSource>();
        music = world.CreateObject("Music")->AddComponent<AudioSource>();
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};

    // At 0.05 s a step, a 0.2 s clip lasts about four steps and is still sounding after one.
    test::TestWorld world{0.05f};
    NullAudioBackend* record = nullptr;
    // Declared after world, so the audio system is destroyed before the world it was built on.
    std::unique_ptr<engine::audio::AudioSystem> system;
    AudioSource* sound = nullptr;
    AudioSource* music = nullptr;
};

// Three plays are expected in order: "level" started by the source itself, then "win" on the same
// source, then "hit" on the other. Two voices on the music source show that the second was mixed
// in and did not replace the first.
TEST_F(SharedSources, ScreenMusicMixesOverWhatTheMusicSourcePlays) {
    AudioManager::Init(sound, music);
    music->SetClip(Clip("level", 5.0f));
    music->SetLoop(true);
    music->Play();
    world.Step();
    AudioManager::PlayMusic(Clip("win", 1.0f));
    AudioManager::PlaySound(Clip("hit"));
    world.Step();

    EXPECT_TRUE(music->IsPlaying()) << "the level music was stopped";
    EXPECT_EQ(music->VoiceCount(), 2);
    EXPECT_EQ(sound->VoiceCount(), 1);
    ASSERT_EQ(record->Plays().size(), 3u);
    EXPECT_EQ(record->Plays()[1].clip->Name(), "win");
    EXPECT_EQ(record->Plays()[1].source, music);
    EXPECT_EQ(record->Plays()[2].source, sound);
}

TEST_F(SharedSources, NothingSoundsBeforeInitOnASwitchedOffSourceOrFromAnEmptyList) {
    AudioManager::PlayMusic(Clip("early"));
    AudioManager::PlaySound(Clip("early"));
    AudioManager::Init(sound, music);
    sound->SetEnabled(false);
    AudioManager::PlaySound(Clip("hit"));
    // An empty list gives a null clip, which PlayMusic has to accept without starting anything.
    AudioManager::PlayMusic(AudioClipList{}.GetRandom());
    world.Step();
    EXPECT_EQ(record->StartCount(), 0u);

    sound->SetEnabled(true);
    AudioManager::PlaySound(Clip("hit"));
    // Exactly one start: the earlier requests were dropped, not kept back until the source came
    // on.
    EXPECT_EQ(record->StartCount(), 1u);
}

// A point voice has no source an observer could switch off, so the sound option is asked directly.
TEST_F(SharedSources, PointOneShotsPlayInTheCurrentWorldOnlyWhileSoundIsOn) {
    AudioManager::PlayClipAtPoint(Clip("crash"), {1.0f, 0.0f, 2.0f});
    // A null clip is ignored, so the record still holds just the first play.
    AudioManager::PlayClipAtPoint(nullptr, {1.0f, 0.0f, 2.0f});
    ASSERT_EQ(record->Plays().size(), 1u);
    EXPECT_TRUE(record->Plays()[0].atPoint);

    OptionsManager::SoundEnabled(false);
    AudioManager::PlayClipAtPoint(Clip("crash"), {1.0f, 0.0f, 2.0f});
    EXPECT_EQ(record->StartCount(), 1u);
    // Switching sound back on does not revive the request made while it was off; only the new one
    // raises the count to 2.
    OptionsManager::SoundEnabled(true);
    AudioManager::PlayClipAtPoint(Clip("crash"), {1.0f, 0.0f, 2.0f});
    EXPECT_EQ(record->StartCount(), 2u);
}

// The real start-up scene hands over two sources of its surviving object, and they still sound
// in the menu until the options switch them off.
TEST(AudioStartup, StartupSourcesSurviveIntoTheMenuAndTheSwitchesSilenceThem) {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    const fs::path content = fs::path(root ? root : ".") / "content";
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope(store);
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump(queue);
    engine::services::testing::ScriptedAds ads(queue);
    engine::services::Services::Scope services(nullptr, nullptr, &ads);
    test::SeedGameRandom();
    {
        // The block destroys the world and the host before the services and the store outside it.
        test::TestWorld world;
        world.AddSystem(&pump);
        game::GameHost host(world, game::GameHostSettings{content});
        ASSERT_TRUE(world.Scenes().LoadScene(0));
        for (int i = 0; i < 200 && world.ActiveScene().Name() != "0_Menu"; ++i) world.Step();
        ASSERT_EQ(world.ActiveScene().Name(), "0_Menu");

        AudioSource* sound = AudioManager::SoundAudioSource.Get();
        AudioSource* music = AudioManager::MusicAudioSource.Get();
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(music, nullptr);
        EXPECT_NE(sound, music);
        // The cast holds as long as the host runs on the null backend, which keeps the record read
        // below.
        auto& record = static_cast<NullAudioBackend&>(host.Audio().Backend());
        // The record also keeps plays that have ended, so a match counts only if its voice is
        // still sounding.
        const bool menuMusic = std::any_of(record.Plays().begin(), record.Plays().end(), [&](const auto& p) {
            return p.clip->Name() == "music_menu" && p.loop && record.IsSounding(p.voice);
        });
        EXPECT_TRUE(menuMusic) << "the menu plays no music";
        const std::size_t before = record.StartCount();
        AudioManager::PlaySound(engine::audio::AudioLibrary::Shared().Require("coin_tick"));
        AudioManager::PlayMusic(engine::audio::AudioLibrary::Shared().Require("music_win"));
        EXPECT_EQ(record.StartCount(), before + 2);
        EXPECT_EQ(sound->VoiceCount(), 1);
        // The menu's music is sounding as well, yet the shared source has one voice, so the menu
        // plays from a source of its own.
        EXPECT_EQ(music->VoiceCount(), 1);

        // The switches silence the shared sources, the menu's music and point one-shots at once.
        OptionsManager::SoundEnabled(false);
        OptionsManager::MusicEnabled(false);
        EXPECT_EQ(sound->VoiceCount(), 0);
        EXPECT_EQ(music->VoiceCount(), 0);
        EXPECT_EQ(record.SoundingCount(), 0u);
        // From here no request may start a voice, whether it goes through the sound source, the
        // music source or a point in the world.
        const std::size_t silenced = record.StartCount();
        AudioManager::PlaySound(engine::audio::AudioLibrary::Shared().Require("coin_tick"));
        AudioManager::PlayMusic(engine::audio::AudioLibrary::Shared().Require("music_win"));
        AudioManager::PlayClipAtPoint(engine::audio::AudioLibrary::Shared().Require("door_break"), {0, 0, 3});
        world.Step(3);
        EXPECT_EQ(record.StartCount(), silenced);

        OptionsManager::MusicEnabled(true);
        world.Step();
        ASSERT_GT(record.StartCount(), silenced);
        // The menu's music starts again by itself, without anyone calling Play.
        EXPECT_EQ(record.Plays().back().clip->Name(), "music_menu") << "the menu music did not come back";

        // A level entered with music off stays silent until music is switched on; screen music
        // then mixes over the level's.
        const auto sounding = [&](const char* clip) {
            return std::count_if(record.Plays().begin(), record.Plays().end(), [&](const auto& p) {
                return p.clip->Name() == clip && record.IsSounding(p.voice);
            });
        };
        // Music goes off before the level loads, so the level's own start is what gets tested.
        OptionsManager::MusicEnabled(false);
        game::flow::LevelManager::LoadLevel(game::flow::LevelManager::Levels()[0]);
        for (int i = 0; i < 5 && world.ActiveScene().Name() != "1_Game"; ++i) world.Step();
        world.Step(2);
        ASSERT_EQ(world.ActiveScene().Name(), "1_Game");
        EXPECT_EQ(sounding("music_depot") + sounding("music_menu"), 0);
        OptionsManager::MusicEnabled(true);
        world.Step();
        EXPECT_EQ(sounding("music_depot"), 1) << "the level music did not start when music came on";
        AudioManager::PlayMusic(engine::audio::AudioLibrary::Shared().Require("music_win"));
        // The level's voice must go on under the win music, not be replaced by it.
        EXPECT_EQ(sounding("music_depot"), 1);
        EXPECT_EQ(sounding("music_win"), 1);

        game::flow::LevelManager::LoadLevel(game::flow::LevelManager::Levels()[1]);  // music on all along
        world.Step(3);
        // The second level uses the same track. Exactly one voice means that it neither fell
        // silent nor doubled up with the level just left.
        EXPECT_EQ(sounding("music_depot"), 1);
    }
    // Playing through the scenes uses up the shared generator, so it is seeded again for whatever
    // test follows.
    test::SeedGameRandom();
}

}  // namespace
