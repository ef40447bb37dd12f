/*
 * Maps two optional dates and one flag to store keys. ReadDate and WriteDate hold the conversion
 * both dates share: writing uses only the current culture, while reading falls back to the other
 * known ones.
 */
#include "game/core/AppManager.h"

#include "engine/store/Store.h"
#include "game/core/Utility.h"

namespace game::core {
namespace {

using engine::store::Store;

std::optional<engine::LocalDateTime> ReadDate(const char* key) {
    auto& store = Store::Current();
    if (!store.HasKey(key)) return std::nullopt;
    const std::string text = store.GetString(key);
    const engine::Culture& current = engine::Culture::Current();
    // The current culture is tried first because the same text can parse in several: 03/04 may
    // mean March or April depending on the day and month order.
    if (auto date = current.ParseDateTime(text)) return date;
    // Written before the player changed the language: the text is still that culture's form, and
    // counting it as absent would overwrite the first launch date.
    for (const engine::Culture* other : engine::Culture::All())
        if (other != &current)
            if (auto date = other->ParseDateTime(text)) return date;
    return std::nullopt;
}

// Passing no date keeps the key and stores empty text in it, so HasKey alone does not tell whether
// a date is set.
void WriteDate(const char* key, const std::optional<engine::LocalDateTime>& date) {
    Store::Current().SetString(key, date ? engine::Culture::Current().FormatDateTime(*date) : std::string());
}

}  // namespace

std::optional<engine::LocalDateTime> AppManager::FirstLaunchDate() { return ReadDate("FIRST_LAUNCH_DATE"); }
void AppManager::SetFirstLaunchDate(const std::optional<engine::LocalDateTime>& date) { WriteDate("FIRST_LAUNCH_DATE", date); }
std::optional<engine::LocalDateTime> AppManager::LastReviewRequestDate() { return ReadDate("LAST_REVIEW_REQUEST_DATE"); }
void AppManager::SetLastReviewRequestDate(const std::optional<engine::LocalDateTime>& date) {
    WriteDate("LAST_REVIEW_REQUEST_DATE", date);
}
// The flag is kept as an integer, with 0 as the value for a key that was never written.
bool AppManager::WithReview() { return ToBool(Store::Current().GetInt("WITH_REVIEW", 0)); }
void AppManager::SetWithReview(bool value) { Store::Current().SetInt("WITH_REVIEW", ToInt(value)); }

}  // namespace game::core
