// The navigation mesh on small authored levels: paths around walls, ends off the mesh or out of
// reach, baked files, which colliders count as walkable geometry, and the settings section.
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/BakedNavMesh.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

using namespace engine;
using namespace engine::nav;
using engine::physics::BoxCollider;

namespace {

// The size is the full edge length, so a box 1 high centred at y = -0.5 has its top at 0. The
// object is returned so that a test can add a marker, a body or a layer to it.
Object* Box(World& w, const char* name, const glm::vec3& centre, const glm::vec3& size, Transform* parent) {
    Object* o = w.CreateObject(name, parent);
    o->GetTransform().SetPosition(centre);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

// A 20 × 20 floor (top at y = 0) split by a wall along z = 0 from x = −10 to x = 2, and a
// separate 6 × 6 island at x = 30.
struct Level {
    // The world must be declared before the mesh, which is constructed from it. Members are
    // destroyed in reverse, so the mesh also goes first.
    test::TestWorld world;
    NavMesh mesh{world};
    Object* root;
    Level() {
        root = world.CreateObject("level");
        // The marker on the root covers the colliders below it: floor, wall and island carry none
        // of their own.
        root->AddComponent<NavMeshSource>();
        Box(world, "floor", {0, -0.5f, 0}, {20, 1, 20}, &root->GetTransform());
        Box(world, "wall", {-4, 1.5f, 0}, {12, 3, 0.4f}, &root->GetTransform());
        // The island spans x = 27 to 33, leaving a gap of 17 to the floor's edge at x = 10.
        Box(world, "island", {30, -0.5f, 0}, {6, 1, 6}, &root->GetTransform());
    }
    // A separate step, because gtest's ASSERT macros need a function returning void and cannot be
    // used in a constructor. The second Build runs only if the first failed, to fetch its message.
    void Build() { ASSERT_TRUE(mesh.Build()) << mesh.Build().message; }
};

// One scratch folder per test run, so parallel runs of this suite never share a file.
std::filesystem::path TempFile(const char* name) {
    // Created on the first call and shared by later ones, so a name saved by a test leads to the
    // same file when it loads it.
    static const test::TempDir dir("footfall-nav");
    return dir / name;
}

TEST(NavMesh, APathAroundAWallTurnsAtTheWallsEnd) {
    Level level;
    level.Build();
    NavMeshPath path;
    ASSERT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Complete);
    const auto& c = path.Corners();
    // The straight line at x = 0 hits the wall, so the path needs a corner between its start and
    // its end.
    ASSERT_GE(c.size(), 3u);
    EXPECT_NEAR(glm::length(c.front() - glm::vec3(0, 0, -5)), 0.0f, 0.3f) << "start first";
    EXPECT_NEAR(glm::length(c.back() - glm::vec3(0, 0, 5)), 0.0f, 0.3f);
    bool turnsAtTheEnd = false;
    // Looks at the inner corners only. The wall ends at x = 2 and the path keeps the agent's
    // radius away from it, so the turn is expected near x = 2.4. Writing i + 1 < size avoids the
    // unsigned wrap that size - 1 would have on an empty list.
    for (std::size_t i = 1; i + 1 < c.size(); ++i)
        turnsAtTheEnd |= c[i].x > 2.0f && c[i].x < 2.9f && std::fabs(c[i].z) < 0.9f;
    EXPECT_TRUE(turnsAtTheEnd);
}

TEST(NavMesh, AStraightWayHasJustItsEnds) {
    Level level;
    level.Build();
    NavMeshPath path;
    // Both ends lie on the same side of the wall, with z between -5 and -6, so nothing stands
    // between them.
    ASSERT_TRUE(level.mesh.CalculatePath({-5, 0, -5}, {5, 0, -6}, path));
    ASSERT_EQ(path.Corners().size(), 2u);
    EXPECT_NEAR(path.Corners()[0].x, -5.0f, 0.2f);
    EXPECT_NEAR(path.Corners()[1].x, 5.0f, 0.2f);
}

TEST(NavMesh, AnEndOrStartOffTheMeshGivesNoCorners) {
    Level level;
    level.Build();
    NavMeshPath path;
    // Fills the path first, so that the failing calls below have old corners to clear.
    ASSERT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_FALSE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 20}, path)) << "beyond the floor";
    EXPECT_TRUE(path.Corners().empty()) << "the old corners are gone too";
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Invalid);
    EXPECT_FALSE(level.mesh.CalculatePath({0, 8, -5}, {0, 0, 5}, path)) << "high above it";
    EXPECT_TRUE(path.Corners().empty());
}

