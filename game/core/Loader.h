#pragma once
// Loads the menu scene behind a progress bar: asynchronously, with activation held until the
// load reports 0.9, then a short pause in scaled time, then activation.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::core {

class Loader final : public engine::Component {
public:
    std::string startGameScene = "0_Menu";
    engine::Ref<engine::ui::Image> filledImage;
    engine::Ref<engine::ui::Text> percentText;

    void OnStart() override;

    static void Describe(engine::data::Fields<Loader>& f) {
        f("startGameScene", &Loader::startGameScene, std::string("0_Menu"))("filledImage", &Loader::filledImage)(
            "percentText", &Loader::percentText);
    }

private:
    engine::Routine Load();
    void Show(float fill, const std::string& label);
};

}  // namespace game::core
