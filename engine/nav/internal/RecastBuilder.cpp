/*
 * Turns triangles into one block of Detour data through a chain of Recast stages. The triangles
 * become a voxel heightfield, which is filtered, compacted, shrunk by the agent radius and cut
 * into regions; these are outlined and turned into polygons with a height detail mesh. Each stage
 * reads what earlier ones produced, so their order matters, and the first failure ends the build.
 * Intermediate objects are freed on every exit, and only the Detour block goes to the caller.
 */
#include "engine/nav/internal/RecastBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine::nav::internal {
namespace {

// Keeps Recast's own error text so a failed build can say why.
class Context final : public rcContext {
public:
    // Logging stays on because errors arrive through doLog; only the timers are switched off.
    Context() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    // Each error replaces the one before, so lastError holds the latest text.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects must go back through their own free functions; these deleters let unique_ptr do
// that on every early return.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Detour's default filter passes only polygons with some flag set, so each polygon gets this bit.
constexpr unsigned short kWalkableFlag = 1;

}  // namespace

// Both outputs are cleared first and filled only by the last call, so an error from an earlier
// stage leaves null and 0, with nothing to free.
NavStatus RecastBuilder::Build(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                               unsigned char** data, int* size) const {
    *data = nullptr;
    *size = 0;
    const NavMeshSettings& s = _settings;
    if (vertices.empty() || indices.size() < 3) return NavStatus::Error("navigation build: no walkable geometry");
    if (s.cellSize <= 0.0f || s.cellHeight <= 0.0f || s.agentHeight <= 0.0f || s.agentRadius < 0.0f)
        return NavStatus::Error("navigation build: cell sizes and agent height must be positive");

    const auto* verts = reinterpret_cast<const float*>(vertices.data());
    const int nverts = static_cast<int>(vertices.size());
    const auto* tris = reinterpret_cast<const int*>(indices.data());
    // One or two spare indices at the end make no triangle, so 7 give 2, but the range check below
    // covers them too.
    const int ntris = static_cast<int>(indices.size() / 3);
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return NavStatus::Error("navigation build: a triangle index is past the vertices");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast counts in cells. Height and radius round up and climb rounds down, so the agent never
    // gets less room or a higher step than asked: with ch 0.1, a height of 1.75 gives 18 and a
    // climb of 0.35 gives 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square, so 8 becomes an area of 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    // Below 0.9 cells, sampling is turned off. The default 6 with cells of 0.15 samples every 0.9
    // units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Context ctx;
    auto fail = [&ctx](const char* stage) {
        return NavStatus::Error(std::string("navigation build: ") + stage + " failed" +
                                (ctx.lastError.empty() ? "" : " (" + ctx.lastError + ")"));
    };

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Areas start at 0, unwalkable, and only triangles within the slope limit get marked. Steep
    // ones are still rasterised, so they act as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
        return fail("rasterisation");
    // This filter makes spans walkable again, so it runs first; after the ledge filter it would
    // undo that one's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    // The compact heightfield holds its own spans, so this memory can go before the later stages
    // allocate.
    solid.reset();
    // Erosion comes before the regions so that polygon edges already keep the radius from walls
    // and a path can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    // Needs the distance field from the line above. The border size is 0 because a single tile has
    // no neighbours to overlap.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
    // Detail heights are sampled from chf, which therefore has to live until this stage.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // An empty mesh is no failure to Recast, so it is caught here to give a clearer message than
    // Detour's refusal.
    if (pmesh->npolys == 0) return NavStatus::Error("navigation build: no walkable surface left after filtering");
    // Polygons store vertex indices in 16 bits, with 0xffff marking an unused slot.
    if (pmesh->nverts >= 0xffff) return NavStatus::Error("navigation build: too many vertices for one tile");

    // Everything walkable is one area that every query may cross.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Detour uses the area to index the filter's cost table, so sharing area 0 gives all
        // polygons one cost.
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkableFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg. Detour uses bmin, cs and ch
    // to turn the integer vertices back into positions.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, data, size)) return NavStatus::Error("navigation build: Detour refused the mesh");
    return NavStatus::Ok();
}

}  // namespace engine::nav::internal
