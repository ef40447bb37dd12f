#pragma once
// Where content sits inside a rectangle: text inside its label, children inside a layout group.
#include "engine/data/EnumNames.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
FOOTFALL_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                    LowerCenter, LowerRight)

// 0 left / 0.5 centre / 1 right.
inline float HorizontalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 bottom / 0.5 middle / 1 top.
inline float VerticalFactor(TextAnchor a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine::ui
