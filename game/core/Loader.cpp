/*
 * Drives the loading display from a coroutine: OnStart shows zero and starts Load, which polls the
 * operation and redraws until the scene is ready to activate.
 */
#include "game/core/Loader.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game::core {

void Loader::Show(float fill, const std::string& label) {
    if (auto* image = filledImage.Get()) image->SetFillAmount(fill);
    if (auto* text = percentText.Get()) text->SetText(label);
}

void Loader::OnStart() {
    Show(0.0f, "0");
    StartRoutine(Load());
}

engine::Routine Loader::Load() {
    co_await engine::NextFrame{};
    std::shared_ptr<engine::AsyncOperation> op = GetWorld().Scenes().LoadSceneAsync(startGameScene);
    if (!op) co_return;  // unknown scene: the scene manager has said why
    // Without this hold the new scene could take over before the full bar and the pause have been
    // shown.
    op->SetAllowSceneActivation(false);
    while (!op->IsDone()) {
        const float progress = op->Progress();
        engine::Log().info("Progress: {}", engine::FormatFloat(progress));
        if (progress < 0.9f) {
            // The cast truncates, so 0.456 shows as 45. From 0.9 on this branch is skipped and the
            // display jumps to 100.
            Show(progress, std::to_string(static_cast<int>(progress * 100.0f)));
            co_await engine::EndOfFrame{};
            continue;
        }
        Show(1.0f, "100");
        break;
    }
    co_await engine::Seconds{0.3f};
    op->SetAllowSceneActivation(true);
}

}  // namespace game::core
