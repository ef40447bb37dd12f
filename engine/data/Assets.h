#pragma once
// The content cache: templates, asset records and scenes, each loaded once by content path and
// shared read-only afterwards. A record or template named by another file is loaded on demand;
// a file that names itself through others is a cycle and an error. A file that failed keeps
// failing with the same problems without being read again.
//
// Every load either returns a complete value or throws ContentError listing the problems of the
// file (and of any file it named that failed); nothing half-built is handed out.
//
//   auto assets = Assets::OpenFolder("content");
//   TemplateRef gunner = assets->LoadTemplate("templates/enemy_gunner.json");
//   AssetRef<FootData> boot = assets->Load<FootData>("feet/boot.json");
#include "engine/data/Blueprint.h"
#include "engine/data/Codec.h"
#include "engine/data/FileSource.h"
#include "engine/data/JsonReader.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::data {

class Assets {
public:
    explicit Assets(std::shared_ptr<const FileSource> files, const TypeRegistry& types = TypeRegistry::Default(), JsonLimits limits = {});
    static std::shared_ptr<Assets> OpenFolder(const std::filesystem::path& root, const TypeRegistry& types = TypeRegistry::Default());

    TemplateRef LoadTemplate(std::string_view path);
    template <class R>
    AssetRef<R> Load(std::string_view path) {
        return std::static_pointer_cast<const R>(LoadRecord(path, typeid(R)));
    }
    // The record of the file, which must hold the given type.
    std::shared_ptr<const void> LoadRecord(std::string_view path, std::type_index type);
    // Any record file, whatever type it holds ("$type").
    std::shared_ptr<const void> LoadAnyRecord(std::string_view path);
    // scenes/<name>.json.
    std::shared_ptr<const Blueprint> LoadScene(std::string_view name);
    std::shared_ptr<const Blueprint> LoadSceneFile(std::string_view path);
    // Whether scenes/<name>.json exists (false for names that are not plain file names).
    bool HasScene(std::string_view name) const;

    // settings/physics.json's layer names, or the built-in ones.
    const LayerNames& Layers();
    const TypeRegistry& Types() const { return _types; }
    const FileSource& Files() const { return *_files; }
    const JsonLimits& Limits() const { return _limits; }

    // Parses a file into a tree; throws ContentError for a missing, oversized or malformed file.
    JsonNode ReadJson(const std::string& path) const;
    // How messages name a content path.
    std::string Display(const std::string& path) const { return _files->Display(path); }

    // Loads named by another file while it is read: problems are located at `at` in that file.
    std::shared_ptr<const void> LoadRecordFrom(const std::string& path, std::type_index type, ReadContext& ctx, const JsonNode& at);
    TemplateRef LoadTemplateFrom(const std::string& path, ReadContext& ctx, const JsonNode& at);

private:
    enum class Kind { Template, Record, Scene };
    struct Entry {
        bool loading = false;
        std::shared_ptr<const void> value;
        const RecordType* recordType = nullptr;
        std::shared_ptr<const ContentError> error;
    };

    std::string Normalize(std::string_view path) const;
    Entry& Load(Kind kind, const std::string& path);
    void Build(Kind kind, const std::string& path, Entry& entry);
    std::shared_ptr<const void> RecordOf(Entry& e, const std::string& path, std::type_index type, ReadContext* ctx, const JsonNode* at);
    [[noreturn]] void FailFrom(ReadContext& ctx, const JsonNode& at, const std::string& message, const ContentError* nested);
    void CheckNamed(Kind kind, const std::string& path, ReadContext& ctx, const JsonNode& at);

    std::shared_ptr<const FileSource> _files;
    const TypeRegistry& _types;
    JsonLimits _limits;
    std::optional<LayerNames> _layers;
    std::shared_ptr<const ContentError> _layerError;
    std::unordered_map<std::string, Entry> _entries[3];
    std::vector<std::string> _loading;  // the chain of files being read, outermost first
};

}  // namespace engine::data
