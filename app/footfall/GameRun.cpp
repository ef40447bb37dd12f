#include "app/footfall/GameRun.h"

#include "app/footfall/ExitCodes.h"
#include "app/footfall/FrameStatistics.h"
#include "app/footfall/PlayDriver.h"
#include "app/footfall/UiOverlay.h"
#include "engine/services/PlatformServices.h"
#include "engine/services/Services.h"
#include "engine/services/ScriptedAds.h"
#include "engine/services/StringTables.h"
#include "game/GameHost.h"
#include "game/StartupCheck.h"
#include "game/core/Bootstraper.h"
#include "game/flow/LevelManager.h"
#include "game/services/ServicesBootstrap.h"
#include "game/ui/FPSFrame.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InjectedEventSource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/NullEventSource.h"
#include "engine/input/SdlEventSource.h"
#include "engine/render/FramePacer.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/NoticeOverlay.h"
#include "engine/store/DataFolder.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/PlatformStore.h"
#include "engine/store/Store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

#ifndef FOOTFALL_DEFAULT_CONTENT_DIR
#define FOOTFALL_DEFAULT_CONTENT_DIR "content"
#endif

namespace footfall {
namespace fs = std::filesystem;
namespace {

constexpr int kHeadlessDefaultFrames = 120;
constexpr int kScreenshotDefaultFrames = 60;
constexpr int kPlayFrameCap = 2000000;  // a bot or a replay that never ends stops here
// A play's length is not known up front; its allocations are counted after its first second.
constexpr int kPlayWarmUpFrames = 60;

using Clock = std::chrono::steady_clock;

fs::path ContentFolder(const Options& o) {
    if (!o.contentDir.empty()) return o.contentDir;
    if (const char* env = std::getenv("FOOTFALL_CONTENT_DIR")) return env;
    return FOOTFALL_DEFAULT_CONTENT_DIR;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "footfall: %s\n", message.c_str());
    return kExitError;
}

// --level: once the start-up steps have handed over the level list, load the level of that
// number straight away, before the loader moves on to the menu. Empty while waiting; otherwise
// the message of why it cannot, or "" when it is loading.
// With a seed, the level starts from it whatever the start-up drew.
std::optional<std::string> StartLevel(int number, std::optional<std::uint64_t> seed) {
    if (!game::core::Bootstraper::IsInitialized()) return std::nullopt;
    std::string numbers;
    for (const game::flow::LevelInfo& level : game::flow::LevelManager::Levels()) {
        if (level.Number == number) {
            if (seed) engine::Random::Global().Seed(*seed);
            game::flow::LevelManager::LoadLevel(level);
            return std::string();
        }
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(level.Number);
    }
    return "--level " + std::to_string(number) + ": no such level (the level list has " + (numbers.empty() ? "none" : numbers) + ")";
}

// Both scripts, the caller's first.
class BothScripts final : public FrameScript {
public:
    BothScripts(FrameScript* first, FrameScript* second) : _first(first), _second(second) {}
    void BeforeFrame(int frame, engine::World& world) override {
        if (_first) _first->BeforeFrame(frame, world);
        if (_second) _second->BeforeFrame(frame, world);
    }
    void AfterFrame(int frame, engine::World& world) override {
        if (_first) _first->AfterFrame(frame, world);
        if (_second) _second->AfterFrame(frame, world);
    }
    bool Done() const override { return (_first && _first->Done()) || (_second && _second->Done()); }
    void AtExit() override {
        if (_first) _first->AtExit();
        if (_second) _second->AtExit();
    }

private:
    FrameScript* _first;
    FrameScript* _second;
};

// The game's display is the window: its drawable size, read live, follows every resize.
struct ScreenAttachment {
    explicit ScreenAttachment(const engine::render::Window* w) { engine::render::Screen::Attach(w); }
    ~ScreenAttachment() { engine::render::Screen::Attach(nullptr); }
    ScreenAttachment(const ScreenAttachment&) = delete;
    ScreenAttachment& operator=(const ScreenAttachment&) = delete;
};

}  // namespace

