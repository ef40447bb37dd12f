#pragma once
// The frame-rate display: the mean of the per-frame rates (1 / real step) over windows of about a
// second of real time, written into targetText as "FPS : " with one decimal after each window.
// It measures while the game is paused too. A frame with no real time step has no rate and is
// not counted. `display` (the label's panel) is shown while the FPS option is on, or for the
// whole run when the command line asks for it (ShowAlways). One instance per run: the
// first survives scene loads and later copies destroy themselves.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Text.h"
#include "game/core/RunField.h"

namespace game::ui {

class FPSFrame;
struct FPSFrameRun {
    FPSFrame* instance = nullptr;
    bool showAlways = false;
};

class FPSFrame final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> targetText;
    engine::Ref<engine::Object> display;

    float Fps() const { return fps; }
    static FPSFrame* Current() { return Instance; }
    static void ShowAlways(bool on);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void RefreshDisplay();

    static void Describe(engine::data::Fields<FPSFrame>& f) {
        f("targetText", &FPSFrame::targetText)("display", &FPSFrame::display);
    }

private:
    float result = 0.0f;
    int samples = 0;
    float time = 1.0f;
    float fps = 60.0f;
    float _timer = 0.0f;
    static inline core::RunField<FPSFrameRun, FPSFrame*, &FPSFrameRun::instance> Instance;
    static inline core::RunField<FPSFrameRun, bool, &FPSFrameRun::showAlways> _showAlways;
};

}  // namespace game::ui
