#pragma once
// The finish screen's swinging multiplier scale. From its first frame the arrow swings between
// +90° (progress 0) and −90° (progress 1) about z, one second of scaled time per half swing,
// shaped by `animationCurve`. Stop halts it where it is and reads the sector under it.
//
// Angles: an object's angle on the scale is the angle between its world rotation and 90° about z,
// so the arrow at progress p reads 180p. Angles and sector ends are rounded to a tenth (halves to
// even); the first item of `bonusItems` whose [start, start + degree] holds the arrow's angle
// wins, and with none the factor is 0. The scale expects an unrotated canvas.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/AnimationCurve.h"
#include "engine/data/Fields.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/BonusScaleItem.h"

#include <string>
#include <vector>

namespace game::ui {

class BonusScale final : public engine::Component {
public:
    void OnStart() override;
    void SetArrowPosition(float progress);
    void Stop(float& factor);

    // The unsigned angle of a transform on the scale, in degrees (0 .. 180 over a swing).
    static float AngleOnScale(const engine::Transform& transform);
    // Where the authored sectors leave the swing from 0 to 180 degrees uncovered after rounding,
    // as "from a to b" texts; empty when every angle of the swing has a sector.
    std::vector<std::string> CoverageGaps() const;

    static void Describe(engine::data::Fields<BonusScale>& f);

private:
    engine::Routine Swing();

    engine::Ref<engine::ui::RectTransform> arrow;
    engine::data::AnimationCurve animationCurve;
    std::vector<engine::Ref<BonusScaleItem>> bonusItems;
};

}  // namespace game::ui
