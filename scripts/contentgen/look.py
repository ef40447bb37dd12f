"""The display rooms' look, shared by the gallery and the feet's stands: layers, palette, the lit
material. Colours are [r, g, b(, a)] in 0..1."""

# Every named layer but the first-person one (and the UI, which has its own pass).
WORLD_LAYERS = ["Default", "TransparentFX", "Ignore Raycast", "Water", "Player", "Enemy", "Bullet", "Level",
                "Ragdoll", "Pickup"]

FLOOR_A = [0.86, 0.84, 0.79]
FLOOR_B = [0.80, 0.78, 0.73]
TEAL = [0.27, 0.60, 0.64]
TRIM = [0.24, 0.26, 0.30]
FOG = [0.74, 0.80, 0.88]  # also the world camera's background

LIT = {"name": "GalleryLit"}
