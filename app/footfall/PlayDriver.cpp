#include "app/footfall/PlayDriver.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/combat/Entity.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace footfall {
namespace {

constexpr int kHashEvery = 50;
constexpr const char* kGameScene = "1_Game";

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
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
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) { return std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + why); };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(line);
        } catch (const nlohmann::json::exception& e) {
            throw fail(std::string("not JSON: ") + e.what());
        }
        try {
            if (number == 1) {
                if (!j.is_object() || j.value("recording", 0) != 1) throw fail("not a footfall recording (expected {\"recording\": 1, ...})");
                r.seed = j.at("seed").get<std::uint64_t>();
                r.level = j.at("level").get<int>();
                continue;
            }
            // [frame, move x, move y, look x, look y, kick, [[down, x, y], ...]]
            if (!j.is_array() || j.size() != 7) throw fail("expected [frame, mx, my, lx, ly, kick, touches]");
            const int frame = j[0].get<int>();
            if (frame != static_cast<int>(r.frames.size()) + 1) throw fail("frame " + std::to_string(frame) + " out of order");
            RecordedFrame f;
            f.actions.move = {j[1].get<float>(), j[2].get<float>()};
            f.actions.look = {j[3].get<float>(), j[4].get<float>()};
            f.actions.kick = j[5].get<int>() != 0;
            for (const auto& t : j[6]) {
                engine::input::InputEvent e;
                e.type = t.at(0).get<int>() ? engine::input::EventType::PointerDown : engine::input::EventType::PointerUp;
                e.pointer = engine::input::PointerKind::Touch;
                e.finger = 7;
                e.position = {t.at(1).get<float>(), t.at(2).get<float>()};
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

PlayDriver::PlayDriver(const Settings& settings, engine::input::InjectedEventSource& screen, std::FILE* out)
    : _settings(settings), _screen(screen), _out(out), _report(settings.level, settings.seed, settings.limit) {
    _entities.reserve(64);
    if (!_settings.replay) _bot = std::make_unique<game::player::BotInput>(_screen);
    game::player::PlayerInput::SetDriver(_bot ? static_cast<const engine::input::InputSource*>(_bot.get()) : &_replay);
    if (!_settings.record.empty()) {
        _recordFile = std::fopen(_settings.record.string().c_str(), "w");
        if (!_recordFile) throw std::runtime_error(_settings.record.string() + ": cannot be written: " + std::strerror(errno));
        std::fprintf(_recordFile, "{\"recording\": 1, \"seed\": %llu, \"level\": %d}\n",
                     static_cast<unsigned long long>(_settings.seed), _settings.level);
    }
}

PlayDriver::~PlayDriver() {
    game::player::PlayerInput::SetDriver(nullptr);
    if (_recordFile) std::fclose(_recordFile);
}

void PlayDriver::BeforeFrame(int, engine::World& world) {
    if (_done || !InGame(world)) {
        _replay.current = {};
        return;
    }
    ++_gameFrame;
    RecordedFrame frame;
    if (_bot) {
        _bot->Decide(world);
        frame.actions = _bot->current;
    } else if (_gameFrame <= static_cast<int>(_settings.replay->frames.size())) {
        const RecordedFrame& recorded = _settings.replay->frames[static_cast<std::size_t>(_gameFrame - 1)];
        _replay.current = recorded.actions;
        for (const auto& touch : recorded.touches) _screen.Push(touch);
    } else {
        _replay.current = {};
        _done = true;
    }
    if (_recordFile) Record(frame);
}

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
    if (_gameFrame == 0) return;
    _report.Observe(world);
    if (_gameFrame % kHashEvery == 0) {
        std::fprintf(_out, "state hash %d %016llx\n", _gameFrame, static_cast<unsigned long long>(StateHash(world, _entities)));
        std::fflush(_out);
    }
    if (_bot && _report.Over()) _done = true;
}

void PlayDriver::AtExit() {
    std::fprintf(_out, "%s\n", _report.Json(_saved).c_str());
    std::fflush(_out);
}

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
