#pragma once
// "dev_ui": a code-built scene with every widget of the toolkit, for looking at the UI by eye
// and for tests: a two-alphabet title, buttons (one disabled), a toggle and a slider wired to
// labels, the generated shapes in a row, filled bars, and a grid of tiles.
namespace engine {
class World;
}

namespace engine::ui {

inline constexpr const char* kDevUiSceneName = "dev_ui";

// Registers the scene's builder with the world's scene manager.
void RegisterDevUiScene(World& world);

}  // namespace engine::ui
