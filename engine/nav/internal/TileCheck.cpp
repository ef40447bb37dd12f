/*
 * Walks a serialized Detour tile from the outside in and stops at the first thing that does not
 * fit, returning a sentence about it. The header comes first, then the byte ranges of the sections
 * that follow it, then the contents of those sections. That order carries the memory safety: the
 * helper that reads a value does no bounds check, so the content loops rely on the offsets and
 * counts settled before them. Nothing is modified and no state is kept between calls.
 */
#include "engine/nav/internal/TileCheck.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::nav::internal {
namespace {

// Poly references of a one-tile mesh keep at least 10 bits of salt (dtNavMesh::init).
constexpr std::int64_t kMaxPolygons = std::int64_t{1} << 22;
// Detour squares distances in floats and takes the nearest edge of those whose squared distance
// is below FLT_MAX: with coordinates beyond this, none is, and it reads through a null pointer.
// No level is within a thousandth of it.
constexpr float kFar = 1.0e5f;

// Copies the value out instead of casting the pointer, so the bytes need no particular alignment.
// The caller must already know that offset + sizeof(T) lies within data, and T must be trivially
// copyable.
template <class T>
T Read(std::span<const unsigned char> data, std::size_t offset) {
    T value;
    std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

// Rounds up to the next multiple of 4: 13 becomes 16, and 16 stays 16.
std::uint64_t Align4(std::uint64_t x) { return (x + 3) & ~std::uint64_t{3}; }

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// NaN and infinity fail too, since a comparison with NaN is false; callers need no separate
// finiteness test.
bool Near(float x) { return std::abs(x) <= kFar; }

// The count is 64-bit and signed so that a negative header value survives to be refused and
// reported as it stands.
struct Section {
    const char* what;  // "polygons"
    std::int64_t count;
    std::size_t element;
    std::size_t offset = 0;  // from the start of the data, once laid out
};

}  // namespace

std::string CheckTile(std::span<const unsigned char> data) {
    const std::size_t headerSize = static_cast<std::size_t>(dtAlign4(sizeof(dtMeshHeader)));
    // Must precede the header read, and also keeps data.size() - headerSize below from wrapping
    // around.
    if (data.size() < headerSize)
        return fmt::format("its tile data is {} bytes, too short for a tile header ({} bytes)", data.size(), headerSize);
    const auto h = Read<dtMeshHeader>(data, 0);
    if (h.magic != DT_NAVMESH_MAGIC) return "its tile data is not a Detour tile";
    if (h.version != DT_NAVMESH_VERSION)
        return fmt::format("its tile has Detour version {}, this build reads {}", h.version, DT_NAVMESH_VERSION);

    // The sections in Detour's order, each padded to 4 bytes (dtNavMesh::addTile).
    Section sections[] = {
        {"vertices", h.vertCount, sizeof(float) * 3},
        {"polygons", h.polyCount, sizeof(dtPoly)},
        {"links", h.maxLinkCount, sizeof(dtLink)},
        {"detail meshes", h.detailMeshCount, sizeof(dtPolyDetail)},
        {"detail vertices", h.detailVertCount, sizeof(float) * 3},
        {"detail triangles", h.detailTriCount, 4},
        {"bounding-volume nodes", h.bvNodeCount, sizeof(dtBVNode)},
        {"off-mesh connections", h.offMeshConCount, sizeof(dtOffMeshConnection)},
    };
    std::uint64_t end = headerSize;
    for (Section& s : sections) {
        // A negative count has to go before the cast below, which would turn it into a huge
        // unsigned number.
        if (s.count < 0) return fmt::format("its tile claims {} {}", s.count, s.what);
        const std::uint64_t bytes = Align4(static_cast<std::uint64_t>(s.count) * s.element);
        // Bounding each section by itself keeps the running sum of eight far from overflow, so the
        // total can be compared exactly afterwards.
        if (bytes > data.size() - headerSize)
            return fmt::format("its tile claims {} {}, more than its {} bytes of tile data can hold", s.count, s.what, data.size());
        s.offset = static_cast<std::size_t>(end);
        end += bytes;
    }
    // Trailing bytes are refused as well as missing ones. From here on, an index below a section's
    // count is safe to read.
    if (end != data.size())
        return fmt::format("its tile's sections take {} bytes, but the tile data is {} bytes", end, data.size());

    if (h.polyCount < 1 || h.polyCount > kMaxPolygons)
        return fmt::format("its tile has {} polygons; Detour takes 1 to {}", h.polyCount, kMaxPolygons);
    // When it adds a tile, Detour terminates its free list in the last link, which with a count of
    // 0 would be a write before the array.
    if (h.maxLinkCount < 1) return "its tile has room for no links";
    // Ground polygons come first, then one polygon per off-mesh connection: 12 polygons with a
    // base of 10 need exactly 2 connections.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.polyCount - h.offMeshBase != h.offMeshConCount)
        return fmt::format("its tile's off-mesh connections start at polygon {} of {} but number {}", h.offMeshBase,
                           h.polyCount, h.offMeshConCount);
    const int ground = h.offMeshBase;
    if (h.detailMeshCount < ground)
        return fmt::format("its tile has {} detail meshes for {} polygons", h.detailMeshCount, ground);
    const float limits[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor};
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !Finite(limits, 4) || h.bvQuantFactor < 0.0f)
        return "its tile's bounds or agent sizes are not finite numbers";
    for (int a = 0; a < 3; ++a)
        if (!Near(h.bmin[a]) || !Near(h.bmax[a])) return fmt::format("its tile's bounds reach beyond {:g} m", kFar);
    // A perfectly flat level is allowed, so only the height (y) may have zero extent.
    if (!(h.bmax[0] > h.bmin[0]) || !(h.bmax[1] >= h.bmin[1]) || !(h.bmax[2] > h.bmin[2]))
        return "its tile's bounds are empty or inside out";
    // Queries quantise points within the bounds to 16 bits with this factor.
    if (h.bvNodeCount > 0)
        for (int a = 0; a < 3; ++a)
            if (static_cast<double>(h.bvQuantFactor) * (static_cast<double>(h.bmax[a]) - h.bmin[a]) >= 65535.0)
                return "its tile's bounding-volume quantisation overflows 16 bits";

