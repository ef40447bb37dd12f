#pragma once
// Localisation: string tables per language, one language selected at a time.
//   GetString(table, entry)   the entry in the selected language; when that language lacks it
//                             (or has it empty), the fallback language's; empty when neither has it
//   SelectLanguage(code)      an unknown code is refused and changes nothing; a new selection
//                             raises OnSelectedLocaleChanged with the new code, on the caller's
//                             thread (the main thread)
// Labels subscribe to the notification and look their text up again.
#include "engine/core/Notification.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

struct LanguageInfo {
    std::string code;     // "en", "ru"
    std::string name;     // the language's own name, as a language picker shows it
    std::string culture;  // the culture whose devices default to it ("ru-RU")
};

class LocalizationService {
public:
    virtual ~LocalizationService() = default;

    virtual const std::vector<LanguageInfo>& Languages() const = 0;
    virtual const std::string& FallbackLanguage() const = 0;
    virtual const std::string& SelectedLanguage() const = 0;
    virtual bool SelectLanguage(std::string_view code) = 0;
    virtual std::string_view GetString(std::string_view table, std::string_view entry) const = 0;

    Notification<const std::string&>& OnSelectedLocaleChanged() { return _onSelectedLocaleChanged; }

    bool HasLanguage(std::string_view code) const {
        for (const LanguageInfo& l : Languages())
            if (l.code == code) return true;
        return false;
    }
    // The language of a culture ("ru-RU" gives "ru"): the one naming that culture, else the one
    // whose code is the culture's first part; the fallback language when none fits.
    std::string LanguageOfCulture(std::string_view culture) const;

protected:
    Notification<const std::string&> _onSelectedLocaleChanged;
};

}  // namespace engine::services
