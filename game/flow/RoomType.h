#pragma once
#include "engine/data/EnumNames.h"

#include <cstdint>

namespace game::flow {

// The shape of a room of the level kit.
enum class RoomType : std::int32_t {
    None = 0,
    Start = 1,
    Small = 2,
    Long = 3,
    TShape = 4,
    Tiny = 5,
    End = 6,
    LShape = 7,
    SShape = 8,
    HShape = 9,
};
FOOTFALL_ENUM_NAMES(RoomType, None, Start, Small, Long, TShape, Tiny, End, LShape, SShape, HShape)

}  // namespace game::flow