TEST(NavMesh, AnUnreachableEndGivesAPartialPathToTheNearestReachablePoint) {
    Level level;
    level.Build();
    NavMeshPath path;
    // The end is on the island's own mesh, so unlike an end off the mesh this call succeeds.
    // Callers who need to arrive must look at the status, not just at the result.
    ASSERT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {30, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Partial);
    const glm::vec3 last = path.Corners().back();
    // The mesh stops short of the floor's edge by the agent's radius: 10 - 0.4 = 9.6.
    EXPECT_NEAR(last.x, 10.0f - 0.4f, 0.3f) << "the floor's edge nearest to the island";
    EXPECT_NEAR(last.z, 0.0f, 0.5f);
}

TEST(NavMesh, OnlyStaticMarkedCollidersAreWalkableGeometry) {
    test::TestWorld world;
    NavMesh mesh(world);
    // Has neither a marker nor a chosen layer yet, so the first build finds no geometry at all and
    // must fail with a reason.
    Object* floor = Box(world, "floor", {0, -0.5f, 0}, {20, 1, 20}, nullptr);
    NavStatus none = mesh.Build();
    EXPECT_FALSE(none);
    EXPECT_NE(none.message.find("no static colliders"), std::string::npos) << none.message;
    EXPECT_FALSE(mesh.HasMesh());

    floor->AddComponent<NavMeshSource>();
    // A crate with a body and a trigger volume leave no hole; a static pillar does.
    Object* crate = Box(world, "crate", {0, 0.5f, -4}, {2, 1, 2}, nullptr);
    // The crate is marked as well as given a body, so this shows that the body rules it out in
    // spite of the marker.
    crate->AddComponent<physics::Rigidbody>();
    crate->AddComponent<NavMeshSource>();
    Object* zone = Box(world, "zone", {-4, 0.5f, 0}, {2, 1, 2}, nullptr);
    // The same for the trigger flag: the zone is marked below and still must not count.
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<NavMeshSource>();
    Object* pillar = Box(world, "pillar", {4, 1.5f, 0}, {2, 3, 2}, nullptr);
    // The pillar has no marker and gets in by its layer alone, through the mask set below. The
    // floor still counts by its marker, so either way is enough.
    pillar->SetLayer(12);
    NavMeshSettings s;
    s.sourceLayers = 1u << 12;
    // The settings must be in place before the build, which is when the geometry is gathered.
    mesh.SetSettings(s);
    ASSERT_TRUE(mesh.Build());

    NavMeshPath path;
    // Runs along x = 0 through the crate, which covers z = -5 to -3. A hole there would force a
    // detour and more than two corners.
    ASSERT_TRUE(mesh.CalculatePath({0, 0, -8}, {0, 0, 0}, path));
    EXPECT_EQ(path.Corners().size(), 2u) << "straight through the crate";
    ASSERT_TRUE(mesh.CalculatePath({-8, 0, 0}, {0, 0, 0}, path));
    EXPECT_EQ(path.Corners().size(), 2u) << "straight through the trigger";
    ASSERT_TRUE(mesh.CalculatePath({8, 0, 0}, {0, 0, 0}, path));
    EXPECT_GE(path.Corners().size(), 3u) << "around the pillar";
}

