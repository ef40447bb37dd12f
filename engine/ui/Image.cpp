/*
 * Turns an image into textured geometry on a draw list. Populate picks the sprite and the drawn
 * rectangle, bundles them with the screen matrix and packed colour in an Emitter, then branches on
 * the image type: one quad, up to nine quads, or a quad or fan cut at the fill amount. Shapes are
 * worked out as fractions of the rectangle, (0, 0) at its min corner and (1, 1) at its max.
 * Emitter turns each fraction into a screen point, which keeps the shape code free of scale and
 * rotation.
 */
#include "engine/ui/Image.h"

#include "engine/ui/DrawList.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiResources.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

constexpr float kPi = 3.14159265358979f;

// Holds the list and the sprite by reference, so it must not outlive the Populate call that builds
// it.
struct Emitter {
    DrawList& list;
    glm::mat3 m;
    Rect r;  // the drawn rectangle, local units
    const Sprite& sprite;
    std::uint32_t color;

    glm::vec2 Screen(glm::vec2 f) const { return glm::vec2(m * glm::vec3(r.min + r.Size() * f, 1.0f)); }
    // A quad between two fraction corners of the rectangle, sampling the sprite between two
    // fraction corners of the sprite.
    void Quad(glm::vec2 f0, glm::vec2 f1, glm::vec2 s0, glm::vec2 s1) const {
        // Positions and texture coordinates must list the corners in the same order: bottom left,
        // top left, top right, bottom right.
        const glm::vec2 p[4] = {Screen(f0), Screen({f0.x, f1.y}), Screen(f1), Screen({f1.x, f0.y})};
        const glm::vec2 uv[4] = {sprite.UvAt(s0), sprite.UvAt({s0.x, s1.y}), sprite.UvAt(s1),
                                 sprite.UvAt({s1.x, s0.y})};
        list.AddQuad(sprite.texture, p, uv, color);
    }
    // Using the same fractions for both crops the sprite where the quad is cut, instead of
    // squeezing the whole sprite into it.
    void Quad(glm::vec2 f0, glm::vec2 f1) const { Quad(f0, f1, f0, f1); }
};

// The point where a ray from the centre at angle a leaves the unit square, as fractions.
glm::vec2 EdgePoint(float a) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    // Dividing by the larger component pushes the circle point out to the square: at 45 degrees d
    // is about (0.707, 0.707) and k 0.707, giving (1, 1). k never drops below about 0.707, so the
    // division is sound.
    const float k = std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + 0.5f * d / k;
}

// Builds a fan of the centre, the start point, each corner passed and the end point. Angles are
// measured in fraction space, so the corners stay at 45 degrees whatever the rectangle's
// proportions. Populate handles empty and full amounts itself, leaving only partial sweeps for
// this function.
void Radial(const Emitter& e, float amount, int origin, bool clockwise) {
    const float start = (-0.5f + 0.5f * static_cast<float>(origin & 3)) * kPi;  // bottom, right, top, left
    const float sweep = amount * 2.0f * kPi * (clockwise ? -1.0f : 1.0f);
    // The longest fan has seven points: centre, start, four corners and end. The n < 7 limit in
    // the loops keeps a slot free for the end point.
    glm::vec2 f[8];
    int n = 0;
    f[n++] = glm::vec2(0.5f);
    f[n++] = EdgePoint(start);
    // Corners sit at odd multiples of 45 degrees; add those the sweep passes.
    const float quarter = 0.5f * kPi;
    // The start angle counted in quarter turns from the 45 degree corner. From the bottom it is
    // (-90 - 45) / 90 = -1.5, so the first corner is k = -2 (-135 degrees, bottom left) clockwise
    // and k = -1 (-45 degrees, bottom right) the other way.
    const float rel0 = (start - 0.25f * kPi) / quarter;
    if (clockwise) {
        for (float k = std::ceil(rel0 - 1e-4f) - 1.0f; n < 7; k -= 1.0f) {
            const float a = 0.25f * kPi + k * quarter;
            // The tolerance leaves out a corner that coincides with the end of the sweep, since
            // the end point is added after the loop.
            if (a <= start + sweep + 1e-5f) break;
            f[n++] = EdgePoint(a);
        }
    } else {
        for (float k = std::floor(rel0 + 1e-4f) + 1.0f; n < 7; k += 1.0f) {
            const float a = 0.25f * kPi + k * quarter;
            if (a >= start + sweep - 1e-5f) break;
            f[n++] = EdgePoint(a);
        }
    }
    f[n++] = EdgePoint(start + sweep);
    glm::vec2 p[8], uv[8];
    for (int i = 0; i < n; ++i) {
        p[i] = e.Screen(f[i]);
        uv[i] = e.sprite.UvAt(f[i]);
    }
    e.list.AddFan(e.sprite.texture, p, uv, n, e.color);
}

