#pragma once
// A label whose text is the entry `entry` of the string table `table` in the selected language
// (the fallback language's when the selected one lacks it). It looks the text up when created
// and again at every language change. When no language has the entry the label keeps the text
// authored on it. Text written by code (numbers, times) uses a plain Text instead.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/services/LocalizationService.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::ui {

class LocalizedText final : public engine::Component {
public:
    std::string table = "AppTable";
    std::string entry;
    engine::Ref<engine::ui::Text> text;

    void OnCreate() override;
    void OnDestroy() override;
    void RefreshText();
    void OnReset() { text = GetObject().GetComponent<engine::ui::Text>(); }

    static void Describe(engine::data::Fields<LocalizedText>& f) {
        f("table", &LocalizedText::table, std::string("AppTable"))("entry", &LocalizedText::entry)("text", &LocalizedText::text);
    }

private:
    void Localization_SelectedLocaleChanged(const std::string&) { RefreshText(); }
    engine::services::LocalizationService* _service = nullptr;
};

}  // namespace game::ui
