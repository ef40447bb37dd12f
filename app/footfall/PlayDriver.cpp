/*
 * Plays one level without a person, either by a bot or from a recording, and proves a replay equal
 * to its original by hashes of the game state. Recording::Load reads the JSON lines that the
 * constructor, Record and Hash write, so the two sides must change together. Around each frame the
 * caller runs BeforeFrame, which supplies the input, then AfterFrame, which observes the result,
 * decides whether the play is over and hashes at intervals. Both share _gameFrame, which counts
 * frames of play rather than of the program, and _done, which stops further play. AtExit prints
 * the report.
 */
#include "app/footfall/PlayDriver.h"

#include "app/footfall/ExitCodes.h"
#include "engine/core/Object.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/ScriptedAds.h"
#include "game/combat/Entity.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <fstream>
#include <stdexcept>

namespace footfall {
namespace {

constexpr int kHashEvery = 50;
// Written into each new recording, and the highest format Load accepts. Hash lines are read from
// format 2 on; in a format 1 file such a line is refused as a malformed frame.
constexpr int kRecordingFormat = 2;  // 1: no state hashes
constexpr std::int64_t kMaxLevel = 1000000;  // as --level takes
constexpr std::int64_t kMaxFrames = 2000000;
constexpr float kMaxLookInput = 100.0f;
constexpr std::int64_t kMinWindow = 64;  // as --window takes
constexpr std::int64_t kMaxWindow = 16384;
constexpr float kMaxScreen = 16384.0f;  // the largest window
constexpr const char* kGameScene = "1_Game";

// 64-bit FNV-1a: each byte is xored in before the multiplication, so the order of the values
// counts as well as the values. Bytes are taken as they lie in memory, which ties a hash to the
// machine's byte order.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // The comparison holds for -0 too, and the assignment then gives it the bits of +0. A NaN
    // equals nothing and is hashed with the bits it has.
    void Float(float f) {
        if (f == 0.0f) f = 0.0f;  // -0 and +0 are one state
        Bytes(&f, sizeof f);
    }
    void Vec(const glm::vec3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
};

// Floats as the shortest text that reads back to the same float.
std::string Number(float f) {
    // Nine significant digits tell any two floats apart: 0.1f becomes 0.100000001 and reads back
    // as 0.1f. Fewer digits would let a replay's input drift from the recorded one.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return text;
}

bool InGame(engine::World& world) {
    return game::flow::GameManager::Player && world.ActiveScene().Name() == kGameScene;
}

}  // namespace

Recording Recording::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    Recording r;
    r.file = file;
    std::string line;
    int number = 0;
    // Captures number by reference, so the message names the line being read at that moment. It
    // returns the exception and leaves the throw to the caller.
    auto fail = [&](const std::string& why) { return std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + why); };
    // Values as they stand in the file, read by the rules of every number taken from outside.
    auto whole = [&](const nlohmann::json& v, const std::string& name, std::int64_t min, std::int64_t max) {
        std::int64_t out = 0;
        // dump gives the value back as JSON text, so a quoted "5" keeps its quotes and is not
        // taken for a number. A missing key arrives as null and is refused the same way, with the
        // field's name.
        if (const std::string why = engine::NumberText::Whole(v.dump(), min, max, out); !why.empty()) throw fail(name + ": " + why);
        return out;
    };
    auto real = [&](const nlohmann::json& v, const std::string& name, float limit) {
        float out = 0.0f;
        if (const std::string why = engine::NumberText::Real(v.dump(), -limit, limit, out); !why.empty()) throw fail(name + ": " + why);
        return out;
    };
    int format = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() && number > 1) continue;
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(line);
        } catch (const nlohmann::json::exception& e) {
            throw fail(number == 1 ? std::string("not a footfall recording (expected {\"recording\": 2, ...} on its first line)")
                                   : std::string("not JSON: ") + e.what());
        }
        // The catch below is for nlohmann's type errors, such as a "hash" that is not a string.
        // What fail makes is a std::runtime_error, which is outside that family and passes through
        // unchanged.
        try {
            if (number == 1) {
                if (!j.is_object() || !j.contains("recording")) throw fail("not a footfall recording (expected {\"recording\": 2, ...})");
                format = static_cast<int>(whole(j["recording"], "recording", 1, kRecordingFormat));
                // The seed uses the whole unsigned 64-bit range, which the signed helper whole
                // cannot hold.
                if (const std::string why = engine::NumberText::Unsigned(j.value("seed", nlohmann::json()).dump(),
                                                                         std::numeric_limits<std::uint64_t>::max(), r.seed);
                    !why.empty())
                    throw fail("seed: " + why);
                r.level = static_cast<int>(whole(j.value("level", nlohmann::json()), "level", 1, kMaxLevel));
                // Ads and window may be absent; the recording then keeps its default for them.
                if (j.contains("ads")) {
                    const nlohmann::json& ads = j["ads"];
                    if (!ads.is_string() || (ads != Recording::kOverlayAds && !engine::services::ScriptedAds::ParseMode(ads.get<std::string>())))
                        throw fail("ads: expected \"overlay\", \"watch\", \"skip\" or \"none\", got " + ads.dump());
                    r.ads = ads.get<std::string>();
                }
                if (j.contains("window")) {
                    const nlohmann::json& window = j["window"];
                    if (!window.is_array() || window.size() != 2) throw fail("window: expected [width, height]");
                    r.windowWidth = static_cast<int>(whole(window[0], "window width", kMinWindow, kMaxWindow));
                    r.windowHeight = static_cast<int>(whole(window[1], "window height", kMinWindow, kMaxWindow));
                }
                continue;
            }
            // {"frame": n, "hash": "16 hex digits"}, after its frame.
            if (j.is_object() && format >= 2) {
                Hash h;
                h.frame = static_cast<int>(whole(j.value("frame", nlohmann::json()), "hash frame", 0, kMaxFrames));
                const std::string text = j.value("hash", std::string());
                char* end = nullptr;
                h.value = std::strtoull(text.c_str(), &end, 16);
                // strtoull alone would also take leading spaces, a sign or "0x". The length and
                // the digit set rule these out, as well as capitals, and 16 hex digits fit 64 bits
                // exactly, so nothing overflows.
                if (text.size() != 16 || end != text.c_str() + 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
                    throw fail("hash \"" + text + "\": expected 16 hex digits");
                // A hash belongs to the frame just read: after the line of frame 50, r.frames
                // holds 50 entries and only 50 is accepted. Frame 0 therefore stands before the
                // first frame line. The second test refuses two hashes for one frame.
                if (h.frame != static_cast<int>(r.frames.size()) || (!r.hashes.empty() && r.hashes.back().frame >= h.frame))
                    throw fail("the hash of frame " + std::to_string(h.frame) + " is out of order");
                r.hashes.push_back(h);
                continue;
            }
            // [frame, move x, move y, look x, look y, kick, [[down, x, y], ...]]
            if (!j.is_array() || j.size() != 7 || !j[6].is_array()) throw fail("expected [frame, mx, my, lx, ly, kick, touches]");
            const int frame = static_cast<int>(whole(j[0], "frame", 1, kMaxFrames));
            // Frames run from 1 without gaps, because replay finds frame n at index n - 1.
            if (frame != static_cast<int>(r.frames.size()) + 1) throw fail("frame " + std::to_string(frame) + " out of order");
            const std::string at = "frame " + std::to_string(frame) + ": ";
            RecordedFrame f;
            f.actions.move = {real(j[1], at + "move x", 1.0f), real(j[2], at + "move y", 1.0f)};
            f.actions.look = {real(j[3], at + "look x", kMaxLookInput), real(j[4], at + "look y", kMaxLookInput)};
            f.actions.kick = whole(j[5], at + "kick", 0, 1) != 0;
            for (const auto& t : j[6]) {
                if (!t.is_array() || t.size() != 3) throw fail(at + "expected each touch as [down, x, y]");
                engine::input::InputEvent e;
                e.type = whole(t[0], at + "touch down", 0, 1) ? engine::input::EventType::PointerDown : engine::input::EventType::PointerUp;
                e.pointer = engine::input::PointerKind::Touch;
                // The line holds no finger number, so each touch gets the same one.
                e.finger = 7;
                e.position = {real(t[1], at + "touch x", kMaxScreen), real(t[2], at + "touch y", kMaxScreen)};
                f.touches.push_back(e);
            }
            r.frames.push_back(std::move(f));
        } catch (const nlohmann::json::exception& e) {
            throw fail(std::string("bad value: ") + e.what());
        }
    }
    if (number == 0) throw fail("empty file");
    return r;
}