// Cuts the rectangle into a 3 by 3 grid: corners keep the border size, edges stretch along one
// axis and the middle along both.
void Sliced(const Emitter& e) {
    const glm::vec2 size = e.r.Size();
    const glm::vec4& b = e.sprite.border;  // left, bottom, right, top
    glm::vec2 lo(b.x, b.y), hi(b.z, b.w);
    // Borders shrink together when the rectangle is smaller than they are.
    for (int axis = 0; axis < 2; ++axis) {
        const float total = lo[axis] + hi[axis];
        if (total > size[axis] && total > 0.0f) {
            // Borders of 20 and 20 on a width of 30 give k = 0.75, so both become 15 and the
            // middle column vanishes.
            const float k = size[axis] / total;
            lo[axis] *= k;
            hi[axis] *= k;
        }
    }
    const float fx[4] = {0.0f, size.x > 0 ? lo.x / size.x : 0.0f, size.x > 0 ? 1.0f - hi.x / size.x : 1.0f, 1.0f};
    const float fy[4] = {0.0f, size.y > 0 ? lo.y / size.y : 0.0f, size.y > 0 ? 1.0f - hi.y / size.y : 1.0f, 1.0f};
    const glm::vec2 ss = e.sprite.size;
    // The sprite is cut at its full border, not the shrunken one, so a squeezed corner still shows
    // its whole artwork.
    const float sx[4] = {0.0f, b.x / ss.x, 1.0f - b.z / ss.x, 1.0f};
    const float sy[4] = {0.0f, b.y / ss.y, 1.0f - b.w / ss.y, 1.0f};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Skips cells without extent, such as the column of a zero border or a middle that the
            // borders have used up.
            if (fx[x + 1] <= fx[x] || fy[y + 1] <= fy[y]) continue;
            e.Quad({fx[x], fy[y]}, {fx[x + 1], fy[y + 1]}, {sx[x], sy[y]}, {sx[x + 1], sy[y + 1]});
        }
}

}  // namespace

bool Image::SetSprite(std::string_view name) {
    _sprite = UiResources::Get().FindSprite(name);
    return _sprite != nullptr;
}

// Clamping alone would let NaN through; any non-finite amount, positive infinity included, becomes
// 0.
void Image::SetFillAmount(float amount) { _fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f; }

void Image::OnCreate() {
    Graphic::OnCreate();
    SetFillAmount(_fillAmount);  // a loaded amount is clamped like a set one
}

void Image::Populate(DrawList& list, const RectTransform::Resolved& placement) {
    const glm::vec4 color = DrawColor();
    if (color.a <= 0.0f) return;
    const Sprite& sprite = _sprite ? *_sprite : UiResources::Get().White();
    Rect r = placement.localRect;
    if (_preserveAspect && _type != ImageType::Sliced && sprite.size.x > 0 && sprite.size.y > 0 && r.Width() > 0 &&
        r.Height() > 0) {
        // A 2:1 sprite in a 100 by 100 rectangle has aspect 2 against 1, so the width stays 100
        // and the height becomes 50.
        const float aspect = sprite.size.x / sprite.size.y;
        glm::vec2 size = r.Size();
        if (size.x / size.y > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        const glm::vec2 c = r.Center();
        r = {c - size * 0.5f, c + size * 0.5f};
    }
    const Emitter e{list, ScreenMatrix(placement), r, sprite, DrawList::PackColor(color)};
    switch (_type) {
        case ImageType::Simple:
            e.Quad({0.0f, 0.0f}, {1.0f, 1.0f});
            break;
        case ImageType::Sliced:
            Sliced(e);
            break;
        case ImageType::Filled: {
            const float f = _fillAmount;
            if (f <= 0.0f) break;
            if (_fillMethod == FillMethod::Horizontal) {
                // Any origin other than 1 fills from the left, so a value of 2 or 3 meant for a
                // radial fill acts like 0 here.
                if (_fillOrigin == 1)
                    e.Quad({1.0f - f, 0.0f}, {1.0f, 1.0f});
                else
                    e.Quad({0.0f, 0.0f}, {f, 1.0f});
            } else if (_fillMethod == FillMethod::Vertical) {
                if (_fillOrigin == 1)
                    e.Quad({0.0f, 1.0f - f}, {1.0f, 1.0f});
                else
                    e.Quad({0.0f, 0.0f}, {1.0f, f});
            } else if (f >= 1.0f) {
                // A full circle is the whole rectangle, so a single quad replaces the fan.
                e.Quad({0.0f, 0.0f}, {1.0f, 1.0f});
            } else {
                Radial(e, f, _fillOrigin, _fillClockwise);
            }
            break;
        }
    }
}

}  // namespace engine::ui
