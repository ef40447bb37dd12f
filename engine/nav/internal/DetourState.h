#pragma once
// The Detour objects behind a NavMesh and the scratch buffers of its queries. Internal.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

namespace engine::nav::internal {

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct DetourState {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    std::vector<dtPolyRef> polygons;
    std::vector<float> straight;
    std::vector<unsigned char> straightFlags;
    std::vector<dtPolyRef> straightRefs;
};

}  // namespace engine::nav::internal