// Exactly one of _bot and _replay becomes PlayerInput's driver, depending on whether settings
// carry a recording. PlayerInput is given a plain pointer to an object this driver owns, so the
// driver must stay alive as long as input is read through it.
PlayDriver::PlayDriver(const Settings& settings, engine::input::InjectedEventSource& screen, std::FILE* out)
    : _settings(settings), _screen(screen), _out(out), _report(settings.level, settings.seed, settings.limit) {
    _entities.reserve(64);
    if (!_settings.replay) _bot = std::make_unique<game::player::BotInput>(_screen);
    game::player::PlayerInput::SetDriver(_bot ? static_cast<const engine::input::InputSource*>(_bot.get()) : &_replay);
    if (!_settings.record.empty()) {
        _recordFile = std::fopen(_settings.record.string().c_str(), "w");
        if (!_recordFile) throw std::runtime_error(_settings.record.string() + ": cannot be written: " + std::strerror(errno));
        std::fprintf(_recordFile, "{\"recording\": %d, \"seed\": %llu, \"level\": %d, \"ads\": \"%s\", \"window\": [%d, %d]}\n",
                     kRecordingFormat, static_cast<unsigned long long>(_settings.seed), _settings.level, _settings.ads.c_str(),
                     _settings.windowWidth, _settings.windowHeight);
    }
}