TEST(NavMesh, ABakedMeshLoadsAndGivesTheSamePaths) {
    const auto file = TempFile("footfall_nav_roundtrip.navmesh");
    // Declared outside the block below so that the built path outlives its level and can be
    // compared with the loaded one.
    NavMeshPath built, loaded;
    {
        Level level;
        level.Build();
        ASSERT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, built));
        ASSERT_TRUE(level.mesh.Save(file));
    }
    // This world has no colliders, so any path found in it can come only from the file.
    test::TestWorld other;
    NavMesh mesh(other);
    const NavStatus status = mesh.Load(file);
    ASSERT_TRUE(status) << status.message;
    ASSERT_TRUE(mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, loaded));
    // Must stop the test on a mismatch, because the loop below indexes both lists by the built
    // path's length.
    ASSERT_EQ(loaded.Corners().size(), built.Corners().size());
    for (std::size_t i = 0; i < built.Corners().size(); ++i)
        EXPECT_EQ(loaded.Corners()[i], built.Corners()[i]);
    std::filesystem::remove(file);
}

TEST(NavMesh, BadBakedFilesAreRefusedAndTheCurrentMeshStays) {
    const auto good = TempFile("footfall_nav_good.navmesh");
    const auto bad = TempFile("footfall_nav_bad.navmesh");
    Level level;
    level.Build();
    ASSERT_TRUE(level.mesh.Save(good));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        std::string content;
        const char* message;
    };
    std::string wrongVersion = bytes;
    // The format version starts at byte 4, so on a little-endian machine this makes it read as 7.
    wrongVersion[4] = 7;
    std::string garbled = bytes;
    // Overwrites bytes in place and keeps the length, so the file is reported as damaged and not
    // as truncated.
    for (std::size_t i = 40; i < 80 && i < garbled.size(); ++i) garbled[i] = 'x';
    const Case cases[] = {
        {"", "not a baked navigation mesh"},
        {"PNG and other things", "not a baked navigation mesh"},
        {wrongVersion, "baked with format version 7, expected 2"},
        {bytes.substr(0, bytes.size() / 2), "truncated"},
        {garbled, "damaged"},
        {bytes + "x", "damaged"},
    };
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, and so flushes it, before Load opens the same
            // file.
            std::ofstream out(bad, std::ios::binary | std::ios::trunc);
            out << c.content;
        }
        const NavStatus s = level.mesh.Load(bad);
        EXPECT_FALSE(s);
        // rfind with position 0 tests for a prefix: the message has to begin with the file's path.
        EXPECT_EQ(s.message.rfind(bad.string() + ": ", 0), 0u) << s.message;
        EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    }
    EXPECT_FALSE(level.mesh.Load(TempFile("footfall_nav_missing.navmesh")));
    NavMeshPath path;
    EXPECT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path)) << "the mesh in use is untouched";

    // A save that cannot happen leaves the last good file as it was.
    test::TestWorld empty;
    NavMesh nothing(empty);
    // This mesh was never built, so there is nothing to save. The refusal must come before the
    // target is opened for writing, or the good file would be emptied.
    EXPECT_FALSE(nothing.Save(good));
    test::TestWorld again;
    NavMesh reloaded(again);
    EXPECT_TRUE(reloaded.Load(good));
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

// Where each section of a Detour tile starts, read from its header as Detour lays it out.
struct TileLayout {
    dtMeshHeader header;
    std::size_t verts, polys, links, details, detailVerts, detailTris, nodes;
    // The header is initialised first, since its counts give the length of each section. The
    // offsets count from the start of the tile, not of the file, where the baked header comes
    // before it.
    explicit TileLayout(const std::string& bytes) : header(test::TileValue<dtMeshHeader>(bytes, 0)) {
        // Rounds up to a multiple of 4, as Detour pads its sections: 5 becomes 8 and 8 stays 8.
        const auto align = [](std::size_t x) { return (x + 3) & ~std::size_t{3}; };
        const auto n = [](int count) { return static_cast<std::size_t>(count); };
        verts = align(sizeof(dtMeshHeader));
        // A vertex is three floats, 12 bytes, so 10 vertices move the polygons 120 bytes on.
        polys = verts + align(12 * n(header.vertCount));
        links = polys + align(sizeof(dtPoly) * n(header.polyCount));
        details = links + align(sizeof(dtLink) * n(header.maxLinkCount));
        detailVerts = details + align(sizeof(dtPolyDetail) * n(header.detailMeshCount));
        detailTris = detailVerts + align(12 * n(header.detailVertCount));
        // A detail triangle takes four bytes: three corner indices and one byte of edge flags.
        nodes = detailTris + align(4 * n(header.detailTriCount));
    }
};

