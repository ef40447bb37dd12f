#pragma once
// PlayDriver: plays a level without a person. --bot lets BotInput steer; --replay serves the
// actions of a recording back frame by frame; --record writes what the bot did. Frames are
// counted from the game scene's first frame with a player, so start-up and the loader, whose
// pace is not the game's, play no part: every 50 of them a line "state hash <frame> <16 hex>"
// sums up the game (the player's and every enemy's position and health, the coins, the level
// clock), and two plays of one recording print the same lines. When the play is over the
// driver says so; its report is the last line printed.
//
// A recording keeps those hashes beside the actions, with one more of the level as it stood
// before its first frame and one of the last frame. A replay checks each: one made on another
// level or seed is refused before it plays (exit 2), and one that parts from its recording stops
// at the first frame that differs and says which (exit 1).
//
// What keeps a replay on its recording's track: every input the play sees is in the file (the
// actions and the taps); the steps are fixed; and between frames the simulation is settled at one
// point whoever looks at it (PhysicsWorld::Flush), since a bot's looking must change nothing.
#include "app/footfall/Application.h"
#include "engine/input/InjectedEventSource.h"
#include "game/player/ActionFrame.h"
#include "game/player/BotInput.h"
#include "game/player/PlayReport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game::combat {
class Entity;
}

namespace footfall {

// One frame of a recording: the actions, and the screen touches pushed before it.
struct RecordedFrame {
    game::player::ActionFrame actions;
    std::vector<engine::input::InputEvent> touches;
};

struct Recording {
    struct Hash {
        int frame = 0;  // 0: the level as it stood before its first frame
        std::uint64_t value = 0;
    };
    // The advertisements a play had: the desktop overlay, or ScriptedAds' mode ("watch", ...).
    static constexpr const char* kOverlayAds = "overlay";

    std::filesystem::path file;
    std::uint64_t seed = 0;
    int level = 0;
    std::string ads = "watch";
    int windowWidth = 1280;  // the screen its taps were made on
    int windowHeight = 720;
    std::vector<RecordedFrame> frames;  // frames[i] is game frame i + 1
    std::vector<Hash> hashes;           // by frame; none in a recording of the first format

    // Throws std::runtime_error naming the file, the line and the value that is wrong.
    static Recording Load(const std::filesystem::path& file);
};

class PlayDriver final : public FrameScript {
public:
    struct Settings {
        int level = 1;
        std::uint64_t seed = 1;
        float limit = 0.0f;                    // level-clock seconds; 0: three times the level's time
        const Recording* replay = nullptr;     // play this back instead of the bot
        std::filesystem::path record;          // write the bot's play here (empty: no recording)
        std::string ads = "watch";             // as Recording::ads, for the recording
        int windowWidth = 1280;
        int windowHeight = 720;
    };

    // Throws std::runtime_error when the recording file cannot be written.
    PlayDriver(const Settings& settings, engine::input::InjectedEventSource& screen, std::FILE* out = stdout);
    ~PlayDriver() override;

    void BeforeFrame(int frame, engine::World& world) override;
    void AfterFrame(int frame, engine::World& world) override;
    bool Done() const override { return _done; }
    // Game frames begun so far (0 until the level runs with its player).
    int GameFrames() const { return _gameFrame; }
    void AtExit() override;
    // Whether the play's progress reached the store; the report says so.
    void SetSaved(bool saved) { _saved = saved; }
    // kExitOk; kExitReplayParted when a replay parted from its recording; kExitError when it was
    // refused before it played (ExitCodes.h).
    int ExitCode() const { return _exitCode; }

    // The state hash of the world as it stands now. `entities` is scratch space, kept between
    // calls so that hashing does not allocate once it has grown.
    static std::uint64_t StateHash(engine::World& world, std::vector<game::combat::Entity*>& entities);

private:
    void Record(const RecordedFrame& frame);
    // Prints, records or checks the state hash of this game frame.
    void Hash(engine::World& world);

    Settings _settings;
    engine::input::InjectedEventSource& _screen;
    std::FILE* _out;
    std::unique_ptr<game::player::BotInput> _bot;
    game::player::ActionFrameInput _replay;
    game::player::PlayReport _report;
    std::FILE* _recordFile = nullptr;
    int _gameFrame = 0;
    bool _done = false;
    bool _saved = true;
    int _exitCode = 0;
    std::size_t _nextHash = 0;  // the replay's next recorded hash to check
    std::vector<game::combat::Entity*> _entities;
};

}  // namespace footfall
