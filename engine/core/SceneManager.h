#pragma once
// Scene loading. The build list names the scenes in build order (index 0 is the start-up
// scene). A scene is built by a SceneSource: code-registered builders, or a resolver that makes
// sources from content files. Every load replaces the active scene (survivors stay) and takes
// effect at the start of a later frame; loads queue behind one another.
//
// An asynchronous load reports progress in [0, 0.9] while preparing; with activation held it
// stops at exactly 0.9 and is not done. Once activation is allowed the scene is replaced at the
// start of the next frame, progress becomes 1 and the operation is done.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Heavy work that may happen ahead of activation (parsing). Throws on bad content.
    virtual void Prepare() {}
    // Creates the scene's objects in the world; called inside a hook batch.
    virtual void Build(World& world) = 0;
};

class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowSceneActivation() const { return _allow; }
    void SetAllowSceneActivation(bool allow) { _allow = allow; }
    // False when the scene failed to prepare or build.
    bool Succeeded() const { return !_failed; }

private:
    friend class SceneManager;
    std::string _name;
    int _index = -1;
    float _progress = 0.0f;
    int _step = 0;
    bool _allow = true;
    bool _done = false;
    bool _failed = false;
    std::unique_ptr<SceneSource> _source;
};

class SceneManager {
public:
    using Builder = std::function<void(World&)>;
    using Resolver = std::function<std::unique_ptr<SceneSource>(const std::string& name)>;

    explicit SceneManager(World& world) : _world(world) {}

    void SetBuildList(std::vector<std::string> names) { _buildList = std::move(names); }
    // Reads {"scenes": ["...", ...]} from a build.json; throws std::runtime_error naming the file.
    void LoadBuildList(const std::filesystem::path& buildJson) { _buildList = ReadBuildList(buildJson); }
    static std::vector<std::string> ReadBuildList(const std::filesystem::path& buildJson);
    // Why `name` cannot be a scene name, or "" when it can. A scene name becomes the file
    // scenes/<name>.json, so it is held to what a content path may be: not empty, no folder
    // separators or "..", no control characters.
    static std::string SceneNameProblem(std::string_view name);
    const std::vector<std::string>& BuildList() const { return _buildList; }
    int BuildIndexOf(const std::string& name) const;

    void Register(const std::string& name, Builder builder);
    void SetResolver(Resolver resolver) { _resolver = std::move(resolver); }

    // Returns false (and logs) for a scene that is not in the build list or has no source.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    // nullptr (and a log line) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    bool ReloadActiveScene();

    // Builds a scene right now, replacing the active one (start-up, tests).
    bool LoadSceneNow(const std::string& name);

    bool Busy() const { return !_queue.empty(); }
    // Loads that failed to prepare or build since the manager was made.
    int FailedLoads() const { return _failedLoads; }

    // Called by the world at the start of every frame.
    void ProcessFrameStart();

private:
    std::unique_ptr<SceneSource> SourceFor(const std::string& name) const;
    std::shared_ptr<AsyncOperation> Enqueue(const std::string& name, bool async);
    bool Prepare(AsyncOperation& op);
    bool Activate(AsyncOperation& op);

    World& _world;
    std::vector<std::string> _buildList;
    std::vector<std::pair<std::string, Builder>> _builders;
    Resolver _resolver;
    std::vector<std::shared_ptr<AsyncOperation>> _queue;
    int _failedLoads = 0;
};

}  // namespace engine
