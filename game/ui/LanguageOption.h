#pragma once
// The language option: the code of the language the screens show, kept in the store under
// "OPTIONS_LANGUAGE". Absent (or naming a language the string tables do not have), it reads as
// the language of the current culture (--culture ru-RU gives Russian), else the fallback one.
// Setting a known language stores it and selects it in the localisation service, whose
// notification relabels every screen; an unknown code is refused and changes nothing.
#include <string>
#include <string_view>

namespace game::ui {

class LanguageOption {
public:
    static constexpr const char* kKey = "OPTIONS_LANGUAGE";

    static std::string Language();
    static bool SetLanguage(std::string_view code);
    // Selects the option's language in the service (the start-up step does this once).
    static void Apply();
};

}  // namespace game::ui