// A file with a right checksum can still lie: every count, offset and index of its tile is
// checked before Detour, which trusts them all, reads a byte of it.
TEST(NavMesh, AHandMadeTileThatLiesAboutItsLayoutIsRefusedBeforeDetourReadsIt) {
    const auto good = TempFile("footfall_nav_tile_good.navmesh");
    const auto bad = TempFile("footfall_nav_tile_bad.navmesh");
    Level level;
    level.Build();
    ASSERT_TRUE(level.mesh.Save(good));
    ASSERT_TRUE(NavMesh::Check(good)) << NavMesh::Check(good).message;
    const std::string bytes = test::ReadBytes(good);
    const TileLayout t(bytes);
    // The cases below overwrite the first tree node and the first detail triangle. If either
    // section were empty, the edits would land on other data.
    ASSERT_GT(t.header.bvNodeCount, 0) << "the build makes a bounding-volume tree";
    ASSERT_GT(t.header.detailTriCount, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using test::SetTileValue;
    const struct {
        const char* name;
        std::function<void(std::string&)> edit;
        const char* message;
    } cases[] = {
        {"200000 polygons", [](std::string& b) { SetTileValue(b, offsetof(dtMeshHeader, polyCount), 200000); },
         "its tile claims 200000 polygons, more than its"},
        {"a negative vertex count", [](std::string& b) { SetTileValue(b, offsetof(dtMeshHeader, vertCount), -1); },
         "its tile claims -1 vertices"},
        {"a section longer than the data", [&](std::string& b) {
             // One triangle more than there is makes the sections add up to more bytes than the
             // tile has.
             SetTileValue(b, offsetof(dtMeshHeader, detailTriCount), t.header.detailTriCount + 1); },
         "its tile's sections take"},
        {"no room for links", [&](std::string& b) {
             // Cuts the links out as well as zeroing their count, so the section lengths still
             // agree and the check for link room is the one that answers. The erase works on raw
             // file bytes, hence the added baked header size.
             b.erase(test::kBakedHeaderSize + t.links, sizeof(dtLink) * static_cast<std::size_t>(t.header.maxLinkCount));
             SetTileValue(b, offsetof(dtMeshHeader, maxLinkCount), 0); },
         "room for no links"},
        {"a corner past the vertices", [&](std::string& b) {
             // Valid indices end at vertCount - 1, so the count itself is the first bad one.
             SetTileValue(b, t.polys + offsetof(dtPoly, verts), static_cast<unsigned short>(t.header.vertCount)); },
         "its polygon 0 names vertex"},
        {"a neighbour past the polygons", [&](std::string& b) {
             // Detour stores a neighbour as its index plus one, with 0 for none. The largest valid
             // entry is therefore polyCount, and one more is the first bad value.
             SetTileValue(b, t.polys + offsetof(dtPoly, neis), static_cast<unsigned short>(t.header.polyCount + 1)); },
         "its polygon 0 names neighbour"},
        {"seven corners", [&](std::string& b) { SetTileValue(b, t.polys + offsetof(dtPoly, vertCount), std::uint8_t{7}); },
         "its polygon 0 has 7 corners"},
        {"a ground polygon typed off-mesh", [&](std::string& b) {
             // The low six bits hold the area and the top two the type, so 1 << 6 is type 1, an
             // off-mesh connection, with area 0.
             SetTileValue(b, t.polys + offsetof(dtPoly, areaAndtype), std::uint8_t{1 << 6}); },
         "its polygon 0 is of type 1"},
        {"a detail mesh past its triangles", [&](std::string& b) {
             // With the base at the triangle count, even the polygon's first detail triangle lies
             // past the end.
             SetTileValue(b, t.details + offsetof(dtPolyDetail, triBase), static_cast<unsigned>(t.header.detailTriCount)); },
         "its polygon 0's detail mesh lies beyond"},
        {"a detail triangle naming corner 200", [&](std::string& b) { SetTileValue(b, t.detailTris, std::uint8_t{200}); },
         "detail triangle 0 names corner 200"},
        {"a tree leaf past the polygons", [&](std::string& b) {
             // A node's index of zero or more names a polygon, and a negative one says how many
             // nodes to skip.
             SetTileValue(b, t.nodes + offsetof(dtBVNode, i), t.header.polyCount); },
         "its bounding-volume node 0 points outside the tile"},
        {"a tree skip past its end", [&](std::string& b) {
             // The lowest int is the extreme skip: its negation does not fit an int, so the check
             // cannot rely on simply flipping the sign.
             SetTileValue(b, t.nodes + offsetof(dtBVNode, i), std::numeric_limits<int>::min()); },
         "its bounding-volume node 0 points outside the tile"},
        {"bounds that are not numbers", [&](std::string& b) { SetTileValue(b, offsetof(dtMeshHeader, bmin), nan); },
         "not finite numbers"},
        {"bounds inside out", [&](std::string& b) {
             // Puts the upper x bound one below the lower one. Both are finite, so the check for
             // finite numbers does not catch it first.
             SetTileValue(b, offsetof(dtMeshHeader, bmax), t.header.bmin[0] - 1.0f); },
         "inside out"},
        // Squared distances to it overflow: Detour finds no nearest edge and reads through null.
        {"a vertex 1e30 m out", [&](std::string& b) { SetTileValue(b, t.verts, 1e30f); }, "a vertex that is not a point within"},
        {"a detail mesh without triangles", [&](std::string& b) {
             SetTileValue(b, t.details + offsetof(dtPolyDetail, triCount), std::uint8_t{0}); },
         "its polygon 0's detail triangles have no edge on its outline"},
        {"off-mesh connections that do not add up", [&](std::string& b) {
             // A tile without off-mesh connections has this base equal to its polygon count.
             SetTileValue(b, offsetof(dtMeshHeader, offMeshBase), t.header.polyCount + 1); },
         "off-mesh connections start at polygon"},
        {"another tile format", [](std::string& b) { SetTileValue(b, offsetof(dtMeshHeader, magic), 0); },
         "not a Detour tile"},
        {"another Detour version", [](std::string& b) { SetTileValue(b, offsetof(dtMeshHeader, version), 6); },
         "its tile has Detour version 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy, so the lies do not pile up.
        std::string edited = bytes;
        c.edit(edited);
        // Makes the checksum match the edited bytes. Without this, the cases would be refused as
        // damaged and the layout checks would never run.
        test::Reseal(edited);
        test::WriteBytes(bad, edited);
        const NavStatus loaded = level.mesh.Load(bad);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.message.rfind(bad.string() + ": not a mesh Detour can take (", 0), 0u) << loaded.message;
        EXPECT_NE(loaded.message.find(c.message), std::string::npos) << loaded.message;
        EXPECT_EQ(NavMesh::Check(bad).message, loaded.message) << "the content tool's check is the same";
    }
    NavMeshPath path;
    EXPECT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path)) << "the mesh in use is untouched";
    std::string resealed = bytes;
    test::Reseal(resealed);
    // Shows that resealing adds no change of its own, so the refusals above come from the edits.
    EXPECT_EQ(resealed, bytes) << "resealing an untouched file changes nothing";
}

