/*
 * Measures and prints the frame rate from one shared instance, which OnCreate claims and OnDestroy
 * releases. Option changes and the ShowAlways override both end in RefreshDisplay.
 */
#include "game/ui/FPSFrame.h"

#include "engine/core/Culture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "game/options/OptionsManager.h"

#include <fmt/format.h>

namespace game::ui {

using options::OptionsManager;

void FPSFrame::OnCreate() {
    if (Instance) {
        GetWorld().Destroy(&GetObject());
        return;
    }
    fps = static_cast<float>(engine::render::Screen::RefreshRate());
    Instance = this;
    // An object with a parent is not marked here.
    if (!GetObject().GetTransform().Parent()) GetWorld().MarkSurvivor(GetObject());
    OptionsManager::OnChangedShowFps().Add<&FPSFrame::RefreshDisplay>(this);
    RefreshDisplay();
}

void FPSFrame::OnDestroy() {
    // A surplus copy never subscribed and must not clear the first one's claim.
    if (Instance != this) return;
    OptionsManager::OnChangedShowFps().Remove<&FPSFrame::RefreshDisplay>(this);
    Instance = nullptr;
}

void FPSFrame::OnUpdate() {
    const float dt = engine::Time::UnscaledDelta();
    if (time > 0.0f) {
        // 1 / 0 would put infinity into the mean for the whole window.
        if (dt > 0.0f) {
            // Averages rates, not times: steps of 0.02 s and 0.01 s give (50 + 100) / 2 = 75.
            result += 1.0f / dt;
            samples += 1;
        }
        time -= dt;
        return;
    }
    // A window without samples keeps the previous rate.
    if (samples > 0) fps = result / static_cast<float>(samples);
    if (engine::ui::Text* text = targetText.Get()) {
        char buffer[48];
        const auto end = fmt::format_to_n(buffer, sizeof buffer - 1, "FPS : {:.1f}", fps).out;
        for (char* c = buffer; c != end; ++c)
            if (*c == '.') *c = engine::Culture::Current().DecimalSeparator();
        // The buffer has no terminator, so the length is passed along.
        text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
    result = 0.0f;
    samples = 0;
    time = 1.0f;
}

void FPSFrame::RefreshDisplay() {
    if (engine::Object* o = display.Get()) o->SetActive(_showAlways || OptionsManager::ShowFps());
}

void FPSFrame::ShowAlways(bool on) {
    // Stored even without an instance; OnCreate applies it later.
    _showAlways = on;
    if (Instance) Instance->RefreshDisplay();
}


}  // namespace game::ui
