#pragma once
// Font: one TrueType face (DejaVu Sans by default) rasterised by stb_truetype into the UI atlas.
// Glyphs are rasterised at the exact pixel size they are drawn at, the first time they are asked
// for, and kept. When the atlas runs out of room the glyph part is cleared, Epoch() bumps and
// glyphs are rasterised again as they are used (labels compare the epoch to re-lay themselves).
// Sizes are em sizes in pixels; metrics are in pixels, y up from the baseline.
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine::ui {

class AtlasTexture;

struct Glyph {
    int index = 0;             // glyph index in the face; 0 is the face's "missing" glyph
    float advance = 0.0f;      // pixels
    glm::vec2 offset{0.0f};    // top-left of the bitmap from the pen on the baseline, pixels, y up
    glm::vec2 size{0.0f};      // bitmap size, pixels (zero for blanks)
    glm::vec2 uv0{0.0f};       // top-left texel corner
    glm::vec2 uv1{0.0f};
};

class Font {
public:
    static constexpr int kMaxPixelSize = 160;

    explicit Font(AtlasTexture& atlas);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a .ttf; logs an error naming the file and returns false when it cannot be used.
    bool Load(const std::filesystem::path& file);
    bool Loaded() const;
    const std::filesystem::path& File() const { return _file; }

    // pixelSize is clamped to [1, kMaxPixelSize]. nullptr only when no font is loaded.
    const Glyph* GetGlyph(char32_t codepoint, int pixelSize);
    float Kerning(int glyphA, int glyphB, int pixelSize) const;
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;  // negative: below the baseline
    float LineHeight(int pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;

    std::uint64_t Epoch() const { return _epoch; }
    std::size_t CachedGlyphs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    AtlasTexture& _atlas;
    std::filesystem::path _file;
    std::uint64_t _epoch = 1;
};

}  // namespace engine::ui
