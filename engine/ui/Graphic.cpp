/*
 * Finds or adds the RectTransform a graphic draws in, and maps screen points back into that
 * rectangle for hit tests.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"

#include <glm/matrix.hpp>

#include <cmath>

namespace engine::ui {

RectTransform& Graphic::GetRectTransform() {
    if (RectTransform* r = _rect.Get()) return *r;
    RectTransform* r = GetObject().GetComponent<RectTransform>();
    if (!r) r = GetObject().AddComponent<RectTransform>();
    _rect = r;
    return *r;
}

void Graphic::OnCreate() { GetRectTransform(); }

glm::mat3 Graphic::ScreenMatrix(const RectTransform::Resolved& p) {
    glm::mat3 m = p.canvasMatrix;
    m[0] *= p.scaleFactor;
    m[1] *= p.scaleFactor;
    // The translation is in canvas units and scales with the axes: at factor 2, (100, 50) becomes
    // (200, 100).
    m[2] = glm::vec3(glm::vec2(m[2]) * p.scaleFactor, 1.0f);
    return m;
}

bool Graphic::HitTest(glm::vec2 screenPoint, const RectTransform::Resolved& placement) const {
    const glm::mat3 m = ScreenMatrix(placement);
    const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // A rectangle scaled to zero has no inverse matrix, so it cannot be hit.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const glm::vec2 local(glm::inverse(m) * glm::vec3(screenPoint, 1.0f));
    return placement.localRect.Contains(local);
}

}  // namespace engine::ui
