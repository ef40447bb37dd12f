// Left-handed camera maths: what lies ahead on +z lands at the screen centre, +x to the right,
// +y up; screen points are pixels from the bottom left; the main camera is found by its tag.
#include "engine/core/Object.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using engine::math::Euler;
using engine::math::Vector3;
using engine::render::Camera;

// Checks the camera's CPU projection, from world to pixels and back, against points whose answers
// can be worked out by hand, and then how Camera::Main chooses. MakeCamera gives every test its
// cameras with pose, tag and target size already set, and the tests then change public fields such
// as fieldOfView or rect and ask again. Each test has a world of its own, so no camera carries
// over from one to the next.
class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const Vector3& at, const engine::math::Quaternion& r, const char* tag = "Untagged") {
        engine::Object* o = world.CreateObject("Camera");
        o->SetTag(tag);
        o->GetTransform().SetPositionAndRotation(at, r);
        auto* c = o->AddComponent<Camera>();
        // No frame is rendered here to size the camera, so it is done by hand. The centre at (640,
        // 360) and the edges at 0 and 720 used below all follow from this size.
        c->SetTargetSize(1280, 720);
        return c;
    }
    test::TestWorld world;
};

TEST_F(CameraTest, ScreenPlacementFollowsLeftHandedAxes) {
    struct Case {
        const char* what;
        Vector3 cameraAt;
        Vector3 cameraEuler;
        Vector3 world;
        int expectX;  // -1 left of centre, 0 at centre, +1 right
        int expectY;  // -1 below, 0 at centre, +1 above
    };
    // A positive pitch tips the view down: 0.5773503 is tan 30°, so over 5 units ahead the centre
    // line drops about 2.89. With yaw 90 the camera faces +x, which turns its right-hand side to
    // -z.
    const Case cases[] = {
        {"ahead on +z", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, 0, 0},
        {"+x is right", {0, 0, 0}, {0, 0, 0}, {1, 0, 5}, 1, 0},
        {"-x is left", {0, 0, 0}, {0, 0, 0}, {-1, 0, 5}, -1, 0},
        {"+y is up", {0, 0, 0}, {0, 0, 0}, {0, 1, 5}, 0, 1},
        {"moved camera", {2, 1, 3}, {0, 0, 0}, {2, 1, 8}, 0, 0},
        {"yaw 90 looks along +x", {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, 0, 0},
        {"yaw 90: -z is right", {0, 0, 0}, {0, 90, 0}, {5, 0, -1}, 1, 0},
        {"pitch 30 looks down", {0, 0, 0}, {30, 0, 0}, {0, -0.5773503f * 5.0f, 5}, 0, 0},
        {"pitch 30: level point is above", {0, 0, 0}, {30, 0, 0}, {0, 0, 5}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = MakeCamera(c.cameraAt, Euler(c.cameraEuler));
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        // Half a pixel either way counts as centred, which absorbs rounding from the rotations:
        // 640.3 gives 0, 641 gives 1 and 639 gives -1.
        const auto side = [](float v, float centre) { return v > centre + 0.5f ? 1 : (v < centre - 0.5f ? -1 : 0); };
        EXPECT_EQ(side(s.x, 640.0f), c.expectX) << s.x;
        EXPECT_EQ(side(s.y, 360.0f), c.expectY) << s.y;
        EXPECT_GT(s.z, 0.0f);
        // Each case leaves the world as it found it; cam dangles from here on.
        world.DestroyImmediate(&cam->GetObject());
    }
}

TEST_F(CameraTest, ProjectionMapsThePlanesAndTheFieldOfView) {
    Camera* cam = MakeCamera({0, 0, 0}, Euler(0, 0, 0));
    cam->fieldOfView = 90.0f;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 100.0f;
    const glm::mat4 p = cam->ProjectionMatrix();
    // Applies the projection alone, without a view matrix, so the points are in camera space with
    // +z ahead. Dividing by w turns clip coordinates into the -1..1 range.
    const auto ndc = [&](const Vector3& v) {
        const glm::vec4 c = p * glm::vec4(v, 1.0f);
        return Vector3(c) / c.w;
    };
    EXPECT_NEAR(ndc({0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ndc({0, 0, 100.0f}).z, 1.0f, 1e-4f);
    // A 90° vertical field: at distance 10 the top edge is 10 up; the side edge 10·aspect across.
    EXPECT_NEAR(ndc({0, 10, 10}).y, 1.0f, 1e-4f);
    // Half the field is 45°, so the half-height at distance 10 is 10 and the half-width is 10 ·
    // 1280 / 720, about 17.78.
    EXPECT_NEAR(ndc({10.0f * 1280.0f / 720.0f, 0, 10}).x, 1.0f, 1e-4f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}).y, 720.0f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -10, 10}).y, 0.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenPointsRoundTripAndRaysStartOnTheNearPlane) {
    Camera* cam = MakeCamera({1, 2, -3}, Euler(10, 35, 0));
    for (const Vector3 p : {Vector3(1, 2, 5), Vector3(4, 0, 3), Vector3(-2, 3, 8)}) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        // The z of a screen point holds its distance, and without it a pixel would stand for a
        // whole line of world points.
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << s.x << "," << s.y << "," << s.z;
    }
    const engine::render::Ray centre = cam->ScreenPointToRay({640, 360});
    EXPECT_NEAR(glm::distance(centre.direction, cam->GetTransform().Forward()), 0.0f, 1e-4f);
    // Projecting the offset from the eye onto the forward axis gives the near distance, so the ray
    // starts on that plane and not at the eye.
    EXPECT_NEAR(glm::dot(centre.origin - Vector3(1, 2, -3), cam->GetTransform().Forward()), cam->nearClipPlane, 1e-4f);
    // A point behind the camera comes out with a negative distance.
    EXPECT_LT(cam->WorldToScreenPoint(Vector3(1, 2, -3) - cam->GetTransform().Forward()).z, 0.0f);
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraInPartOfTheFrame) {
    Camera* cam = MakeCamera({0, 0, 0}, Euler(0, 0, 0));
    // The fields are x, y, width and height as fractions of the target: x is 0.5 · 1280 = 640 and
    // the height is 0.5 · 720 = 360.
    cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};
    EXPECT_EQ(cam->PixelX(), 640);
    EXPECT_EQ(cam->PixelWidth(), 640);
    EXPECT_EQ(cam->PixelHeight(), 360);
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 5});
    // Screen points count from the corner of the whole frame, not of the camera's part: 640 + 640
    // / 2 = 960 across and 0 + 360 / 2 = 180 up.
    EXPECT_NEAR(s.x, 960.0f, 1e-3f);
    EXPECT_NEAR(s.y, 180.0f, 1e-3f);
    EXPECT_NEAR(cam->Aspect(), 640.0f / 360.0f, 1e-6f);
}

TEST_F(CameraTest, MainCameraIsTheFirstLiveOneTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* other = MakeCamera({0, 0, 0}, Euler(0, 0, 0));
    // A camera without the tag is no fallback, even when it is the only one.
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, Euler(0, 0, 0), "MainCamera");
    Camera* second = MakeCamera({0, 0, 0}, Euler(0, 0, 0), "MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Deactivating the object takes its camera out just as disabling the component did, which
    // leaves no live tagged camera.
    second->GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first);
    second->GetObject().SetActive(true);  // live again, but later than first
    EXPECT_EQ(Camera::Main(), first);
    // Destroying the chosen camera hands the role to the next live one; first must not be used
    // afterwards.
    world.DestroyImmediate(&first->GetObject());
    EXPECT_EQ(Camera::Main(), second);
    (void)other;
}

}  // namespace
