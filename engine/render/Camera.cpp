/*
 * Keeps cameras in the world's render registry while they are enabled, picks the main one, and
 * converts points between world, viewport and screen. The conversions share the target size, the
 * rectangle and the clamped field of view, so a point taken to the screen and back uses the same
 * projection. World to screen goes through the matrices, while screen to world undoes them by hand
 * from the distance in front of the camera.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

void Camera::OnEnable() {
    RenderRegistry& registry = RenderRegistry::Of(GetWorld());
    // A new number is taken at each enable, so a camera switched off and on again goes behind
    // those that stayed live.
    _sequence = registry.NextCameraSequence();
    RenderRegistry::Join(&RenderRegistry::cameras, *this, GetWorld());
}
void Camera::OnDisable() { RenderRegistry::Leave(&RenderRegistry::cameras, *this); }
// When OnDisable has already run this is a second Leave, which must therefore accept a camera that
// is no longer listed.
Camera::~Camera() { RenderRegistry::Leave(&RenderRegistry::cameras, *this); }

Camera* Camera::Main() {
    const World* w = World::Current();
    return w ? Main(*w) : nullptr;
}

Camera* Camera::Main(const World& world) {
    RenderRegistry* r = RenderRegistry::Find(world);
    if (!r) return nullptr;
    Camera* best = nullptr;
    // The lowest sequence wins, whatever order the list is in.
    for (Camera* c : r->cameras.Items())
        if (c->GetObject().CompareTag("MainCamera") && (!best || c->_sequence < best->_sequence)) best = c;
    return best;
}

void Camera::SetTargetSize(int widthPixels, int heightPixels) {
    // At least one pixel each way.
    _targetWidth = std::max(widthPixels, 1);
    _targetHeight = std::max(heightPixels, 1);
}

int Camera::PixelX() const { return static_cast<int>(std::lround(rect.x * static_cast<float>(_targetWidth))); }
int Camera::PixelY() const { return static_cast<int>(std::lround(rect.y * static_cast<float>(_targetHeight))); }
int Camera::PixelWidth() const {
    // A thin rectangle still gets one pixel, which keeps Aspect from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(_targetWidth))));
}
int Camera::PixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(rect.height * static_cast<float>(_targetHeight))));
}
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // For a unit quaternion the conjugate is the inverse, so this moves the camera to the origin
    // and then undoes its rotation.
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(glm::mat4(1.0f), -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    // The planes are kept positive and apart, since equal planes would divide by zero in the
    // projection.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), Aspect(), nearPlane, farPlane);
}

math::Vector3 Camera::WorldToViewportPoint(const math::Vector3& world) const {
    const glm::vec4 clip = ViewProjectionMatrix() * glm::vec4(world, 1.0f);
    // w is the distance along the forward axis; a point level with the camera would otherwise
    // divide by zero.
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, clip.w};
}

math::Vector3 Camera::WorldToScreenPoint(const math::Vector3& world) const {
    const math::Vector3 v = WorldToViewportPoint(world);
    return {static_cast<float>(PixelX()) + v.x * static_cast<float>(PixelWidth()),
            static_cast<float>(PixelY()) + v.y * static_cast<float>(PixelHeight()), v.z};
}

math::Vector3 Camera::ScreenToWorldPoint(const math::Vector3& screen) const {
    const float nx = (screen.x - static_cast<float>(PixelX())) / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ny = (screen.y - static_cast<float>(PixelY())) / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    // At 90 degrees tanHalf is 1, so the right edge (nx = 1) of a 1280×720 view at z = 10 lies
    // 17.8 units to the side.
    const math::Vector3 view(nx * screen.z * tanHalf * Aspect(), ny * screen.z * tanHalf, screen.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Ray Camera::ScreenPointToRay(const math::Vector2& screen) const {
    const math::Vector3 nearPoint = ScreenToWorldPoint({screen, nearClipPlane});
    // Any second depth on the same pixel gives the direction; one unit further keeps the
    // difference from being zero.
    const math::Vector3 farPoint = ScreenToWorldPoint({screen, nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine::render
