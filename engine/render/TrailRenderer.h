#pragma once
// TrailRenderer: a ribbon behind a moving object (bullet streaks). Each frame the renderer
// records the object's position when it has moved minVertexDistance since the last point; points
// older than `time` seconds (scaled game time) fall off the tail. The ribbon faces the camera and
// narrows from startWidth at the head to endWidth at the end of the tail.
//
// Clear() drops the tail at once. A time of 0 keeps no points at all, so setting it to 0 for one
// frame and back (the bullets' reset) leaves no streak from where the object was before.
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::render {

class TrailRenderer final : public Renderer {
public:
    struct Point {
        math::Vector3 position;
        float time;
    };

    float time = 0.25f;
    float startWidth = 0.06f;
    float endWidth = 0.0f;
    math::Color startColor{1.0f, 0.95f, 0.7f, 1.0f};
    math::Color endColor{1.0f, 0.6f, 0.2f, 0.0f};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // capacity: most points kept; the oldest are dropped beyond it.
    explicit TrailRenderer(std::size_t capacity = 64);
    void OnEnable() override;
    void OnDisable() override;
    ~TrailRenderer() override;

    void Clear();
    // Ages the tail and records the head; the renderer calls it once per frame with the game clock.
    void Sample(float now);

    std::size_t PointCount() const { return _count; }
    // Oldest first.
    const Point& PointAt(std::size_t i) const { return _points[(_first + i) % _points.size()]; }
    float LastSampleTime() const { return _now; }

    static void Describe(data::Fields<TrailRenderer>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
    std::vector<Point> _points;  // ring buffer
    std::size_t _first = 0;
    std::size_t _count = 0;
    float _now = 0.0f;
};

}  // namespace engine::render
