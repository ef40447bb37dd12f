/*
 * Turns a leg's measurements and switches into one skinned mesh plus the joint offsets needed to
 * pose it. The leg hangs down negative y from the hip at the origin, with bone 0 for the thigh, 1
 * for the shin and 2 for the foot. Build sets a height-based skin rule on one shared MeshBuilder,
 * and the cloth and shoe are added under it. Rigid parts come last, because they swap in their own
 * rule and transform.
 */
#include "engine/render/LegMesh.h"

#include "engine/math/Scalar.h"
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace engine::render {
namespace {

// Linear hand-over from bone a to bone b across [centre − half, centre + half] (going down).
BoneWeight BoneBlend(int a, int b, float y, float centre, float half) {
    // With centre -0.45 and half 0.06, t is 0 at y = -0.39, 0.5 at the centre and 1 at -0.51. The
    // clamp keeps both weights in 0..1 with a sum of 1; half must be above zero because it
    // divides.
    const float t = math::Clamp01((centre + half - y) / (2.0f * half));
    BoneWeight w;
    w.bone = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), 0, 0};
    w.weight = {1.0f - t, t, 0.0f, 0.0f};
    return w;
}

// The trainer: upper, toe cap, a coloured stripe on each side, the heel tab, laces and the sole.
std::vector<Primitive> TrainerParts(const LegShape& s, float ankle) {
    const float heel = -0.07f;
    const float shoeTop = ankle + 0.02f;
    const float soleTop = shoeTop - s.footHeight;
    std::vector<Primitive> parts;
    Primitive upper;
    upper.size = {s.footWidth, s.footHeight, s.footLength * 0.75f};
    upper.position = {0.0f, shoeTop - s.footHeight * 0.5f, heel + upper.size.z * 0.5f};
    upper.color = s.shoe;
    parts.push_back(upper);
    // The copy keeps the upper's colour. The upper covers the first 75% of the foot length and the
    // toe starts at 70%, so the two overlap and leave no gap.
    Primitive toe = upper;
    toe.size = {s.footWidth * 0.96f, s.footHeight * 0.62f, s.footLength * 0.3f};
    toe.position = {0.0f, soleTop + toe.size.y * 0.5f, heel + s.footLength - toe.size.z * 0.5f};
    parts.push_back(toe);
    for (float side : {-1.0f, 1.0f}) {
        Primitive stripe;
        stripe.size = {0.006f, s.footHeight * 0.35f, s.footLength * 0.45f};
        // Half the stripe's 0.006 thickness is added so that its inner face lies on the side of
        // the upper.
        stripe.position = {side * (s.footWidth * 0.5f + 0.003f), soleTop + s.footHeight * 0.45f, heel + 0.1f};
        stripe.rotation = glm::angleAxis(glm::radians(-12.0f), glm::vec3(1, 0, 0));
        stripe.color = s.accent;
        parts.push_back(stripe);
    }
    Primitive tab;
    tab.size = {s.footWidth * 0.5f, s.footHeight * 0.55f, 0.02f};
    tab.position = {0.0f, shoeTop - s.footHeight * 0.3f, heel - 0.008f};
    tab.color = s.accent;
    parts.push_back(tab);
    for (int i = 0; i < 3; ++i) {
        Primitive lace;
        lace.size = {s.footWidth * 0.7f, 0.012f, 0.018f};
        lace.position = {0.0f, shoeTop + 0.004f - 0.012f * static_cast<float>(i),
                         heel + s.footLength * 0.42f + 0.04f * static_cast<float>(i)};
        lace.rotation = glm::angleAxis(glm::radians(-14.0f), glm::vec3(1, 0, 0));
        lace.color = s.sole;
        parts.push_back(lace);
    }
    Primitive sole;
    sole.size = {s.footWidth * 1.08f, 0.028f, s.footLength + 0.02f};
    // Spans soleTop - 0.026 to soleTop + 0.002, overlapping the upper slightly, and sticks out
    // 0.01 at both heel and toe.
    sole.position = {0.0f, soleTop - 0.012f, heel + s.footLength * 0.5f};
    sole.color = s.sole;
    parts.push_back(sole);
    return parts;
}

