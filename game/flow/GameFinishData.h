#pragma once
#include <cstdint>

namespace game::flow {

// The result of the last finished level; all zero until the first finish of the process.
struct GameFinishData {
    std::int32_t stars = 0;
    std::int32_t coins = 0;
    std::int32_t killedEntity = 0;
    std::int32_t maxEntity = 0;
    float currentGameTime = 0.0f;
    float requiredGameTime = 0.0f;
};

}  // namespace game::flow