    // These indices follow the order of the sections array above; reordering it means changing
    // them too.
    const Section& verts = sections[0];
    const Section& polys = sections[1];
    const Section& details = sections[3];
    const Section& detailVerts = sections[4];
    const Section& detailTris = sections[5];
    const Section& nodes = sections[6];
    const Section& cons = sections[7];
    // One loop covers both float arrays: with 4 vertices, i = 0 to 11 reads those and i = 12 is
    // the first detail float.
    for (std::int64_t i = 0; i < verts.count * 3 + detailVerts.count * 3; ++i) {
        const std::size_t at = i < verts.count * 3 ? verts.offset + static_cast<std::size_t>(i) * sizeof(float)
                                                   : detailVerts.offset + static_cast<std::size_t>(i - verts.count * 3) * sizeof(float);
        if (!Near(Read<float>(data, at))) return fmt::format("its tile has a vertex that is not a point within {:g} m", kFar);
    }

    for (int p = 0; p < h.polyCount; ++p) {
        const auto poly = Read<dtPoly>(data, polys.offset + static_cast<std::size_t>(p) * sizeof(dtPoly));
        const bool offMesh = p >= ground;
        if (poly.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
            return fmt::format("its polygon {} is of type {}, where the tile's layout has {}", p, poly.getType(),
                               offMesh ? "an off-mesh connection" : "a ground polygon");
        // The upper limit also keeps k within the fixed-size verts and neis arrays in the loop
        // below.
        if (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
            return fmt::format("its polygon {} has {} corners", p, poly.vertCount);
        for (int k = 0; k < poly.vertCount; ++k) {
            if (poly.verts[k] >= h.vertCount)
                return fmt::format("its polygon {} names vertex {} of {}", p, poly.verts[k], h.vertCount);
            // Neighbours are stored as index + 1, with 0 for none: 7 means polygon 6. DT_EXT_LINK
            // marks a tile border edge, whose value is no polygon index.
            const unsigned short n = poly.neis[k];
            if (n != 0 && !(n & DT_EXT_LINK) && n - 1 >= h.polyCount)
                return fmt::format("its polygon {} names neighbour {} of {}", p, n - 1, h.polyCount);
        }
        // Detail meshes are only guaranteed for ground polygons, so reading one here could run
        // past that section.
        if (offMesh) continue;
        const auto detail = Read<dtPolyDetail>(data, details.offset + static_cast<std::size_t>(p) * sizeof(dtPolyDetail));
        // Summed in 64 bits, because a base close to the 32-bit maximum would otherwise wrap to a
        // small number and pass.
        if (std::uint64_t{detail.vertBase} + detail.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
            std::uint64_t{detail.triBase} + detail.triCount > static_cast<std::uint64_t>(h.detailTriCount))
            return fmt::format("its polygon {}'s detail mesh lies beyond the tile's detail vertices or triangles", p);
        // Detour's nearest point on a polygon takes it from an edge of the detail triangles on
        // the polygon's outline, and reads through a null pointer when there is none.
        bool outline = false;
        for (unsigned t = 0; t < detail.triCount; ++t) {
            const std::size_t at = detailTris.offset + (std::size_t{detail.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k) {
                // Corner numbers run through the polygon's own corners first, then its detail
                // vertices: 5 corners and 2 detail vertices allow 0 to 6.
                if (data[at + static_cast<std::size_t>(k)] >= poly.vertCount + detail.vertCount)
                    return fmt::format("its polygon {}'s detail triangle {} names corner {} of {}", p, t,
                                       data[at + static_cast<std::size_t>(k)], poly.vertCount + detail.vertCount);
                // The fourth byte holds two flag bits per edge, so a value of 4 marks edge 1 as
                // lying on the outline.
                outline = outline || (dtGetDetailTriEdgeFlags(data[at + 3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        // Also catches a detail mesh with no triangles, for which the loop never runs.
        if (!outline) return fmt::format("its polygon {}'s detail triangles have no edge on its outline", p);
    }

    for (int n = 0; n < h.bvNodeCount; ++n) {
        // Inner nodes store the skip as a negative number: node 3 with -5 leads to 8, accepted
        // with 8 nodes (one past the end finishes the walk) and refused with 7. INT_MIN is
        // excluded because it cannot be negated.
        const auto node = Read<dtBVNode>(data, nodes.offset + static_cast<std::size_t>(n) * sizeof(dtBVNode));
        // A leaf names a polygon; any other node how many nodes to skip past its subtree.
        if (node.i >= 0 ? node.i >= h.polyCount : node.i == INT_MIN || n - static_cast<std::int64_t>(node.i) > h.bvNodeCount)
            return fmt::format("its bounding-volume node {} points outside the tile ({})", n, node.i);
    }

    for (int c = 0; c < h.offMeshConCount; ++c) {
        const auto con = Read<dtOffMeshConnection>(data, cons.offset + static_cast<std::size_t>(c) * sizeof(dtOffMeshConnection));
        // pos holds both end points as six floats, and the polygon named must come from the
        // off-mesh range at the end.
        if (con.poly < ground || con.poly >= h.polyCount || !Finite(con.pos, 6) || !std::isfinite(con.rad) || con.rad < 0.0f)
            return fmt::format("its off-mesh connection {} names polygon {} or has no finite ends", c, con.poly);
    }
    return {};
}

}  // namespace engine::nav::internal
