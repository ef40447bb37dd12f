#pragma once
// The render gallery "dev_gallery": a lit, fogged room with props built from every primitive, a
// glass pane, two enemies, a skinned leg swinging on a stand, a first-person leg kicking and a
// gun firing muzzle flashes on the overlay layer, a spark burst and an orb trailing a streak.
// Drag (mouse or finger) or use the arrow keys to look around; W, A, S, D walk.
//
// Built in code until scenes come from content files; then it belongs in
// content/scenes/dev_gallery.json.
#include <string>

namespace engine {
class World;
class SceneManager;
}  // namespace engine

namespace engine::render {

inline constexpr const char* kDevGalleryScene = "dev_gallery";
// The layer of the first-person leg and gun, drawn by the overlay camera only.
inline constexpr int kGalleryWeaponLayer = 8;

void BuildDevGallery(World& world);
void RegisterDevGallery(SceneManager& scenes);

}  // namespace engine::render