// Everything a run holds, in the order it is made (and so unmade in reverse).
struct GameRun::State {
    Options options;
    FrameScript* givenScript = nullptr;
    Platform platform;
    std::optional<Recording> recording;
    bool driven = false;
    Clock::time_point processBegan;
    fs::path content;
    fs::path dataFolder;
    std::optional<engine::store::DataFolderLock::Result> folderLock;
    std::unique_ptr<engine::store::PlatformStore> store;
    std::unique_ptr<engine::store::Store::Scope> storeScope;
    std::unique_ptr<engine::render::Window> window;
    std::unique_ptr<engine::render::RenderBackend> backend;
    std::unique_ptr<engine::input::EventSource> events;
    std::unique_ptr<engine::input::InjectedEventSource> screen;
    std::unique_ptr<engine::input::InputSystem> input;
    std::unique_ptr<ScreenAttachment> screenAttachment;
    std::unique_ptr<engine::services::ScriptedAds> scriptedAds;
    std::unique_ptr<engine::services::PlatformServices> services;
    std::unique_ptr<engine::services::StringTables> strings;
    std::unique_ptr<engine::services::Services::LocalizationScope> stringsScope;
    std::unique_ptr<engine::World> world;
    // The driver's report listens to the run's notifications: made after the world, gone before it.
    std::unique_ptr<PlayDriver> driver;
    std::unique_ptr<BothScripts> both;
    FrameScript* script = nullptr;
    std::unique_ptr<game::GameHost> host;
    std::unique_ptr<engine::render::RenderSystem> renderer;
    std::unique_ptr<UiOverlay> overlay;
    std::string start;
    bool levelPending = false;
    bool fixedStep = false;
    int frames = 0;
    engine::render::FramePacer pacer;
    float realDelta = 1.0f / 60.0f;
    Clock::time_point lastFrame;
    int ran = 0;
    std::unique_ptr<FrameStatistics> statistics;
    bool traceAllocations = false;
    Clock::time_point began;
    double startUp = 0.0;
    std::optional<int> failed;  // the exit code of a run that failed in a frame
    bool overlayRemoved = false;

    // The body of Start; returns an exit code on failure.
    std::optional<int> Open();
};

