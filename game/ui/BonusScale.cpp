/*
 * Swings an arrow across a half circle until Stop halts it and looks up the sector beneath. Swing
 * drives SetArrowPosition, and Stop turns the arrow's rotation into an angle through AngleOnScale.
 * CoverageGaps builds sector ends by the same steps as Stop, so a change to the rounding or the
 * end test in one must be made in the other.
 */
#include "game/ui/BonusScale.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "game/core/Utility.h"
#include "game/core/AnimationHelper.h"

#include <algorithm>
#include <utility>

namespace game::ui {
namespace {

// Rounding before comparing lets sectors that meet at 45 degrees still meet when rotation math
// yields 44.98 or 45.02.
float Tenth(float value) { return core::AroundDecimal(value, 1); }

}  // namespace

void BonusScale::OnStart() {
    if (engine::ui::RectTransform* a = arrow.Get()) a->GetTransform().SetLocalRotation(engine::math::Euler(0.0f, 0.0f, 90.0f));
    StartRoutine(Swing());
}

// The loop has no exit of its own; StopAllRoutines in Stop ends it.
engine::Routine BonusScale::Swing() {
    for (;;) {
        co_await core::AnimationHelper::AnimateWithCurve(1.0f, [this](float p) { SetArrowPosition(p); }, animationCurve);
        // The way back reuses the curve with progress mirrored: a curve value of 0.25 gives
        // progress 0.75, which is -45 degrees.
        co_await core::AnimationHelper::AnimateWithCurve(1.0f, [this](float p) { SetArrowPosition(1.0f - p); }, animationCurve);
    }
}

void BonusScale::SetArrowPosition(float progress) {
    if (engine::ui::RectTransform* a = arrow.Get())
        a->GetTransform().SetLocalRotation(engine::math::Euler(0.0f, 0.0f, 90.0f - 180.0f * progress));
}

// The result has no sign, so rotations of 80 and 100 degrees both read 10.
float BonusScale::AngleOnScale(const engine::Transform& transform) {
    return engine::math::Angle(transform.Rotation(), engine::math::Euler(0.0f, 0.0f, 90.0f));
}

void BonusScale::Stop(float& factor) {
    StopAllRoutines();
    // Set before the early return, so the caller gets 0 when the arrow is gone or no sector
    // matches.
    factor = 0.0f;
    engine::ui::RectTransform* a = arrow.Get();
    if (!a) return;
    const float angle = Tenth(AngleOnScale(a->GetTransform()));
    for (const engine::Ref<BonusScaleItem>& ref : bonusItems) {
        const BonusScaleItem* item = ref.Get();
        if (!item) continue;
        const float s = Tenth(AngleOnScale(item->GetTransform()));
        // Rounded again because the float sum can fall just off a tenth. With sectors 45 to 75 and
        // 75 to 100, an arrow at 75 goes to whichever is listed first.
        const float e = Tenth(s + item->degree);
        if (s <= angle && angle <= e) {
            factor = item->factor;
            engine::Log().info("RESULT: {} - {}", item->GetObject().Name(), engine::FormatFloat(factor));
            return;
        }
    }
}

std::vector<std::string> BonusScale::CoverageGaps() const {
    // The arrow's rounded angle takes every tenth from 0 to 180; walk them in whole tenths.
    std::vector<std::pair<int, int>> sectors;  // in tenths, both ends included
    for (const engine::Ref<BonusScaleItem>& ref : bonusItems) {
        const BonusScaleItem* item = ref.Get();
        if (!item) continue;
        const float s = Tenth(AngleOnScale(item->GetTransform()));
        const float e = Tenth(s + item->degree);
        // Round rather than a bare cast, since a tenth times ten may land just below the whole
        // number and lose a step.
        sectors.emplace_back(static_cast<int>(engine::math::Round(s * 10.0f)), static_cast<int>(engine::math::Round(e * 10.0f)));
    }
    std::vector<std::string> gaps;
    int gapStart = -1;
    for (int t = 0; t <= 1800; ++t) {
        const bool covered = std::any_of(sectors.begin(), sectors.end(), [t](auto r) { return r.first <= t && t <= r.second; });
        if (!covered && gapStart < 0) gapStart = t;
        // The last step also closes a gap still open at 180. Sectors 0 to 45 and 45.2 to 180 open
        // a gap at t = 451 and close it at 452, giving "from 45.1 to 45.1 degrees".
        if ((covered || t == 1800) && gapStart >= 0) {
            const int end = covered ? t - 1 : t;
            gaps.push_back("from " + engine::Culture::EnUS().FormatFloat(static_cast<float>(gapStart) / 10.0f) + " to " +
                           engine::Culture::EnUS().FormatFloat(static_cast<float>(end) / 10.0f) + " degrees");
            gapStart = -1;
        }
    }
    return gaps;
}

void BonusScale::Describe(engine::data::Fields<BonusScale>& f) {
    f("arrow", &BonusScale::arrow)("animationCurve", &BonusScale::animationCurve)("bonusItems", &BonusScale::bonusItems);
}

}  // namespace game::ui