PlayDriver::~PlayDriver() {
    // Must come before the members go, since PlayerInput still points at _bot or _replay.
    game::player::PlayerInput::SetDriver(nullptr);
    if (_recordFile) std::fclose(_recordFile);
}

void PlayDriver::BeforeFrame(int, engine::World& world) {
    if (_done || !InGame(world)) {
        // Clears the last replayed actions, so that a held move or kick does not go on after the
        // play ends or outside the game scene.
        _replay.current = {};
        return;
    }
    // The bot looks before it decides; what joined the simulation since the last step joins it
    // now in both plays, so its looking changes nothing.
    if (auto* physics = engine::physics::PhysicsWorld::Find(world)) physics->Flush();
    // Frame 0 is the level's state before any input. Comparing it first lets a replay on a
    // different level stop before a single action is applied.
    if (_gameFrame == 0) {
        Hash(world);
        if (_done) return;
    }
    ++_gameFrame;
    RecordedFrame frame;
    if (_bot) {
        // Decide leaves move, look and kick in current and its taps in _screen. Record has to
        // follow within this call, while those taps are still pending.
        _bot->Decide(world);
        frame.actions = _bot->current;
    } else {
        const RecordedFrame& recorded = _settings.replay->frames[static_cast<std::size_t>(_gameFrame - 1)];
        _replay.current = recorded.actions;
        for (const auto& touch : recorded.touches) _screen.Push(touch);
    }
    if (_recordFile) Record(frame);
}

// Writes one line in the layout Load expects. Frame 12 with move (0, 1), look (0.5, 0), a kick and
// a touch down at (640, 360) gives [12, 0, 1, 0.5, 0, 1, [[1, 640, 360]]].
void PlayDriver::Record(const RecordedFrame& frame) {
    const auto& a = frame.actions;
    // The bot's taps of this frame are the screen's pending events.
    std::string touches;
    for (const auto& e : _screen.Pending())
        touches += std::string(touches.empty() ? "" : ", ") + "[" +
                   (e.type == engine::input::EventType::PointerDown ? "1" : "0") + ", " + Number(e.position.x) + ", " +
                   Number(e.position.y) + "]";
    std::fprintf(_recordFile, "[%d, %s, %s, %s, %s, %d, [%s]]\n", _gameFrame, Number(a.move.x).c_str(), Number(a.move.y).c_str(),
                 Number(a.look.x).c_str(), Number(a.look.y).c_str(), a.kick ? 1 : 0, touches.c_str());
}