// The game's way in: a baked file is taken only for the geometry and settings it was baked from;
// anything else is refused by name and the mesh is built from the world as it is.
TEST(NavMesh, BuildOrLoadTakesOnlyAFileBakedFromTheSameGeometryAndSettings) {
    const auto file = TempFile("footfall_nav_level.navmesh");
    NavMeshPath built;
    {
        Level level;
        level.Build();
        ASSERT_TRUE(level.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, built));
        ASSERT_TRUE(level.mesh.Save(file));
    }
    {
        // The same boxes in a new world, and Build is not called: the mesh has to come from
        // BuildOrLoad.
        Level same;
        NavMesh::Origin origin;
        // Succeeds whether the mesh was loaded or built. The origin tells which, and why a file
        // was turned down.
        ASSERT_TRUE(same.mesh.BuildOrLoad(file, &origin));
        EXPECT_TRUE(origin.baked) << origin.refused;
        NavMeshPath path;
        ASSERT_TRUE(same.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
        EXPECT_EQ(path.Corners(), built.Corners());
        // The same file baked again is the same bytes: what the content tool compares.
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), same.mesh.Baked());
    }
    {
        // The wall reaches across the floor now: the old mesh would walk through it.
        Level moved;
        // The wall now runs from x = -10 to 10 and cuts the floor in two. The file's mesh would
        // still give a complete path, so the partial one below shows that it was not used.
        moved.world.Find("wall")->GetTransform().SetPosition({0, 1.5f, 0});
        moved.world.Find("wall")->GetComponent<BoxCollider>()->size = {20, 3, 0.4f};
        NavMesh::Origin origin;
        ASSERT_TRUE(moved.mesh.BuildOrLoad(file, &origin));
        EXPECT_FALSE(origin.baked);
        EXPECT_EQ(origin.refused.rfind(file.string() + ": baked from other geometry", 0), 0u) << origin.refused;
        NavMeshPath path;
        ASSERT_TRUE(moved.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
        EXPECT_EQ(path.Status(), NavMeshPathStatus::Partial) << "built from the world as it is";
    }
    {
        Level wider;
        NavMeshSettings settings = wider.mesh.Settings();
        // The geometry is unchanged here and only the radius differs, so the settings alone must
        // be enough to refuse the file.
        settings.agentRadius = 0.8f;
        wider.mesh.SetSettings(settings);
        NavMesh::Origin origin;
        ASSERT_TRUE(wider.mesh.BuildOrLoad(file, &origin));
        EXPECT_FALSE(origin.baked);
        EXPECT_NE(origin.refused.find("other geometry or navigation settings"), std::string::npos) << origin.refused;
        EXPECT_TRUE(wider.mesh.HasMesh());
    }
    {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // XOR with a non-zero mask is certain to change the byte, whatever it was, and the file's
        // length stays the same.
        bytes[bytes.size() / 2] ^= 0x5a;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before BuildOrLoad reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        Level damaged;
        NavMesh::Origin origin;
        ASSERT_TRUE(damaged.mesh.BuildOrLoad(file, &origin));
        EXPECT_FALSE(origin.baked);
        EXPECT_EQ(origin.refused, file.string() + ": damaged (its data does not match its checksum)");
        NavMeshPath path;
        ASSERT_TRUE(damaged.mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
        // The rebuilt mesh gives exactly the corners of the first build, so the fallback costs no
        // accuracy.
        EXPECT_EQ(path.Corners(), built.Corners());
    }
    std::filesystem::remove(file);
    // The file has just been removed, so this is the ordinary case of a level that was never
    // baked.
    Level missing;
    NavMesh::Origin origin;
    ASSERT_TRUE(missing.mesh.BuildOrLoad(file, &origin));
    EXPECT_FALSE(origin.baked);
    EXPECT_EQ(origin.refused, "") << "no file is no fault";
}

TEST(NavMesh, DebugLinesOutlineThePolygons) {
    Level level;
    level.Build();
    std::array<physics::DebugLine, 4096> lines;
    const std::size_t n = level.mesh.DebugLines(lines);
    // Floor and island have at least four edges each, which makes 8, and the hole left by the wall
    // adds more.
    ASSERT_GT(n, 8u);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(lines[i].a.y, 0.05f, 0.15f);
        EXPECT_LE(std::fabs(lines[i].a.z), 33.0f);
    }
    // With room for three lines the call fills those three and reports what it wrote, not how many
    // there are.
    EXPECT_EQ(level.mesh.DebugLines(std::span<physics::DebugLine>(lines.data(), 3)), 3u);
}

