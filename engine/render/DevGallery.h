#pragma once
// The render gallery "dev_gallery": a lit, fogged room with props built from every primitive, a
// glass pane, two enemies, a skinned leg swinging on a stand, a first-person leg kicking and a
// gun firing muzzle flashes on the overlay layer, a spark burst and an orb trailing a streak.
// Drag (mouse or finger) or use the arrow keys to look around; W, A, S, D walk.
//
// The same room is authored as content/scenes/dev_gallery.json (written by scripts/make-gallery),
// which the game loads when it is there; this code version is its fallback, and the only one
// that can be dragged and walked round (content has no free-look component yet).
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
