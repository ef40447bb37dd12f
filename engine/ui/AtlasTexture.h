#pragma once
// AtlasTexture: the one RGBA8 texture every UI quad samples: the generated shapes first, then
// the glyphs of the text atlas as they are first used. Row 0 is the top row of the image.
// Regions are packed in shelves with a gap so linear filtering never bleeds between them.
// The renderer re-uploads the rows between DirtyRows() after Revision() changes.
#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::ui {

class AtlasTexture {
public:
    explicit AtlasTexture(int size = 1024);

    int Size() const { return _size; }
    const std::uint8_t* Pixels() const { return _pixels.data(); }
    std::uint8_t* Row(int y) { return _pixels.data() + static_cast<std::size_t>(y) * _size * 4; }

    // Top-left pixel of a free w × h region, or nothing when the atlas is full.
    std::optional<glm::ivec2> Allocate(int w, int h);
    // Everything allocated after the mark is forgotten and cleared (the glyph cache on overflow).
    struct Mark {
        int x = 0, y = 0, shelf = 0;
    };
    Mark CurrentMark() const { return {_x, _y, _shelf}; }
    void ResetTo(const Mark& m);

    // Pixels changed in rows [first, last); bumps the revision.
    void Touch(int firstRow, int lastRow);
    std::uint64_t Revision() const { return _revision; }
    // Rows changed since the last ClearDirty, empty when first >= last.
    glm::ivec2 DirtyRows() const { return {_dirtyFirst, _dirtyLast}; }
    void ClearDirty() const { _dirtyFirst = _size; _dirtyLast = 0; }

private:
    int _size;
    std::vector<std::uint8_t> _pixels;
    int _x = 0, _y = 0, _shelf = 0;
    std::uint64_t _revision = 1;
    mutable int _dirtyFirst = 0, _dirtyLast = 0;
};

}  // namespace engine::ui
