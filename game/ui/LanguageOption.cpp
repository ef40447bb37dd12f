/*
 * Reads and writes the option through the store and checks each stored or requested code against
 * the localisation service. Apply selects what Language returns without storing it, so without a
 * stored choice the language keeps following the culture.
 */
#include "game/ui/LanguageOption.h"

#include "engine/core/Culture.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"

namespace game::ui {

std::string LanguageOption::Language() {
    engine::services::LocalizationService& strings = engine::services::Services::Localization();
    std::string stored = engine::store::Store::Current().GetString(kKey);
    if (!stored.empty() && strings.HasLanguage(stored)) return stored;
    return strings.LanguageOfCulture(engine::Culture::Current().Name());
}

bool LanguageOption::SetLanguage(std::string_view code) {
    engine::services::LocalizationService& strings = engine::services::Services::Localization();
    // Checked before storing, so that an unknown code does not replace a usable one.
    if (!strings.HasLanguage(code)) return false;
    engine::store::Store::Current().SetString(kKey, code);
    return strings.SelectLanguage(code);
}

void LanguageOption::Apply() { engine::services::Services::Localization().SelectLanguage(Language()); }

}  // namespace game::ui
