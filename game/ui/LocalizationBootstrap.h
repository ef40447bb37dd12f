#pragma once
// Start-up step: selects the language option's language before the first screen is built.
#include "game/core/Bootstrap.h"
#include "game/ui/LanguageOption.h"

namespace game::ui {

class LocalizationBootstrap final : public core::Bootstrap {
public:
    void Init() override { LanguageOption::Apply(); }
};

}  // namespace game::ui
