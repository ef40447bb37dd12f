/*
 * Draws a fixed set of shapes into an atlas and records where each one landed. Every shape is a
 * signed distance function, built from the helpers for circles, boxes, polygons and a heart. The
 * constructor walks a table of shapes: it allocates a place, has Rasterise turn distances into
 * pixels, then stores a Sprite with its texture coordinates. After that the list is only read, so
 * pointers from Find stay good while the SpriteAtlas keeps its list.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/ui/AtlasTexture.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace engine::ui {
namespace {

// A shape answers, for a point in pixels (y up, origin at the image centre), its signed distance
// in pixels (negative inside) and the grey level of its paint there.
struct ShapeSample {
    float distance;
    float grey = 1.0f;
};
using Shape = std::function<ShapeSample(glm::vec2 p)>;

float Circle(glm::vec2 p, float r) { return glm::length(p) - r; }

// half is the full half extent, rounding included: the box is shrunk by radius and the distance
// grown back. With half 31 and radius 16, the point (31, 0) gives q = (16, -15) and a distance of
// 16 + 0 - 16 = 0, on the edge.
float Box(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Exact signed distance to a closed polygon.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // d holds the smallest squared distance so far, so one square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        // The clamp keeps the nearest point on the segment between the two vertices. Neighbouring
        // vertices must differ, as the squared edge length is the divisor.
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge that a horizontal ray from p crosses flips the sign, so an odd count means
        // inside. One end is tested with >= and the other with <, so a vertex shared by two edges
        // isn't counted twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Heart with its tip at the origin and its lobes up to y ≈ 1.1 (unit size).
float Heart(glm::vec2 p) {
    p.x = std::abs(p.x);
    auto dot2 = [](glm::vec2 v) { return glm::dot(v, v); };
    // Beyond the line x + y = 1 the outline is a lobe, a circle around (0.25, 0.75) with radius
    // about 0.354.
    if (p.y + p.x > 1.0f) return std::sqrt(dot2(p - glm::vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    // Elsewhere the nearest point is either the notch at (0, 1) or the foot of p on the diagonal x
    // = y, held at the tip. Inside is where x < y.
    return std::sqrt(std::min(dot2(p - glm::vec2(0.0f, 1.0f)), dot2(p - 0.5f * std::max(p.x + p.y, 0.0f)))) *
           (p.x - p.y < 0.0f ? -1.0f : 1.0f);
}

void Rasterise(AtlasTexture& atlas, glm::ivec2 at, int w, int h, const Shape& shape) {
    const glm::vec2 centre(w * 0.5f, h * 0.5f);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = atlas.Row(at.y + y) + static_cast<std::size_t>(at.x) * 4;
        for (int x = 0; x < w; ++x) {
            // Row 0 is the top of the image; shapes are described y up.
            const glm::vec2 p(x + 0.5f - centre.x, centre.y - (y + 0.5f));
            const ShapeSample s = shape(p);
            // The edge fades over one pixel: distance 0 gives half coverage, -0.5 or less gives
            // full, and -0.25 gives 0.75, stored as 191.
            const float coverage = std::clamp(0.5f - s.distance, 0.0f, 1.0f);
            const auto grey = static_cast<std::uint8_t>(std::lround(std::clamp(s.grey, 0.0f, 1.0f) * 255.0f));
            // The grey isn't multiplied by coverage, so filtering across an edge doesn't mix in
            // black from clear pixels.
            row[x * 4 + 0] = grey;
            row[x * 4 + 1] = grey;
            row[x * 4 + 2] = grey;
            row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    atlas.Touch(at.y, at.y + h);
}

std::vector<glm::vec2> StarPoints(float outer, float inner) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices 36 degrees apart, starting straight up, alternate between the outer and
        // inner radius.
        const float a = 1.5707963f + static_cast<float>(i) * 3.14159265f / 5.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        v.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return v;
}

}  // namespace

SpriteAtlas::SpriteAtlas(AtlasTexture& atlas) {
    const float kShape = 128.0f;
    const float u = kShape;  // unit shapes are drawn at this many pixels per unit
    struct Entry {
        const char* name;
        int w, h;
        glm::vec4 border;
        Shape shape;
    };
    const std::vector<glm::vec2> star = StarPoints(0.48f * u, 0.2f * u);
    std::vector<glm::vec2> arrow = {{-0.45f, -0.12f}, {0.05f, -0.12f}, {0.05f, -0.32f}, {0.46f, 0.0f},
                                    {0.05f, 0.32f},   {0.05f, 0.12f},  {-0.45f, 0.12f}};
    for (glm::vec2& p : arrow) p *= u;
    // Distances must be in pixels for the one-pixel fade to hold. The rounded rectangle's half
    // size of 31 leaves a 1 px margin in its 64 px image, and that margin plus the 16 px radius
    // gives the border of 17.
    const std::vector<Entry> entries = {
        {"white", 8, 8, glm::vec4(0.0f), [](glm::vec2) { return ShapeSample{-8.0f}; }},
        {"rounded_rect", 64, 64, glm::vec4(17.0f),
         [](glm::vec2 p) { return ShapeSample{Box(p, glm::vec2(31.0f), 16.0f)}; }},
        {"circle", 128, 128, glm::vec4(0.0f), [u](glm::vec2 p) { return ShapeSample{Circle(p, 0.48f * u)}; }},
        {"ring", 128, 128, glm::vec4(0.0f),
         [u](glm::vec2 p) { return ShapeSample{std::abs(glm::length(p) - 0.42f * u) - 0.06f * u}; }},
        {"star", 128, 128, glm::vec4(0.0f), [star](glm::vec2 p) { return ShapeSample{Polygon(p, star)}; }},
        // An empty slot beside full stars (the health row).
        {"star_outline", 128, 128, glm::vec4(0.0f),
         [star, u](glm::vec2 p) { return ShapeSample{std::abs(Polygon(p, star)) - 0.035f * u}; }},
        {"arrow", 128, 128, glm::vec4(0.0f), [arrow](glm::vec2 p) { return ShapeSample{Polygon(p, arrow)}; }},
        {"heart", 128, 128, glm::vec4(0.0f),
         [](glm::vec2 p) {
             // 1.21 units wide and 1.1 tall; fit into 120 px and centre vertically.
             const float s = 98.0f;
             // The shift of 0.552 is half the heart's height of about 1.104, which brings its
             // middle to the image centre. The result is multiplied by s to return to pixels.
             const glm::vec2 q(p.x / s, (p.y + 0.552f * s) / s);
             return ShapeSample{Heart(q) * s};
         }},
        {"coin", 128, 128, glm::vec4(0.0f),
         [u](glm::vec2 p) {
             const float r = glm::length(p);
             // The rim is a band from 0.335 to 0.405 of u with the same soft edge; inside it the
             // grey drops to 0.7.
             const float rim = std::clamp(0.5f - (std::abs(r - 0.37f * u) - 0.035f * u), 0.0f, 1.0f);
             return ShapeSample{r - 0.48f * u, 1.0f - 0.3f * rim};
         }},
        {"lock", 128, 128, glm::vec4(0.0f),
         [u](glm::vec2 p) {
             const glm::vec2 q = p / u;
             const float body = Box(q - glm::vec2(0.0f, -0.2f), glm::vec2(0.36f, 0.26f), 0.06f);
             const glm::vec2 c(0.0f, 0.1f);
             // The shackle is a half ring above c and two straight legs below it. The legs stop at
             // y = -0.2, well within the body, whose top is at 0.06, so no gap shows.
             const float shackle = q.y >= c.y ? std::abs(glm::length(q - c) - 0.2f) - 0.055f
                                              : std::max(std::abs(std::abs(q.x) - 0.2f) - 0.055f, -0.2f - q.y);
             const float keyhole = std::min(Circle(q - glm::vec2(0.0f, -0.15f), 0.065f),
                                            Box(q - glm::vec2(0.0f, -0.26f), glm::vec2(0.028f, 0.09f), 0.0f));
             // min joins body and shackle, and max with the negated keyhole cuts the hole out.
             return ShapeSample{std::max(std::min(body, shackle), -keyhole) * u};
         }},
    };
    for (const Entry& e : entries) {
        const auto at = atlas.Allocate(e.w, e.h);
        if (!at) throw std::runtime_error("UI atlas: no room for the generated sprite '" + std::string(e.name) + "'");
        Rasterise(atlas, *at, e.w, e.h, e.shape);
        Sprite s;
        s.name = e.name;
        const float n = static_cast<float>(atlas.Size());
        if (std::string_view(e.name) == "white") {
            // Sample the middle only, so filtering never reaches the transparent gap.
            s.uv0 = (glm::vec2(*at) + glm::vec2(2.0f)) / n;
            s.uv1 = (glm::vec2(*at) + glm::vec2(6.0f)) / n;
        } else {
            s.uv0 = glm::vec2(*at) / n;
            s.uv1 = (glm::vec2(*at) + glm::vec2(static_cast<float>(e.w), static_cast<float>(e.h))) / n;
        }
        s.size = glm::vec2(static_cast<float>(e.w), static_cast<float>(e.h));
        s.border = e.border;
        // The sprite only points at the atlas, which must therefore outlive it.
        s.texture = &atlas;
        _sprites.push_back(std::move(s));
    }
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    for (const Sprite& s : _sprites)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace engine::ui
