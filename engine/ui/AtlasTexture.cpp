#include "engine/ui/AtlasTexture.h"

#include <algorithm>
#include <cstring>

namespace engine::ui {
namespace {
constexpr int kGap = 2;
}

AtlasTexture::AtlasTexture(int size) : _size(size), _pixels(static_cast<std::size_t>(size) * size * 4, 0) {
    _dirtyFirst = 0;
    _dirtyLast = size;
}

std::optional<glm::ivec2> AtlasTexture::Allocate(int w, int h) {
    if (w <= 0 || h <= 0 || w + kGap > _size) return std::nullopt;
    if (_x + w + kGap > _size) {
        _y += _shelf;
        _x = 0;
        _shelf = 0;
    }
    if (_y + h + kGap > _size) return std::nullopt;
    const glm::ivec2 at(_x + kGap / 2, _y + kGap / 2);
    _x += w + kGap;
    _shelf = std::max(_shelf, h + kGap);
    return at;
}

void AtlasTexture::ResetTo(const Mark& m) {
    // Clear from the start of the mark's shelf to the bottom; rows above stay.
    const int first = m.y;
    // The mark's own shelf may hold older regions left of m.x; clear only its right part.
    for (int y = m.y; y < std::min(_size, m.y + m.shelf); ++y)
        std::memset(Row(y) + static_cast<std::size_t>(m.x) * 4, 0, static_cast<std::size_t>(_size - m.x) * 4);
    for (int y = m.y + m.shelf; y < _size; ++y) std::memset(Row(y), 0, static_cast<std::size_t>(_size) * 4);
    _x = m.x;
    _y = m.y;
    _shelf = m.shelf;
    Touch(first, _size);
}

void AtlasTexture::Touch(int firstRow, int lastRow) {
    _dirtyFirst = std::min(_dirtyFirst, std::max(0, firstRow));
    _dirtyLast = std::max(_dirtyLast, std::min(_size, lastRow));
    ++_revision;
}

}  // namespace engine::ui