TEST(NavMesh, TheStaticFaceUsesTheCurrentWorldAndASceneChangeForgetsTheMesh) {
    Level level;
    level.Build();
    NavMeshPath path;
    // The static functions take no world, so they answer for the one made current here.
    level.world.MakeCurrent();
    EXPECT_TRUE(Navigation::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    glm::vec3 on;
    // The query point floats 0.7 above the floor and must be brought down onto the mesh.
    ASSERT_TRUE(Navigation::FindNearest({0, 0.7f, -5}, on));
    EXPECT_NEAR(on.y, 0.0f, 0.2f);
    level.world.Scenes().SetBuildList({"next"});
    // The next scene is built by an empty function, so it brings no geometry of its own.
    level.world.Scenes().Register("next", [](World&) {});
    ASSERT_TRUE(level.world.Scenes().LoadSceneNow("next"));
    // The mesh object itself lives on in the level. Only its data goes, so later queries fail
    // instead of answering for the old scene.
    EXPECT_FALSE(level.mesh.HasMesh());
    EXPECT_FALSE(Navigation::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
}

TEST(NavMeshSettings, TheProjectFileAndBadValues) {
    // Without the variable, the path is taken relative to the working directory.
    const char* dir = std::getenv("FOOTFALL_SOURCE_DIR");
    const auto file = std::filesystem::path(dir ? dir : ".") / "content/settings/physics.json";
    const NavMeshSettings s = NavMeshSettings::Load(file);
    EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.agentSlope, 45.0f);
    EXPECT_NE(s.sourceLayers & (1u << 12), 0u) << "the Level layer";

    struct Bad {
        const char* json;
        const char* message;
    };
    // Each message names the file, the JSON pointer of the bad value and the rule it breaks.
    // Misspelt keys and layer names are errors too, not silently ignored, and maxCorners starts at
    // 2 because a path has at least a start and an end.
    const Bad cases[] = {
        {R"({"navigation": {"cellSize": 0}})", "nav.json: /navigation/cellSize: must be positive"},
        {R"({"navigation": {"agentRadius": "wide"}})", "nav.json: /navigation/agentRadius: expected a number"},
        {R"({"navigation": {"agentSlope": 120}})", "nav.json: /navigation/agentSlope: must be at most 90 degrees"},
        {R"({"navigation": {"sourceLayers": ["Levle"]}})", "nav.json: /navigation/sourceLayers/0: unknown layer \"Levle\""},
        {R"({"navigation": {"querySnap": [1, 2]}})", "nav.json: /navigation/querySnap: expected an array of three numbers"},
        {R"({"navigation": {"radius": 1}})", "nav.json: /navigation/radius: unknown navigation setting"},
        {R"({"navigation": {"maxCorners": 1}})", "nav.json: /navigation/maxCorners: expected a whole number from 2 to 65535"},
    };
    for (const Bad& b : cases) {
        try {
            NavMeshSettings::Parse(b.json, "nav.json");
            // Reached only if Parse did not throw. The loop then goes on, so one run reports all
            // wrongly accepted texts.
            ADD_FAILURE() << "accepted " << b.json;
        } catch (const physics::SettingsError& e) {
            // The texts are single lines, so the line number is always 1. The comparison ends
            // before the column, which is left unchecked.
            EXPECT_EQ(std::string(e.what()).rfind(b.message + std::string(" (line 1, column "), 0), 0u) << e.what();
        }
    }
}

}  // namespace
