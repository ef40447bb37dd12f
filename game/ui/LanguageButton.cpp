/*
 * A press only changes the language option; the outline follows from the locale notification, so
 * the other language buttons update as well as the pressed one.
 */
#include "game/ui/LanguageButton.h"

#include "engine/services/Services.h"
#include "game/ui/LanguageOption.h"

namespace game::ui {

void LanguageButton::OnCreate() {
    ActionButton::OnCreate();
    // Kept so that OnDestroy unsubscribes from this same service; it must be set before
    // RefreshView, which hides the outline while it is null.
    _service = &engine::services::Services::Localization();
    _service->OnSelectedLocaleChanged().Add<&LanguageButton::Localization_SelectedLocaleChanged>(this);
    RefreshView();
}

void LanguageButton::OnDestroy() {
    ActionButton::OnDestroy();
    if (_service) _service->OnSelectedLocaleChanged().Remove<&LanguageButton::Localization_SelectedLocaleChanged>(this);
}

void LanguageButton::Action() { LanguageOption::SetLanguage(language); }

void LanguageButton::RefreshView() {
    if (engine::Object* o = outline.Get()) o->SetActive(_service && _service->SelectedLanguage() == language);
}

}  // namespace game::ui