std::optional<int> GameRun::State::Open() {
    // A replay brings its own seed and level; the bot plays level 1 unless told otherwise.
    if (options.replay) {
        try {
            recording = Recording::Load(*options.replay);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        if (options.level && *options.level != recording->level)
            return Fail("--replay: " + *options.replay + " was recorded on level " + std::to_string(recording->level));
        if (options.ads && *options.ads != recording->ads)
            return Fail("--replay: " + *options.replay + " was recorded with --ads " + recording->ads);
        options.level = recording->level;
        options.seed = recording->seed;
        // Played back as it was recorded: on a screen of its size, with its kind of advertisement.
        options.windowWidth = recording->windowWidth;
        options.windowHeight = recording->windowHeight;
        options.ads = recording->ads == Recording::kOverlayAds ? std::nullopt : std::optional<std::string>(recording->ads);
    }
    if (options.bot) {
        if (!options.level) options.level = 1;
        if (!options.seed) options.seed = 1;
    }
    driven = options.bot || options.replay;
    processBegan = Clock::now();
    content = ContentFolder(options);
    if (!fs::is_regular_file(content / "build.json"))
        return Fail("content folder '" + content.string() + "' has no build.json");

    try {
        dataFolder = engine::store::DataFolder::Resolve(options.dataDir);
    } catch (const std::exception& e) {
        return Fail(std::string("data folder: ") + e.what());
    }
    // One game per folder: a second one would play on a store it cannot save to.
    folderLock = engine::store::DataFolderLock::Take(dataFolder);
    if (folderLock->outcome == engine::store::DataFolderLock::Outcome::HeldByOther) {
        const std::string message = "Footfall is already running with this data folder (pid " +
                                    (folderLock->holder > 0 ? std::to_string(folderLock->holder) : std::string("unknown")) + ")";
        if (!options.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Footfall", message.c_str(), nullptr);
        return Fail(message);
    }
    if (folderLock->outcome == engine::store::DataFolderLock::Outcome::Unavailable)
        engine::Log().warn("Data folder: {}; running without the lock that keeps a second game off this folder",
                           folderLock->error);
    store = engine::store::PlatformStore::Open(dataFolder);
    storeScope = std::make_unique<engine::store::Store::Scope>(store->Store());

    if (options.seed) engine::Random::Global().Seed(*options.seed);
    const char* cultureEnv = std::getenv("FOOTFALL_CULTURE");
    if (const auto culture = options.culture ? options.culture : (cultureEnv ? std::optional<std::string>(cultureEnv) : std::nullopt)) {
        try {
            engine::Culture::SetCurrent(*culture);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
    }

    if (options.screenshot && options.headless)
        return Fail("--screenshot needs a window to draw in; leave out --headless");

    // Presentation: a window with GL ES and SDL input, or nothing at all when headless or when no
    // display can be opened (then the game runs exactly as with --headless).
    if (!options.headless) {
        engine::render::WindowSettings settings;
        settings.width = options.windowWidth;
        settings.height = options.windowHeight;
        settings.vsync = !options.screenshot;
        settings.allowOffscreen = options.screenshot.has_value();
        std::string why;
        window = engine::render::Window::Open(settings, why);
        if (!window) {
            if (options.screenshot) return Fail("cannot take a screenshot: " + why);
            engine::Log().info("No window: {}; running headless", why);
        }
    }
    try {
        if (window) {
            backend = std::make_unique<engine::render::GlesBackend>(*window);
            events = std::make_unique<engine::input::SdlEventSource>(window->NativeHandle());
        } else {
            backend = std::make_unique<engine::render::NullBackend>(glm::ivec2{1280, 720},
                                                                     engine::render::NullBackend::Lists::Skipped);
            events = std::make_unique<engine::input::NullEventSource>();
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // A bot or a replay taps the screen through the same events a person's fingers make.
    // Their play is theirs alone: a person's touches, keys and pads in the window are no part of
    // it, as they are in no recording.
    if (driven) screen = std::make_unique<engine::input::InjectedEventSource>(*events, engine::input::InjectedEventSource::Platform::WindowOnly);
    input = std::make_unique<engine::input::InputSystem>(screen ? static_cast<engine::input::EventSource&>(*screen) : *events);
    // Advertisements on the desktop overlay in a window, scripted without one or when asked; a
    // replay of a play recorded with the overlay shows it too, window or not.
    const bool overlayAds = recording ? recording->ads == Recording::kOverlayAds : window && !options.ads;
    screenAttachment = std::make_unique<ScreenAttachment>(window.get());

    // Services outlive the world: their notifications have subscribers in it. Without a window
    // nobody could close an advertisement, so headless runs script theirs.
    if (!overlayAds)
        scriptedAds = std::make_unique<engine::services::ScriptedAds>(
            engine::services::ScriptedAds::ParseMode(options.ads.value_or("watch")).value());
    try {
        services = engine::services::PlatformServices::Open(
            engine::services::ServiceSettings::Load(engine::services::ServiceSettings::FileIn(content)), dataFolder,
            engine::services::MainThreadQueue::Main(), scriptedAds.get());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }

    try {
        strings = std::make_unique<engine::services::StringTables>(content / "strings");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    stringsScope = std::make_unique<engine::services::Services::LocalizationScope>(strings.get());

    world = std::make_unique<engine::World>();
    game::ui::FPSFrame::ShowAlways(options.fps);  // the run's, so with its world
    if (driven) {
        PlayDriver::Settings play;
        play.level = *options.level;
        play.seed = *options.seed;
        play.ads = overlayAds ? Recording::kOverlayAds : options.ads.value_or("watch");
        play.windowWidth = options.windowWidth;
        play.windowHeight = options.windowHeight;
        play.limit = options.botLimit.value_or(0.0f);
        play.replay = recording ? &*recording : nullptr;
        if (options.record) play.record = *options.record;
        try {
            driver = std::make_unique<PlayDriver>(play, *screen);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
    }
    both = std::make_unique<BothScripts>(givenScript, driver.get());
    script = driver ? both.get() : givenScript;
    world->AddSystem(input.get());
    world->AddSystem(&services->Pump());
    try {
        host = std::make_unique<game::GameHost>(*world, game::GameHostSettings{content, window != nullptr, input.get()});
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    if (world->Scenes().BuildList().empty()) return Fail((content / "build.json").string() + ": /scenes: no scenes listed");
    // The start-up scene and its level list as the game needs them, as footfall-content validate checks them.
    if (const auto problems = game::StartupCheck::Run(host->Assets()); !problems.empty()) {
        std::string lines;
        for (const auto& p : problems) lines += (lines.empty() ? "" : "\nfootfall: ") + p.ToString();
        return Fail(lines);
    }
    renderer = std::make_unique<engine::render::RenderSystem>(*world, *backend);
    world->AddSystem(renderer.get());
    overlay = std::make_unique<UiOverlay>(host->Ui(), window != nullptr);
    // Notices (a save that failed, a store in memory) are for a person at a window.
    if (window) engine::ui::NoticeOverlay::Ensure(*world);
    renderer->AddOverlay(overlay.get());
    if (!window) host->Ui().SetScreenSize({static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)});
    if (givenScript)
        givenScript->Screenshot = [r = renderer.get()](const fs::path& file) { r->RequestScreenshot(file); };

    // --level starts from the start-up scene too: its steps load the level list and the store.
    start = options.scene.value_or(world->Scenes().BuildList().front());
    levelPending = options.level.has_value();
    if (!world->Scenes().LoadScene(start)) return Fail("scene '" + start + "' is not in the build list");

    // Headless runs, screenshots, the bot and replays step a fixed delta so they are
    // reproducible (a window's frame times are in no recording); a window runs on real time,
    // paced to the target frame rate or the display.
    fixedStep = !window || options.screenshot || driven;
    frames = options.frames > 0 ? options.frames
             : driven             ? kPlayFrameCap
             : options.screenshot ? kScreenshotDefaultFrames
             : window             ? -1
                                  : kHeadlessDefaultFrames;
    // A run of known length reports its frames, a bot's or a replay's its game frames (from the
    // level's first, as the driver counts them: start-up and loading are not play). The
    // histogram is made before the first frame.
    if (driven)
        statistics = std::make_unique<FrameStatistics>(kPlayWarmUpFrames);
    else if (frames > 0)
        statistics = std::make_unique<FrameStatistics>(FrameStatistics::WarmUpFor(frames));

    // FOOTFALL_ALLOC_TRACE=1: the backtrace of each distinct call stack that allocates on the
    // main thread after the warm-up (scripts/alloc-sites runs a play with it and names the frames).
    traceAllocations = statistics && std::getenv("FOOTFALL_ALLOC_TRACE") && engine::AllocationCounter::Installed() &&
                       engine::AllocationCounter::CanTrace();
    began = Clock::now();
    lastFrame = began;
    startUp = std::chrono::duration<double>(began - processBegan).count();
    return std::nullopt;
}

GameRun::GameRun(std::unique_ptr<State> state) : _state(std::move(state)) {}

GameRun::~GameRun() {
    if (_state && _state->renderer && _state->overlay && !_state->overlayRemoved) _state->renderer->RemoveOverlay(_state->overlay.get());
}

std::unique_ptr<GameRun> GameRun::Start(const Options& options, FrameScript* script, int& exitCode) {
    return Start(options, script, Platform{}, exitCode);
}

std::unique_ptr<GameRun> GameRun::Start(const Options& options, FrameScript* script, const Platform& platform, int& exitCode) {
    auto state = std::make_unique<State>();
    state->options = options;
    state->givenScript = script;
    state->platform = platform;
    if (const auto failed = state->Open()) {
        exitCode = *failed;
        return nullptr;
    }
    exitCode = kExitOk;
    return std::unique_ptr<GameRun>(new GameRun(std::move(state)));
}

bool GameRun::Frame() {
    State& s = *_state;
    if (s.failed || (s.frames >= 0 && s.ran >= s.frames)) return false;
    const auto frameBegan = Clock::now();
    // A loop paced outside measures the real time since the last frame began.
    if (s.platform.pacedOutside && s.window && !s.fixedStep && s.ran > 0)
        s.realDelta = std::chrono::duration<float>(frameBegan - s.lastFrame).count();
    s.lastFrame = frameBegan;
    const int fps = engine::Time::TargetFrameRate();
    if (s.options.screenshot && s.ran == s.frames - 1) s.renderer->RequestScreenshot(*s.options.screenshot);
    if (s.script) s.script->BeforeFrame(s.ran, *s.world);
    s.world->Frame(s.fixedStep ? (fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f) : s.realDelta);
    if (s.world->Scenes().FailedLoads() > 0) {
        s.failed = Fail("a scene failed to load (see the log above)");
        return false;
    }
    if (s.script) s.script->AfterFrame(s.ran, *s.world);
    if (s.script && s.script->Done()) {
        ++s.ran;
        return false;
    }
    if (s.levelPending) {
        const auto started = StartLevel(*s.options.level, s.options.seed);
        if (started && !started->empty()) {
            s.failed = Fail(*started);
            return false;
        }
        if (!started && s.world->ActiveScene().Name() == s.start) {
            s.failed = Fail("--level: the start-up scene '" + s.start + "' ran no start-up steps, so there is no level list");
            return false;
        }
        s.levelPending = !started;
    }
    if (s.input->QuitRequested()) {
        ++s.ran;
        return false;
    }
    if (s.window && s.input->Keys().Pressed(engine::input::Key::F11)) s.window->ToggleFullscreen();
    const int measured = s.driver ? s.driver->GameFrames() - 1 : s.ran;
    if (s.statistics && measured >= 0 && measured >= s.statistics->Frames()) {
        // The services' start-up runs beside the first frames without holding them up; steady
        // play is counted once its last answer is in.
        s.statistics->Record(measured, std::chrono::duration<double>(Clock::now() - frameBegan).count(),
                             engine::AllocationCounter::ThisThread(), engine::AllocationCounter::Count(),
                             game::services::ServicesBootstrap::Running());
        // Labelled with the 1-based frame about to run, as the summary counts them.
        if (s.traceAllocations && s.statistics->MeasuredFrames() >= 0) {
            engine::AllocationCounter::SetTraceLabel(measured + 2);
            engine::AllocationCounter::TraceThisThread(true);
        }
    }
    // A bot or a replay in a window is paced for watching; its steps stay fixed.
    if (s.window && !s.options.screenshot && !s.platform.pacedOutside) {
        const float paced = s.pacer.Pace(fps, s.window->CurrentDisplayMode().refreshRate, s.window->Vsync());
        if (!s.fixedStep) s.realDelta = paced;
    }
    ++s.ran;
    return s.frames < 0 || s.ran < s.frames;
}

int GameRun::Finish() {
    State& s = *_state;
    if (s.failed) return *s.failed;
    if (s.options.screenshot && !s.renderer->ScreenshotWritten())
        return Fail("screenshot not written: " + (s.renderer->ScreenshotError().empty() ? std::string("the run ended first")
                                                                                          : s.renderer->ScreenshotError()));
    if (s.traceAllocations) engine::AllocationCounter::TraceThisThread(false);
    s.renderer->RemoveOverlay(s.overlay.get());
    s.overlayRemoved = true;
    const double seconds = std::chrono::duration<double>(Clock::now() - s.began).count();
    engine::Log().info("Ran {} frames in {:.3f} s; scene '{}', {} objects; data in {}", s.ran, seconds,
                       s.world->ActiveScene().Name(), s.world->ObjectCount(), s.dataFolder.string());
    if (s.statistics)
        engine::Log().info("Frames: {}; start-up {:.3f} s", s.statistics->Summary(engine::AllocationCounter::Installed()), s.startUp);
    if (s.traceAllocations) engine::AllocationCounter::PrintTraceSummary();
    // The last chance for a save that failed earlier; what still fails is not reported as saved.
    const bool saved = s.store->Flush();
    if (s.driver) s.driver->SetSaved(saved);
    if (s.script) s.script->AtExit();
    // A replay refused or parted from its recording says so first; then a save that failed.
    if (const int played = s.driver ? s.driver->ExitCode() : kExitOk; played != kExitOk) return played;
    return saved ? kExitOk : kExitNotSaved;
}

}  // namespace footfall