// The trouser leg from the hip down to the hem and the sock (or skin) from there to the ankle,
// each a lathe whose rings sit close round the joints so that bends stay smooth.
void AddCloth(MeshBuilder& b, const LegShape& s, float knee, float ankle) {
    const float hem = std::min(ankle + s.hem, 0.0f);
    // Heights are negative, so y / knee runs from 0 at the hip to 1 at the knee. Being unclamped,
    // the lower half carries the taper on to the sock's end, 0.01 below the ankle.
    const auto radiusAt = [&](float y) {
        if (y >= knee) return math::LerpUnclamped(s.hipRadius, s.kneeRadius, y / knee);
        return math::LerpUnclamped(s.kneeRadius, s.ankleRadius, (y - knee) / (ankle - knee));
    };
    // Strict comparisons drop heights at or beyond the ends. With knee -0.45, ankle -0.87 and hem
    // -0.8, the trousers lose the ankle ring at -0.83. Sorting is needed because the extra heights
    // arrive out of order.
    const auto rings = [&](float top, float bottom, std::initializer_list<float> extra) {
        std::vector<float> ys{top};
        for (float y : extra)
            if (y < top && y > bottom) ys.push_back(y);
        for (float y : {knee + 0.08f, knee + 0.03f, knee - 0.03f, knee - 0.08f, ankle + 0.04f})
            if (y < top && y > bottom) ys.push_back(y);
        ys.push_back(bottom);
        std::sort(ys.begin(), ys.end(), std::greater<float>());
        return ys;
    };
    if (s.drawTrousers) {
        b.SetColor(s.trousers);
        std::vector<math::Vector2> trouser{{0.0f, 0.0f}};
        // The exact comparison works because rings returns the hem value unchanged; that ring is
        // widened by 8%, leaving the sock narrower inside it.
        for (float y : rings(0.0f, hem, {knee * 0.5f, (knee + hem) * 0.5f}))
            trouser.push_back(math::Vector2(radiusAt(y) * (y == hem ? 1.08f : 1.0f), y));
        trouser.push_back({0.0f, hem});
        b.AddLathe(trouser, s.segments, math::Vector3(0.0f, (knee + ankle) * 0.5f, 0.0f));
    }
    if (s.drawSock) {
        const float top = s.drawTrousers ? hem : 0.0f;
        b.SetColor(s.sock);
        std::vector<math::Vector2> sock{{0.0f, top}};
        for (float y : rings(top, ankle - 0.01f, {})) sock.push_back(math::Vector2(radiusAt(y), y));
        sock.push_back({0.0f, ankle - 0.01f});
        b.AddLathe(sock, s.segments, math::Vector3(0.0f, (top + ankle) * 0.5f, 0.0f));
    }
}

// Solids that follow one bone whole, placed from that bone's joint.
void AddBoneParts(MeshBuilder& b, const LegShape& s, float knee, float ankle) {
    // Runs on across all three lists, so a part's number does not restart at each bone.
    std::size_t index = 0;
    const std::array<const std::vector<Primitive>*, 3> boneParts{&s.thighParts, &s.shinParts, &s.footParts};
    const std::array<float, 3> jointY{0.0f, knee, ankle};
    for (int bone = 0; bone < 3; ++bone) {
        // Captures the bone by value, so the rule does not depend on the loop variable.
        b.SetSkinRule([bone](const math::Vector3&) {
            BoneWeight w;
            w.bone = {static_cast<std::uint8_t>(bone), 0, 0, 0};
            return w;
        });
        b.SetTransform(glm::translate(glm::mat4(1.0f), math::Vector3(0.0f, jointY[static_cast<std::size_t>(bone)], 0.0f)));
        for (const Primitive& p : *boneParts[static_cast<std::size_t>(bone)]) {
            MeshBuilder::CheckPart(p, index++);
            b.AddPrimitive(p);
        }
    }
}

}  // namespace

LegRig LegMesh::Build(const LegShape& s) {
    const float knee = -s.thighLength;
    const float ankle = knee - s.shinLength;
    const float blend = 0.06f;

    MeshBuilder b;
    // Splits at mid-shin, where both branches should give the shin full weight. With a shin of
    // 0.42 the split is 0.21 from either joint, well outside the blends of 0.06 and 0.036.
    b.SetSkinRule([=](const math::Vector3& p) {
        if (p.y > (knee + ankle) * 0.5f) return BoneBlend(0, 1, p.y, knee, blend);
        return BoneBlend(1, 2, p.y, ankle, blend * 0.6f);
    });
    AddCloth(b, s, knee, ankle);
    if (s.drawShoe)
        for (const Primitive& p : TrainerParts(s, ankle)) b.AddPrimitive(p);
    AddBoneParts(b, s, knee, ankle);
    if (b.VertexCount() == 0) throw std::invalid_argument("a leg needs something to draw: a trouser leg, a sock, a shoe or parts");

    LegRig rig;
    rig.mesh = b.Build("SkinnedLeg");
    // Offsets are relative to the parent joint, while the bind poses undo heights measured from
    // the hip. Thigh 0.45 and shin 0.42 give offsets -0.45 and -0.42, but bind shifts of 0.45 and
    // 0.87. Both lists must keep the bone order used by the skin rules.
    rig.boneLocalPositions = {math::Vector3(0.0f), math::Vector3(0.0f, knee, 0.0f),
                              math::Vector3(0.0f, ankle - knee, 0.0f)};
    rig.mesh->SetBindPoses({glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), math::Vector3(0.0f, -knee, 0.0f)),
                            glm::translate(glm::mat4(1.0f), math::Vector3(0.0f, -ankle, 0.0f))});
    return rig;
}

}  // namespace engine::render
