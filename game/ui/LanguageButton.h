#pragma once
// A language choice of the options screen: pressing it makes `language` the language option;
// `outline` is shown while that language is the selected one.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/services/LocalizationService.h"
#include "game/ui/ActionButton.h"

#include <string>

namespace game::ui {

class LanguageButton final : public ActionButton {
public:
    std::string language;
    engine::Ref<engine::Object> outline;

    void OnCreate() override;
    void OnDestroy() override;
    void Action() override;
    void RefreshView();

    static void Describe(engine::data::Fields<LanguageButton>& f) {
        f.Base<ActionButton>();
        f("language", &LanguageButton::language)("outline", &LanguageButton::outline);
    }

private:
    void Localization_SelectedLocaleChanged(const std::string&) { RefreshView(); }
    engine::services::LocalizationService* _service = nullptr;
};

}  // namespace game::ui