void PlayDriver::AfterFrame(int, engine::World& world) {
    if (_gameFrame == 0 || _done) return;
    _report.Observe(world);
    // Settled before the hash below, so the final frame gets one wherever it falls: a play of 120
    // frames is hashed at 0, 50, 100 and 120. The bot's play ends when the report says so, a
    // replay with its last recorded frame.
    if (_bot ? _report.Over() : _gameFrame >= static_cast<int>(_settings.replay->frames.size())) _done = true;
    if (_gameFrame % kHashEvery == 0 || _done) Hash(world);
}

// Prints the hash, adds it to the recording being written, and compares it with the replayed one,
// whichever of these apply. The hash of frame 0 is not printed. A mismatch sets _done and
// _exitCode instead of throwing, so the run still ends in the normal way.
void PlayDriver::Hash(engine::World& world) {
    const std::uint64_t hash = StateHash(world, _entities);
    if (_gameFrame > 0) {
        std::fprintf(_out, "state hash %d %016llx\n", _gameFrame, static_cast<unsigned long long>(hash));
        std::fflush(_out);
    }
    if (_recordFile) std::fprintf(_recordFile, "{\"frame\": %d, \"hash\": \"%016llx\"}\n", _gameFrame, static_cast<unsigned long long>(hash));
    if (!_settings.replay) return;
    const auto& recorded = _settings.replay->hashes;
    if (_nextHash >= recorded.size() || recorded[_nextHash].frame != _gameFrame) {
        // A recording of the first format has no hashes; one of this format has each we make.
        if (!recorded.empty()) {
            std::fprintf(stderr, "footfall: --replay %s: no state hash recorded for frame %d: the recording is cut short or edited\n",
                         _settings.replay->file.string().c_str(), _gameFrame);
            _exitCode = kExitReplayParted;
            _done = true;
        }
        return;
    }
    // _nextHash moves on by one per comparison, relying on the increasing frame order that Load
    // enforces.
    const std::uint64_t expected = recorded[_nextHash++].value;
    if (hash == expected) return;
    // The first difference ends the replay, since the states after it would no longer be
    // comparable.
    _done = true;
    if (_gameFrame == 0) {
        std::fprintf(stderr,
                     "footfall: --replay %s: does not match level %d with seed %llu as it is here (the level's first state differs "
                     "from the recording's: it was recorded on another level, or the level has changed); not played\n",
                     _settings.replay->file.string().c_str(), _settings.level, static_cast<unsigned long long>(_settings.seed));
        _exitCode = kExitError;
        return;
    }
    std::fprintf(stderr, "footfall: --replay %s: parts from its recording at frame %d (state hash %016llx, recorded %016llx)\n",
                 _settings.replay->file.string().c_str(), _gameFrame, static_cast<unsigned long long>(hash),
                 static_cast<unsigned long long>(expected));
    _exitCode = kExitReplayParted;
}

void PlayDriver::AtExit() {
    if (_exitCode == kExitError) return;  // not played: nothing to report
    // A replay that parted midway still gets its report, which includes the frame where it parted,
    // as AfterFrame observes before it hashes.
    std::fprintf(_out, "%s\n", _report.Json(_saved).c_str());
    std::fflush(_out);
}

// Covers the position and health of each entity, the coins and the game time; a difference
// elsewhere shows up once it affects one of these. Entities are hashed in the order the world
// lists them, so that order must repeat between plays. Hashing another value or reordering these
// changes the results, and earlier recordings with hashes then fail at frame 0. The caller's
// vector is cleared and refilled to reuse its memory.
std::uint64_t PlayDriver::StateHash(engine::World& world, std::vector<game::combat::Entity*>& entities) {
    Fnv fnv;
    entities.clear();
    world.FindObjectsOfType(entities);
    for (const game::combat::Entity* e : entities) {
        fnv.Vec(e->Position());
        fnv.Float(e->Health());
    }
    const std::int32_t coins = game::flow::BalanceManager::Coins();
    fnv.Bytes(&coins, sizeof coins);
    fnv.Float(game::flow::GameManager::GameTime());
    return fnv.h;
}

}  // namespace footfall
