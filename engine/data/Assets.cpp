/*
 * Turns JSON content files into records, templates and scenes, and keeps each result or content
 * error by kind and normalized path, so that a later request gets the same answer without
 * rereading. Requests pass through Load, which guards and fills the cache entry, and Build, which
 * needs the layer names before it reads the file. References met while reading another file use
 * the From methods: these check for cycles first and report a nested failure at the place that
 * named the file. The stack of paths being loaded is shared by such nested loads.
 */
#include "engine/data/Assets.h"

#include "engine/data/BlueprintReader.h"
#include "engine/data/DiskFileSource.h"

#include <algorithm>

namespace engine::data {

namespace {
constexpr const char* kPhysicsSettings = "settings/physics.json";
}

Assets::Assets(std::shared_ptr<const FileSource> files, const TypeRegistry& types, JsonLimits limits)
    : _files(std::move(files)), _types(types), _limits(limits) {}

std::shared_ptr<Assets> Assets::OpenFolder(const std::filesystem::path& root, const TypeRegistry& types) {
    return std::make_shared<Assets>(std::make_shared<DiskFileSource>(root), types);
}

// The result is the cache key, so spellings that normalize alike share one entry.
std::string Assets::Normalize(std::string_view path) const {
    auto normal = FileSource::NormalizePath(path);
    if (!normal)
        throw ContentError(Problem{_files->Display(std::string(path)), {}, "not a content path inside the content folder"});
    return *normal;
}

// The byte limit goes to the read itself, so an oversized file is refused before parsing. These
// failures carry no position, since there is no node to point at.
JsonNode Assets::ReadJson(const std::string& path) const {
    const std::string display = _files->Display(path);
    FileSource::ReadResult r = _files->Read(path, _limits.maxBytes);
    switch (r.status) {
        case FileSource::ReadStatus::Ok: break;
        case FileSource::ReadStatus::Missing: throw ContentError(Problem{display, {}, "file not found"});
        case FileSource::ReadStatus::TooLarge:
            throw ContentError(Problem{display, {}, "file is larger than the limit of " + std::to_string(_limits.maxBytes) + " bytes"});
        case FileSource::ReadStatus::Unreadable: throw ContentError(Problem{display, {}, "file cannot be read"});
    }
    return JsonReader::Parse(r.text, display, _limits);
}

// A missing settings file leaves the default names. A content error is kept and thrown again on
// later calls, and since Build starts here, it also becomes the error of the file being built.
const LayerNames& Assets::Layers() {
    if (_layerError) throw ContentError(*_layerError);
    if (_layers) return *_layers;
    LayerNames names;
    if (_files->Exists(kPhysicsSettings)) {
        try {
            JsonNode doc = ReadJson(kPhysicsSettings);
            // The context gets the table that is still being filled, because _layers is not set
            // until loading succeeds.
            ReadContext ctx(_files->Display(kPhysicsSettings), _types, names, this);
            names.Load(doc, ctx);
        } catch (const ContentError& e) {
            _layerError = std::make_shared<const ContentError>(e);
            throw;
        }
    }
    _layers = std::move(names);
    return *_layers;
}

// Does not throw content errors: callers must look at the error of the entry before using its
// value. An entry still loading comes back with neither. The reference is held across Build, where
// nested loads may insert entries, so the map must keep references valid on insertion.
Assets::Entry& Assets::Load(Kind kind, const std::string& path) {
    Entry& e = _entries[static_cast<int>(kind)][path];
    if (e.value || e.error || e.loading) return e;
    e.loading = true;
    _loading.push_back(path);
    try {
        Build(kind, path, e);
    } catch (const ContentError& err) {
        // Storing the error instead of passing it on lets the stack and the loading flag be
        // restored below on failure too.
        e.error = std::make_shared<const ContentError>(err);
    }
    _loading.pop_back();
    e.loading = false;
    return e;
}

namespace {
// Problems of one file in the order they appear in it; those of files it named keep their place after.
void ThrowIfAny(ReadContext& ctx) {
    std::vector<Problem>& problems = ctx.Problems();
    if (problems.empty()) return;
    std::stable_sort(problems.begin(), problems.end(), [&](const Problem& a, const Problem& b) {
        const bool aOwn = a.file == ctx.File();
        const bool bOwn = b.file == ctx.File();
        if (aOwn != bOwn) return aOwn;
        // Problems of two other files compare as equal, so the stable sort leaves them in the
        // order they were collected.
        if (!aOwn) return false;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    throw ContentError(problems);
}
}  // namespace

void Assets::Build(Kind kind, const std::string& path, Entry& entry) {
    const LayerNames& layers = Layers();
    JsonNode doc = ReadJson(path);
    const std::string display = _files->Display(path);
    ReadContext ctx(display, _types, layers, this);
    if (kind == Kind::Record) {
        ctx.Expect(doc, JsonNode::Kind::Object, "a record object {\"$type\": ..., fields...}");
        const JsonNode* typeNode = doc.Find("$type");
        // Fail must not return: the next line dereferences the pointer. The same holds for the
        // unknown type and unknown field checks below.
        if (!typeNode) ctx.Fail(doc, "a record file needs \"$type\"");
        const std::string& name = codec::ReadString(*typeNode, ctx);
        const RecordType* type = _types.FindRecord(name);
        if (!type) ctx.Fail(*typeNode, "unknown record type '" + name + "'");
        std::shared_ptr<void> value = type->Make();
        const FieldSet& fields = type->Fields();
        // Defaults go in first, so fields the file leaves out keep them and those it names
        // overwrite them.
        fields.ApplyDefaults(value.get());
        for (std::size_t i = 0; i < doc.Size(); ++i) {
            const std::string& key = doc.KeyAt(i);
            if (key == "$type") continue;
            // Catching per field lets reading go on, so one load reports the problems of several
            // fields.
            try {
                const FieldInfo* f = fields.Find(key);
                if (!f) ctx.Fail(doc[i], "unknown field '" + key + "' of " + name);
                StepScope step(ctx, nullptr, fields.IndexOf(*f));
                f->type->Read(doc[i], f->address(value.get()), ctx);
            } catch (const ContentError& e) {
                ctx.Collect(e);
            }
        }
        ThrowIfAny(ctx);
        // Set only once no problem is left; RecordOf relies on the type being there whenever the
        // value is.
        entry.recordType = type;
        entry.value = std::move(value);
        return;
    }
    Blueprint blueprint;
    blueprint.file = display;
    BlueprintReader reader(ctx, blueprint);
    // The context now points at a local reader; content errors are caught below so that the
    // pointer is cleared before they are thrown on.
    ctx.SetRefs(&reader);
    try {
        if (kind == Kind::Template) {
            // The stem is the last path segment without its extension: "a/b/crate.json" gives
            // "crate". A segment that is just ".json" stays as it is.
            std::string stem = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
            reader.ReadTemplate(doc, stem);
        } else {
            reader.ReadScene(doc);
        }
    } catch (const ContentError& e) {
        ctx.Collect(e);
    }
    ctx.SetRefs(nullptr);
    ThrowIfAny(ctx);
    if (kind == Kind::Template) {
        // Tested after ThrowIfAny, so problems met while reading are reported in preference to the
        // missing root.
        if (blueprint.objects.empty()) throw ContentError(Problem{display, "/", "a template needs a root object"});
        entry.value = std::make_shared<const Template>(path, std::move(blueprint));
    } else {
        entry.value = std::make_shared<const Blueprint>(std::move(blueprint));
    }
}

TemplateRef Assets::LoadTemplate(std::string_view path) {
    Entry& e = Load(Kind::Template, Normalize(path));
    if (e.error) throw ContentError(*e.error);
    return std::static_pointer_cast<const Template>(e.value);
}

// The type must match exactly. Pass ctx and at together or neither: with them the mismatch is
// reported at the node that named the record, without them at the record's own "$type".
std::shared_ptr<const void> Assets::RecordOf(Entry& e, const std::string& path, std::type_index type, ReadContext* ctx, const JsonNode* at) {
    if (e.recordType->Type() != type) {
        const std::string message = "'" + path + "' holds a " + e.recordType->Name() + " record, not " + TypeDisplayName(type, &_types);
        if (ctx) ctx->Fail(*at, message);
        throw ContentError(Problem{_files->Display(path), "/$type", message});
    }
    return e.value;
}

std::shared_ptr<const void> Assets::LoadRecord(std::string_view path, std::type_index type) {
    const std::string p = Normalize(path);
    Entry& e = Load(Kind::Record, p);
    if (e.error) throw ContentError(*e.error);
    return RecordOf(e, p, type, nullptr, nullptr);
}

std::shared_ptr<const void> Assets::LoadAnyRecord(std::string_view path) {
    Entry& e = Load(Kind::Record, Normalize(path));
    if (e.error) throw ContentError(*e.error);
    return e.value;
}

// Tells only that the file exists; loading it may still fail.
bool Assets::HasScene(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    auto p = FileSource::NormalizePath("scenes/" + std::string(name) + ".json");
    return p && _files->Exists(*p);
}

std::shared_ptr<const Blueprint> Assets::LoadScene(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos)
        throw ContentError(Problem{_files->Display("scenes"), {}, "'" + std::string(name) + "' is not a scene name"});
    return LoadSceneFile("scenes/" + std::string(name) + ".json");
}

std::shared_ptr<const Blueprint> Assets::LoadSceneFile(std::string_view path) {
    Entry& e = Load(Kind::Scene, Normalize(path));
    if (e.error) throw ContentError(*e.error);
    return std::static_pointer_cast<const Blueprint>(e.value);
}

// Always throws. The naming place comes first, followed by the nested problems, leaving out those
// whose text is already listed.
void Assets::FailFrom(ReadContext& ctx, const JsonNode& at, const std::string& message, const ContentError* nested) {
    std::vector<Problem> problems{ctx.ProblemAt(at, message)};
    if (nested)
        for (const Problem& p : nested->Problems())
            if (std::find_if(problems.begin(), problems.end(), [&](const Problem& q) { return q.ToString() == p.ToString(); }) ==
                problems.end())
                problems.push_back(p);
    throw ContentError(std::move(problems));
}

// Must run before Load, which would hand back an entry still loading with no value and no error.
// An entry already in the cache skips the file check, so its stored result decides.
void Assets::CheckNamed(Kind kind, const std::string& path, ReadContext& ctx, const JsonNode& at) {
    const Entry* existing = nullptr;
    auto it = _entries[static_cast<int>(kind)].find(path);
    if (it != _entries[static_cast<int>(kind)].end()) existing = &it->second;
    if (existing && existing->loading) {
        std::string chain;
        // The chain starts where the path was first entered: if a.json names b.json, which names
        // a.json again, the message reads "cycle: a.json → b.json → a.json".
        auto start = std::find(_loading.begin(), _loading.end(), path);
        for (auto i = start; i != _loading.end(); ++i) chain += *i + " → ";
        FailFrom(ctx, at, "cycle: " + chain + path, nullptr);
    }
    if (!existing && !_files->Exists(path)) FailFrom(ctx, at, "'" + path + "' does not exist", nullptr);
}

std::shared_ptr<const void> Assets::LoadRecordFrom(const std::string& raw, std::type_index type, ReadContext& ctx, const JsonNode& at) {
    auto normal = FileSource::NormalizePath(raw);
    if (!normal) ctx.Fail(at, "'" + raw + "' is not a content path inside the content folder");
    CheckNamed(Kind::Record, *normal, ctx, at);
    Entry& e = Load(Kind::Record, *normal);
    if (e.error) FailFrom(ctx, at, "'" + *normal + "' cannot be loaded", e.error.get());
    // Unlike LoadRecord, passes the context on, so a wrong type is reported in the file that made
    // the reference.
    return RecordOf(e, *normal, type, &ctx, &at);
}

TemplateRef Assets::LoadTemplateFrom(const std::string& raw, ReadContext& ctx, const JsonNode& at) {
    auto normal = FileSource::NormalizePath(raw);
    if (!normal) ctx.Fail(at, "'" + raw + "' is not a content path inside the content folder");
    CheckNamed(Kind::Template, *normal, ctx, at);
    Entry& e = Load(Kind::Template, *normal);
    if (e.error) FailFrom(ctx, at, "'" + *normal + "' cannot be loaded", e.error.get());
    return std::static_pointer_cast<const Template>(e.value);
}

}  // namespace engine::data
