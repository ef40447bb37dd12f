/*
 * Maps a culture name to a supported language code, trying the exact culture, then its language
 * part, then the fallback.
 */
#include "engine/services/LocalizationService.h"

namespace engine::services {

std::string LocalizationService::LanguageOfCulture(std::string_view culture) const {
    for (const LanguageInfo& l : Languages())
        if (l.culture == culture) return l.code;
    // For "pt-BR" this is "pt"; without a hyphen it is the whole name.
    const std::string_view prefix = culture.substr(0, culture.find('-'));
    for (const LanguageInfo& l : Languages())
        if (l.code == prefix) return l.code;
    return FallbackLanguage();
}

}  // namespace engine::services
