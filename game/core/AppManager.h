#pragma once
// Launch and review bookkeeping of the application, read from and written to the store at every
// access. Dates are stored as text in the current culture's general pattern; text that does not
// parse (empty, another culture's, garbage) reads as no date.
#include "engine/core/Culture.h"

#include <optional>

namespace game::core {

class AppManager {
public:
    static std::optional<engine::LocalDateTime> FirstLaunchDate();
    static void SetFirstLaunchDate(const std::optional<engine::LocalDateTime>& date);
    static std::optional<engine::LocalDateTime> LastReviewRequestDate();
    static void SetLastReviewRequestDate(const std::optional<engine::LocalDateTime>& date);
    static bool WithReview();
    static void SetWithReview(bool value);
};

}  // namespace game::core
