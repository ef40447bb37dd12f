#include "game/ui/LocalizedText.h"

#include "engine/services/Services.h"

namespace game::ui {

void LocalizedText::OnCreate() {
    // The service this label listens to, so it unsubscribes from the same one.
    _service = &engine::services::Services::Localization();
    _service->OnSelectedLocaleChanged().Add<&LocalizedText::Localization_SelectedLocaleChanged>(this);
    RefreshText();
}

void LocalizedText::OnDestroy() {
    if (_service) _service->OnSelectedLocaleChanged().Remove<&LocalizedText::Localization_SelectedLocaleChanged>(this);
}

void LocalizedText::RefreshText() {
    engine::ui::Text* label = text.Get();
    if (!label) return;
    const std::string_view s = engine::services::Services::Localization().GetString(table, entry);
    if (!s.empty()) label->SetText(s);
}

}  // namespace game::ui
