/*
 * Rasterises glyphs on demand into the UI atlas and caches them by codepoint and size. Load parses
 * the face and records the atlas mark; when the atlas is full, GetGlyph resets it to that mark,
 * empties the cache and raises the epoch. Uvs and Glyph pointers from before such a reset are
 * stale, so callers must compare Epoch and fetch their glyphs again. Metrics are kept in font
 * units and scaled on each call. Until a Load succeeds the metrics return 0 and GetGlyph returns
 * nullptr.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/ui/AtlasTexture.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace engine::ui {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::vector<unsigned char> scratch;
    AtlasTexture::Mark mark;  // where the glyph part of the atlas begins
    bool loaded = false;

    // Pixels per font unit, with px as the em size: a 2048-unit em at 32 px gives 1/64, so an
    // advance of 1024 units is 16 px.
    float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
};

namespace {
int ClampSize(int px) { return std::clamp(px, 1, Font::kMaxPixelSize); }
}  // namespace

Font::Font(AtlasTexture& atlas) : _impl(std::make_unique<Impl>()), _atlas(atlas) { _impl->glyphs.reserve(1024); }
Font::~Font() = default;

bool Font::Load(const std::filesystem::path& file) {
    _file = file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log().error("UI font '{}' cannot be read; text will not be drawn", file.string());
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsed into a local first, so an unusable file leaves the loaded face and its cached glyphs
    // alone.
    Impl next;
    next.data = std::move(data);
    const int offset = next.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(next.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&next.info, next.data.data(), offset)) {
        Log().error("UI font '{}' is not a TrueType font stb_truetype can read; text will not be drawn", file.string());
        return false;
    }
    _impl->data = std::move(next.data);
    // The info points into the font bytes, so it is set up again on the vector that now owns them;
    // that vector must not change while the face is in use.
    stbtt_InitFont(&_impl->info, _impl->data.data(), offset);
    stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
    _impl->glyphs.clear();
    _impl->mark = _atlas.CurrentMark();
    _impl->loaded = true;
    ++_epoch;
    return true;
}

bool Font::Loaded() const { return _impl->loaded; }

const Glyph* Font::GetGlyph(char32_t codepoint, int pixelSize) {
    if (!_impl->loaded) return nullptr;
    pixelSize = ClampSize(pixelSize);
    // The size takes the low 8 bits, enough for kMaxPixelSize: 'A' (65) at 24 px gives 65 * 256 +
    // 24 = 16664. A limit above 255 would make keys collide.
    const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 8) | static_cast<std::uint64_t>(pixelSize);
    if (auto it = _impl->glyphs.find(key); it != _impl->glyphs.end()) return &it->second;

    Glyph g;
    const stbtt_fontinfo* info = &_impl->info;
    g.index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    const float scale = _impl->Scale(pixelSize);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, g.index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, g.index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        auto at = _atlas.Allocate(w, h);
        if (!at) {
            Log().warn("UI atlas full: the glyph cache is cleared and glyphs are rasterised again");
            _atlas.ResetTo(_impl->mark);
            _impl->glyphs.clear();
            ++_epoch;
            at = _atlas.Allocate(w, h);
        }
        if (at) {
            _impl->scratch.assign(static_cast<std::size_t>(w) * h, 0);
            stbtt_MakeGlyphBitmap(info, _impl->scratch.data(), w, h, w, scale, scale, g.index);
            for (int y = 0; y < h; ++y) {
                std::uint8_t* row = _atlas.Row(at->y + y) + static_cast<std::size_t>(at->x) * 4;
                for (int x = 0; x < w; ++x) {
                    row[x * 4 + 0] = 255;
                    row[x * 4 + 1] = 255;
                    row[x * 4 + 2] = 255;
                    row[x * 4 + 3] = _impl->scratch[static_cast<std::size_t>(y) * w + x];
                }
            }
            _atlas.Touch(at->y, at->y + h);
            const float n = static_cast<float>(_atlas.Size());
            g.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
            // stb_truetype's box has y growing down, so the top edge is negated: y0 = -12 puts it
            // 12 px above the baseline.
            g.offset = glm::vec2(static_cast<float>(x0), static_cast<float>(-y0));
            g.uv0 = glm::vec2(*at) / n;
            g.uv1 = (glm::vec2(*at) + g.size) / n;
        }
    }
    // Blanks are cached too, as is a glyph that finds no room even after the reset, with its
    // advance but zero size. The pointer holds until the map is cleared, since unordered_map keeps
    // element addresses when it grows.
    return &_impl->glyphs.emplace(key, g).first->second;
}

float Font::Kerning(int glyphA, int glyphB, int pixelSize) const {
    if (!_impl->loaded) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_impl->info, glyphA, glyphB)) * _impl->Scale(ClampSize(pixelSize));
}

float Font::Ascent(int pixelSize) const {
    return _impl->loaded ? static_cast<float>(_impl->ascent) * _impl->Scale(ClampSize(pixelSize)) : 0.0f;
}

float Font::Descent(int pixelSize) const {
    return _impl->loaded ? static_cast<float>(_impl->descent) * _impl->Scale(ClampSize(pixelSize)) : 0.0f;
}

float Font::LineHeight(int pixelSize) const {
    if (!_impl->loaded) return 0.0f;
    // The descent is negative, so subtracting it adds the depth below the baseline: 1900, -500 and
    // 0 units at a scale of 1/64 give 37.5 px.
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * _impl->Scale(ClampSize(pixelSize));
}

bool Font::HasGlyph(char32_t codepoint) const {
    return _impl->loaded && stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(codepoint)) != 0;
}

std::size_t Font::CachedGlyphs() const { return _impl->glyphs.size(); }

}  // namespace engine::ui
