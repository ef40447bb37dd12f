/*
 * Keeps a moving object's recent positions in a fixed ring buffer, oldest at _first. Sample first
 * drops expired points, then may append the current position. Enabling joins the registry's trail
 * list, and disabling or destruction leaves it.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine::render {

// At least two slots, so the modulo by the buffer size never divides by zero.
TrailRenderer::TrailRenderer(std::size_t capacity) : _points(std::max<std::size_t>(capacity, 2)) {}

void TrailRenderer::OnEnable() { RenderRegistry::Join(&RenderRegistry::trails, *this, GetWorld()); }
void TrailRenderer::OnDisable() { RenderRegistry::Leave(&RenderRegistry::trails, *this); }
TrailRenderer::~TrailRenderer() { RenderRegistry::Leave(&RenderRegistry::trails, *this); }

void TrailRenderer::Clear() {
    _first = 0;
    _count = 0;
}

void TrailRenderer::Sample(float now) {
    _now = now;
    if (time <= 0.0f) {
        Clear();
        return;
    }
    // Points are stored in time order, so expiry can stop at the first young one.
    while (_count > 0 && now - PointAt(0).time > time) {
        _first = (_first + 1) % _points.size();
        --_count;
    }
    if (!emitting) return;
    const math::Vector3 head = GetTransform().Position();
    // Measured from the last recorded point, so slow movement adds up until it counts.
    if (_count > 0 && glm::distance(PointAt(_count - 1).position, head) < minVertexDistance) return;
    // When full, the oldest point gives up its slot to the new one.
    if (_count == _points.size()) {
        _first = (_first + 1) % _points.size();
        --_count;
    }
    _points[(_first + _count) % _points.size()] = {head, now};
    ++_count;
}

}  // namespace engine::render
