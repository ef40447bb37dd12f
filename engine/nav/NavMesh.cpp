/*
 * Turns the world's static collision geometry into a Detour navigation mesh, keeps it in memory or
 * in a baked file, and answers nearest-point and path queries on it. Triangles from Gather, or
 * bytes from a baked file, end up as one block of tile data that Adopt installs together with its
 * query. Build and load therefore share one point where the mesh, the query and the scratch
 * buffers are replaced, and a failure before it leaves the current mesh in place. A hash of the
 * triangles and build settings travels with the mesh, so BuildOrLoad can tell whether a file still
 * fits the level. Queries return false until a mesh has been adopted.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/internal/DetourState.h"
#include "engine/nav/internal/RecastBuilder.h"
#include "engine/nav/internal/TileCheck.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace engine::nav {
namespace {

// Function-local static, so the list exists before its first use whatever the order of static
// initialisation. It holds plain pointers and owns neither side; entries are added in the
// constructor and taken out in WorldDestroyed.
std::vector<std::pair<const World*, NavMesh*>>& Registry() {
    static std::vector<std::pair<const World*, NavMesh*>> registry;
    return registry;
}

// A baked mesh file: this header, then Detour's tile data. The version changes with the layout
// and with anything that changes what a build makes of the same triangles.
struct FileHeader {
    // The struct is written to disk as raw bytes, so field order, sizes and the machine's byte
    // order are all part of the format. Parse compares the same four letters as a literal, so the
    // two must change together.
    char magic[4] = {'F', 'F', 'N', 'M'};
    std::uint32_t version = 2;
    std::uint32_t dataSize = 0;
    // Fills the gap after three four-byte fields, so the 64-bit hashes start at offset 16 and no
    // unnamed padding reaches the file: 4 + 4 + 4 + 4 + 8 + 8 = 32.
    std::uint32_t reserved = 0;
    std::uint64_t inputHash = 0;  // NavMesh::InputHash of what it was built from
    std::uint64_t dataHash = 0;   // of the tile data, to tell a damaged file
};
static_assert(sizeof(FileHeader) == 32);

constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// FNV-1a: xor in a byte, then multiply by the prime, with unsigned wrap-around intended. Passing
// an earlier result as h continues that hash, so several arrays can be chained as if they were
// one; zero bytes return h unchanged.
std::uint64_t Fnv(const void* bytes, std::size_t size, std::uint64_t h = kFnvBasis) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Sixteen digits with leading zeros plus the terminator fill the 17 characters, e.g. 255 gives
// 00000000000000ff. The cast matches %llx on platforms where uint64_t is another type.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// 256 MiB. It bounds what a damaged size field can make ReadBaked allocate, and keeps the size
// within the int that Adopt takes.
constexpr std::uint32_t kMaxDataSize = 1u << 28;

// The file's header and at most as many bytes after it as the header says there are, and one
// more to tell a file that goes on.
NavStatus ReadBaked(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return NavStatus::Error(file.string() + ": cannot be opened");
    bytes.assign(sizeof(FileHeader), '\0');
    in.read(bytes.data(), sizeof(FileHeader));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Only a file that cannot be opened is an error here. A short header or an oversized dataSize
    // returns Ok with the bytes read so far, and Parse then names the reason.
    if (bytes.size() < sizeof(FileHeader)) return NavStatus::Ok();
    FileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.dataSize > kMaxDataSize) return NavStatus::Ok();
    // With dataSize 100 this asks for 133 bytes. A file of the right length yields 132, which the
    // resize by gcount below keeps; a 133rd byte shows Parse that the file goes on.
    bytes.resize(sizeof(FileHeader) + header.dataSize + 1);
    in.read(bytes.data() + sizeof(FileHeader), static_cast<std::streamsize>(header.dataSize) + 1);
    bytes.resize(sizeof(FileHeader) + static_cast<std::size_t>(in.gcount()));
    return NavStatus::Ok();
}

// "" when `bytes` are a whole baked file whose tile Detour can take (header and tile are set);
// otherwise why not.
std::string Parse(std::string_view bytes, FileHeader& header, std::span<const unsigned char>& tile) {
    // The length test must come first: it covers the memcpy below and keeps the later subtraction
    // of the header size from wrapping. The header is copied out because the bytes need not be
    // aligned for its 64-bit fields.
    if (bytes.size() < sizeof header || std::memcmp(bytes.data(), "FFNM", 4) != 0) return "not a baked navigation mesh";
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.version != FileHeader{}.version)
        return "baked with format version " + std::to_string(header.version) + ", expected " + std::to_string(FileHeader{}.version);
    if (header.dataSize == 0 || header.dataSize > kMaxDataSize) return "bad data size";
    const std::size_t have = bytes.size() - sizeof header;
    if (have < header.dataSize)
        return "truncated (" + std::to_string(have) + " of " + std::to_string(header.dataSize) + " bytes)";
    // A view into the caller's bytes, not a copy, so it must not outlive them.
    tile = {reinterpret_cast<const unsigned char*>(bytes.data()) + sizeof header, header.dataSize};
    if (have > header.dataSize || Fnv(tile.data(), tile.size()) != header.dataHash)
        return "damaged (its data does not match its checksum)";
    // The checksum only tells an accident: a file made by hand can carry a right one.
    if (const std::string why = internal::CheckTile(tile); !why.empty()) return "not a mesh Detour can take (" + why + ")";
    return {};
}

// A collider counts when its layer's bit is set in the mask, or when a NavMeshSource sits on its
// own object or on an ancestor that includes children. Layer 3, for example, matches a mask with
// bit 3 set (value 8). The clamp keeps the shift within the 32 bits of the mask.
bool IsSource(const physics::Collider& c, std::uint32_t layers) {
    const Object& o = c.GetObject();
    if (layers & (1u << std::clamp(o.Layer(), 0, 31))) return true;
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const auto* marker = t->GetObject().GetComponent<NavMeshSource>();
        // A marker on the object itself counts even without includeChildren; the flag matters only
        // for markers further up. A marker without it does not end the walk, so a higher one can
        // still match.
        if (marker && (marker->includeChildren || t == &o.GetTransform())) return true;
    }
    return false;
}

// Looks at the collider's own object and all its ancestors, since a Rigidbody on a parent moves
// the child colliders too. Gather leaves such colliders out, because the baked mesh would not
// follow them.
bool OnABody(const physics::Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (t->GetObject().GetComponent<physics::Rigidbody>()) return true;
    return false;
}

}  // namespace

NavMesh::NavMesh(World& world, const NavMeshSettings& settings)
    : _world(world), _settings(settings), _state(std::make_unique<internal::DetourState>()) {
    // Detour lets a polygon through when it shares a bit with the include flags and none with the
    // exclude flags. These values admit polygons with at least one flag set; one whose flags are 0
    // is still refused.
    _state->filter.setIncludeFlags(0xffff);
    _state->filter.setExcludeFlags(0);
    Registry().emplace_back(&world, this);
    world.AddSystem(this);
}

NavMesh::~NavMesh() {
    LeaveWorld();
    WorldDestroyed();
}

// Erases by mesh rather than by world, so other meshes registered for the same world stay. Running
// it again finds nothing to erase, which lets the destructor call it regardless of whether it has
// run before.
void NavMesh::WorldDestroyed() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const auto& e) { return e.second == this; }), reg.end());
}

// A linear search in order of construction: with two meshes for one world the older one is
// returned, and null when there is none.
NavMesh* NavMesh::Find(const World& world) {
    for (const auto& [w, mesh] : Registry())
        if (w == &world) return mesh;
    return nullptr;
}

bool NavMesh::HasMesh() const { return _state->mesh != nullptr; }

std::size_t NavMesh::PolygonCount() const {
    if (!_state->mesh) return 0;
    std::size_t n = 0;
    const dtNavMesh& m = *_state->mesh;
    // getMaxTiles counts slots, not loaded tiles; an unused slot has a null header and must be
    // skipped.
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m.getTile(i); tile && tile->header) n += static_cast<std::size_t>(tile->header->polyCount);
    return n;
}

// The query goes first because it holds a bare pointer to the mesh. The hash is reset with them,
// so it never describes a mesh that is gone.
void NavMesh::Clear() {
    _state->query.reset();
    _state->mesh.reset();
    _inputHash = 0;
}

// The scene is not looked at: unloading any scene drops the whole mesh, and a new build or load is
// needed before queries succeed again.
void NavMesh::SceneUnloading(Scene&) { Clear(); }

// Collects triangles from colliders that are live, solid, marked as a source and not on a body.
// The order in which colliders are found sets the order of the arrays, and so also affects
// InputHash.
void NavMesh::Gather(std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices) const {
    std::vector<physics::Collider*> colliders;
    _world.FindObjectsOfType(colliders);
    for (const physics::Collider* c : colliders) {
        if (!c->IsLive() || c->isTrigger || !IsSource(*c, _settings.sourceLayers) || OnABody(*c)) continue;
        physics::AppendTriangles(c->GetWorldShape(), vertices, indices);
    }
}

NavStatus NavMesh::Build() {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    Gather(vertices, indices);
    if (indices.empty()) return NavStatus::Error("navigation build: no static colliders marked as walkable geometry");
    return BuildFromTriangles(vertices, indices);
}

NavStatus NavMesh::BuildFromTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) {
    unsigned char* data = nullptr;
    int size = 0;
    // On success the tile data comes back as a raw buffer, and Adopt takes it over whether it
    // succeeds or not, so nothing is freed here.
    const NavStatus built = internal::RecastBuilder(_settings).Build(vertices, indices, &data, &size);
    if (!built) return built;
    const NavStatus adopted = Adopt(data, size, "navigation build");
    // Set only after adoption: when that fails, the old mesh is still in place and must keep its
    // own hash.
    if (adopted) _inputHash = InputHash(vertices, indices);
    return adopted;
}

// Chains settings, counts, vertices and indices into one hash over their raw bytes, so a changed
// bit or a changed order gives another value. A setting that starts to influence the build must be
// added to the array below, or baked files made with its old value would still be accepted.
std::uint64_t NavMesh::InputHash(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) const {
    const NavMeshSettings& s = _settings;
    // What the build reads of the settings; the query's own settings change no mesh.
    const float build[] = {s.agentRadius,   s.agentHeight,     s.agentClimb,    s.agentSlope,
                           s.cellSize,      s.cellHeight,      s.regionMinSize, s.regionMergeSize,
                           s.edgeMaxLength, s.edgeMaxError,    s.detailSampleDistance, s.detailSampleMaxError};
    std::uint64_t h = Fnv(build, sizeof build);
    // The counts mark where vertices end and indices begin, so the same run of bytes split
    // differently does not hash alike.
    const std::uint64_t counts[] = {vertices.size(), indices.size()};
    h = Fnv(counts, sizeof counts, h);
    h = Fnv(vertices.data(), vertices.size_bytes(), h);
    return Fnv(indices.data(), indices.size_bytes(), h);
}

// Geometry is gathered even when a file exists, because its hash is what the file is checked
// against. A refused file is not an error: the reason goes to origin and the mesh is built from
// the triangles already gathered. With no file, both baked and refused keep their defaults.
NavStatus NavMesh::BuildOrLoad(const std::filesystem::path& baked, Origin* origin) {
    Origin none;
    Origin& o = origin ? *origin : none;
    o = {};
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    Gather(vertices, indices);
    if (indices.empty()) return NavStatus::Error("navigation build: no static colliders marked as walkable geometry");
    std::error_code ec;
    // The error_code form does not throw; if the check itself fails, the file is treated as absent
    // and the mesh is built.
    if (!baked.empty() && std::filesystem::exists(baked, ec)) {
        const std::uint64_t inputs = InputHash(vertices, indices);
        const NavStatus loaded = Read(baked, &inputs);
        if (loaded) {
            o.baked = true;
            return loaded;
        }
        o.refused = loaded.message;
    }
    return BuildFromTriangles(vertices, indices);
}

// Takes ownership of data, which must come from Detour's allocator, on success and on failure
// alike. The new mesh and query are made completely in locals first, so an error return leaves the
// current ones working. The caller sets _inputHash afterwards.
NavStatus NavMesh::Adopt(unsigned char* data, int size, const std::string& where) {
    std::unique_ptr<dtNavMesh, internal::NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return NavStatus::Error(where + ": out of memory");
    }
    // With DT_TILE_FREE_DATA the mesh frees the buffer itself, but only once init has succeeded.
    // Hence the dtFree in this branch and none in the query failure below, where it would free the
    // data twice.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return NavStatus::Error(where + ": not a navigation mesh Detour can read");
    }
    std::unique_ptr<dtNavMeshQuery, internal::QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), _settings.maxSearchNodes)))
        return NavStatus::Error(where + ": the path query could not be prepared");
    // Replacing the query first destroys the old one while the mesh it points to still exists.
    _state->query = std::move(query);
    _state->mesh = std::move(mesh);
    // Scratch buffers for CalculatePath, sized once here, so changed limits take effect at the
    // next adoption. At least two entries leave room for a start and an end; each corner needs
    // three floats, so 64 corners take 192.
    _state->polygons.assign(static_cast<std::size_t>(std::max(_settings.maxPathPolygons, 2)), 0);
    const std::size_t corners = static_cast<std::size_t>(std::max(_settings.maxCorners, 2));
    _state->straight.assign(corners * 3, 0.0f);
    _state->straightFlags.assign(corners, 0);
    _state->straightRefs.assign(corners, 0);
    return NavStatus::Ok();
}

// Builds the file image in memory: header, then the first tile that has data. One tile is all
// there is, since Adopt creates the mesh from a single block. An empty string means there is
// nothing to save.
std::string NavMesh::Baked() const {
    if (!_state->mesh) return {};
    const dtNavMesh& m = *_state->mesh;
    const dtMeshTile* tile = nullptr;
    for (int i = 0; i < m.getMaxTiles() && !tile; ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header && t->dataSize > 0) tile = t;
    if (!tile) return {};
    FileHeader header;
    header.dataSize = static_cast<std::uint32_t>(tile->dataSize);
    header.inputHash = _inputHash;
    header.dataHash = Fnv(tile->data, static_cast<std::size_t>(tile->dataSize));
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize));
    return bytes;
}

NavStatus NavMesh::Save(const std::filesystem::path& file) const {
    if (!_state->mesh) return NavStatus::Error(file.string() + ": no navigation mesh to save");
    const std::string bytes = Baked();
    if (bytes.empty()) return NavStatus::Error(file.string() + ": the navigation mesh is empty");
    // Written aside and moved over the old file, so a failed save never loses the last good one.
    std::filesystem::path temp = file;
    // Appending to the full name keeps the temporary file in the same directory, so the rename
    // normally stays within one file system: level.nav is first written as level.nav.tmp.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return NavStatus::Error(file.string() + ": cannot be written");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings buffered write errors, such as a full disk, to light before the old file
        // is replaced. The enclosing block then closes the stream ahead of the rename, which
        // Windows needs.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return NavStatus::Error(file.string() + ": writing failed");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // Reusing ec discards the rename's error code; the message does not include it, and a
        // failed removal is ignored.
        std::filesystem::remove(temp, ec);
        return NavStatus::Error(file.string() + ": cannot replace the file");
    }
    return NavStatus::Ok();
}

// A null hash pointer skips the comparison with the level's geometry, so a well-formed file is
// taken whatever it was baked from. Its stored hash is still remembered.
NavStatus NavMesh::Load(const std::filesystem::path& file) { return Read(file, nullptr); }

NavStatus NavMesh::LoadBaked(std::string_view bytes, const std::string& where) { return Take(bytes, where, nullptr); }

// Runs the same reading and parsing as Load but adopts nothing, and does not say whether the file
// matches a level's geometry.
NavStatus NavMesh::Check(const std::filesystem::path& file) {
    std::string bytes;
    if (const NavStatus read = ReadBaked(file, bytes); !read) return read;
    FileHeader header;
    std::span<const unsigned char> tile;
    const std::string why = Parse(bytes, header, tile);
    return why.empty() ? NavStatus::Ok() : NavStatus::Error(file.string() + ": " + why);
}

NavStatus NavMesh::Read(const std::filesystem::path& file, const std::uint64_t* expectedInputs) {
    std::string bytes;
    if (const NavStatus read = ReadBaked(file, bytes); !read) return read;
    return Take(bytes, file.string(), expectedInputs);
}

NavStatus NavMesh::Take(std::string_view bytes, const std::string& where, const std::uint64_t* expectedInputs) {
    FileHeader header;
    std::span<const unsigned char> tile;
    if (const std::string why = Parse(bytes, header, tile); !why.empty()) return NavStatus::Error(where + ": " + why);
    // Compared before any allocation, so a stale file costs only the read and the checks in Parse.
    if (expectedInputs && header.inputHash != *expectedInputs)
        return NavStatus::Error(where + ": baked from other geometry or navigation settings (input hash " +
                                Hex(header.inputHash) + ", this level's is " + Hex(*expectedInputs) + ")");
    // Detour keeps the buffer, writes into it and later releases it with dtFree, so the caller's
    // bytes must be copied into memory from dtAlloc.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!data) return NavStatus::Error(where + ": out of memory");
    std::memcpy(data, tile.data(), tile.size());
    const NavStatus adopted = Adopt(data, static_cast<int>(tile.size()), where);
    if (adopted) _inputHash = header.inputHash;
    return adopted;
}

bool NavMesh::FindNearest(const glm::vec3& p, glm::vec3& onMesh) {
    if (!_state->query) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reads the point and the search extents as three consecutive floats, hence the
    // addresses of x. Finding no polygon within querySnap is still a success status with ref 0, so
    // both are tested; onMesh is left untouched on failure.
    if (dtStatusFailed(_state->query->findNearestPoly(&p.x, &_settings.querySnap.x, &_state->filter, &ref, nearest)) ||
        !ref)
        return false;
    onMesh = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Works in three steps: snap both ends to polygons, find the corridor of polygons between them,
// then pull a straight line through it to get corners. The scratch buffers in _state are shared
// between calls, so two calls on one mesh must not overlap.
bool NavMesh::CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path) {
    path.ClearCorners();
    internal::DetourState& s = *_state;
    if (!s.query) return false;
    const float* extents = &_settings.querySnap.x;
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    if (dtStatusFailed(s.query->findNearestPoly(&start.x, extents, &s.filter, &startRef, startPos)) || !startRef)
        return false;
    if (dtStatusFailed(s.query->findNearestPoly(&end.x, extents, &s.filter, &endRef, endPos)) || !endRef) return false;

    int count = 0;
    const dtStatus found = s.query->findPath(startRef, endRef, startPos, endPos, &s.filter, s.polygons.data(), &count,
                                             static_cast<int>(s.polygons.size()));
    if (dtStatusFailed(found) || count == 0) return false;
    // Detour flags a partial result when the end cannot be reached. A corridor longer than the
    // buffer is merely cut: with room for 2 of 5 polygons the last one kept is not endRef, which
    // the second test catches.
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || s.polygons[static_cast<std::size_t>(count - 1)] != endRef;
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    // The end lies outside a partial corridor, so the path aims for the point of its last polygon
    // closest to the end.
    if (partial) s.query->closestPointOnPoly(s.polygons[static_cast<std::size_t>(count - 1)], endPos, target, nullptr);

    int corners = 0;
    // Output is three floats per corner, with flags and polygon refs in parallel arrays; the flags
    // array's size is the limit in corners, not in floats.
    if (dtStatusFailed(s.query->findStraightPath(startPos, target, s.polygons.data(), count, s.straight.data(),
                                                 s.straightFlags.data(), s.straightRefs.data(), &corners,
                                                 static_cast<int>(s.straightFlags.size()))) ||
        corners == 0)
        return false;
    for (int i = 0; i < corners; ++i)
        path._corners.emplace_back(s.straight[3 * i], s.straight[3 * i + 1], s.straight[3 * i + 2]);
    // A partial path also returns true, so callers that must arrive have to look at the status.
    path._status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

// Writes the outline of each ground polygon and returns how many lines were filled in, stopping
// early when out is full. An edge shared by two polygons appears twice, once from each side.
std::size_t NavMesh::DebugLines(std::span<physics::DebugLine> out) const {
    if (!_state->mesh) return 0;
    std::size_t count = 0;
    const dtNavMesh& m = *_state->mesh;
    // Raises the lines by 0.05 along +y, off the mesh surface.
    const glm::vec3 lift(0.0f, 0.05f, 0.0f);
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points, with no outline to draw.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            for (int v = 0; v < poly.vertCount; ++v) {
                if (count >= out.size()) return count;
                const float* a = &tile->verts[poly.verts[v] * 3];
                // The modulo closes the outline: a triangle gives edges 0-1, 1-2 and 2-0. Vertex
                // indices are multiplied by 3 because verts is a flat float array.
                const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
                out[count++] = physics::DebugLine{glm::vec3(a[0], a[1], a[2]) + lift, glm::vec3(b[0], b[1], b[2]) + lift,
                                                  physics::debug_colours::kNavigation};
            }
        }
    }
    return count;
}

}  // namespace engine::nav
