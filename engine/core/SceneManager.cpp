/*
 * Turns requests for a scene by name or build index into queued operations and carries them out,
 * with at most one queued scene switch per frame. Enqueue checks the name and adds the operation;
 * ProcessFrameStart moves the front one on, first through Prepare, which finds and readies a
 * source, then through Activate, which hands that source to World::ReplaceScene. LoadSceneNow runs
 * the same two steps at once. Both steps catch standard exceptions, log and count them, so bad
 * content ends the operation and not the frame.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

class BuilderSource final : public SceneSource {
public:
    explicit BuilderSource(SceneManager::Builder b) : _builder(std::move(b)) {}
    void Build(World& world) override { _builder(world); }

private:
    SceneManager::Builder _builder;
};

// Preparing an asynchronous load is spread over this many frames before it holds at 0.9.
constexpr int kAsyncSteps = 3;

}  // namespace

// The list is returned only when every entry has passed, so LoadBuildList keeps its old list when
// this throws.
std::vector<std::string> SceneManager::ReadBuildList(const std::filesystem::path& buildJson) {
    std::ifstream in(buildJson);
    if (!in) throw std::runtime_error(buildJson.string() + ": cannot be read");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(buildJson.string() + ": " + e.what());
    }
    // The order of the tests matters: on a non-const json object, operator[] would insert a null
    // for a missing key, so contains has to come first.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw std::runtime_error(buildJson.string() + ": /scenes: expected an array of scene names");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& v = doc["scenes"][i];
        if (!v.is_string() || v.get<std::string>().empty())
            throw std::runtime_error(buildJson.string() + ": /scenes/" + std::to_string(i) + ": expected a scene name");
        std::string name = v.get<std::string>();
        if (const std::string problem = SceneNameProblem(name); !problem.empty())
            throw std::runtime_error(buildJson.string() + ": /scenes/" + std::to_string(i) + ": " + problem);
        // BuildIndexOf returns the first match, so a second equal name would hold an index that no
        // lookup by name could give.
        if (std::find(names.begin(), names.end(), name) != names.end())
            throw std::runtime_error(buildJson.string() + ": /scenes/" + std::to_string(i) + ": duplicate scene '" + name + "'");
        names.push_back(std::move(name));
    }
    return names;
}

std::string SceneManager::SceneNameProblem(std::string_view name) {
    if (name.empty()) return "expected a scene name";
    // Two dots are refused anywhere in the name: "a..b" fails while "a.b" passes.
    if (name == "." || name == ".." || name.find("..") != std::string_view::npos)
        return "scene name '" + std::string(name) + "' may not hold \"..\"";
    for (const char c : name) {
        if (c == '/' || c == '\\') return "scene name '" + std::string(name) + "' may not hold a folder separator";
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
        // compare below 0x20 and be refused as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "scene name may not hold control characters";
    }
    return {};
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = std::find(_buildList.begin(), _buildList.end(), name);
    return it == _buildList.end() ? -1 : static_cast<int>(it - _buildList.begin());
}

void SceneManager::Register(const std::string& name, Builder builder) {
    // Registering a name again swaps its builder in place, so a name has one entry. A source that
    // is already prepared holds its own copy and keeps the earlier builder.
    for (auto& [n, b] : _builders)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    _builders.emplace_back(name, std::move(builder));
}

// Registered builders win over the resolver. A null result is turned into a failed load by
// Prepare.
std::unique_ptr<SceneSource> SceneManager::SourceFor(const std::string& name) const {
    for (const auto& [n, b] : _builders)
        if (n == name) return std::make_unique<BuilderSource>(b);
    if (_resolver) return _resolver(name);
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::Enqueue(const std::string& name, bool async) {
    const bool registered = std::any_of(_builders.begin(), _builders.end(), [&](auto& p) { return p.first == name; });
    if (BuildIndexOf(name) < 0 && !registered) {
        Log().error("Scene '{}' cannot be loaded: it is not in the build list", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->_name = name;
    // A scene known only through a registered builder gets -1 here.
    op->_index = BuildIndexOf(name);
    // A synchronous load starts with its steps used up, so the first ProcessFrameStart that
    // reaches it prepares and activates it in one call.
    op->_step = async ? 0 : kAsyncSteps;
    _queue.push_back(op);
    return op;
}

bool SceneManager::LoadScene(const std::string& name) { return Enqueue(name, false) != nullptr; }

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log().error("Scene index {} cannot be loaded: the build list has {} scenes", buildIndex, _buildList.size());
        return false;
    }
    return LoadScene(_buildList[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) { return Enqueue(name, true); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log().error("Scene index {} cannot be loaded: the build list has {} scenes", buildIndex, _buildList.size());
        return nullptr;
    }
    return LoadSceneAsync(_buildList[static_cast<std::size_t>(buildIndex)]);
}

bool SceneManager::ReloadActiveScene() {
    Scene& active = _world.ActiveScene();
    if (active.BuildIndex() >= 0) return LoadScene(active.BuildIndex());
    return LoadScene(active.Name());
}

bool SceneManager::Prepare(AsyncOperation& op) {
    try {
        op._source = SourceFor(op._name);
        if (!op._source) throw std::runtime_error("no scene source is registered for it");
        op._source->Prepare();
        return true;
    } catch (const std::exception& e) {
        Log().error("Scene '{}' failed to load: {}", op._name, e.what());
        op._source.reset();
        op._failed = true;
        op._done = true;
        ++_failedLoads;
        return false;
    }
}

bool SceneManager::Activate(AsyncOperation& op) {
    try {
        // ReplaceScene removes the old scene before it builds the new one, so when the build
        // throws, the old scene is already gone.
        _world.ReplaceScene(op._name, op._index, *op._source);
    } catch (const std::exception& e) {
        Log().error("Scene '{}' failed to load: {}", op._name, e.what());
        op._failed = true;
        ++_failedLoads;
    }
    op._source.reset();
    // A failed load keeps the progress it had reached; it never reads 1.
    op._progress = op._failed ? op._progress : 1.0f;
    op._done = true;
    return !op._failed;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto op = Enqueue(name, false);
    if (!op) return false;
    // Enqueue served for its name check. The new operation is the last entry, so popping it leaves
    // earlier loads waiting untouched.
    _queue.pop_back();
    return Prepare(*op) && Activate(*op);
}

void SceneManager::ProcessFrameStart() {
    while (!_queue.empty()) {
        // This copy keeps the operation alive after the erase below, even when the caller has
        // dropped its own pointer.
        std::shared_ptr<AsyncOperation> op = _queue.front();
        if (!op->_source && !op->_done) {
            // A failed load does not use up the frame: it leaves the queue and the loop turns to
            // the next one.
            if (!Prepare(*op)) {
                _queue.erase(_queue.begin());
                continue;
            }
        }
        // An asynchronous load reports 0.3, 0.6 and 0.9 over its first three frames and can
        // activate on the fourth. The cap keeps the third value at exactly 0.9f should the product
        // round above it.
        if (op->_step < kAsyncSteps) {
            ++op->_step;
            op->_progress = std::min(0.9f, 0.3f * static_cast<float>(op->_step));
            return;  // the next frame goes on preparing (or holding)
        }
        if (!op->_allow) {
            op->_progress = 0.9f;
            return;
        }
        // Taken out before the switch, so a load requested by a hook during it joins a queue
        // without this entry and waits for a later frame.
        _queue.erase(_queue.begin());
        Activate(*op);
        return;  // one scene switch per frame; later operations wait for the next
    }
}

}  // namespace engine
