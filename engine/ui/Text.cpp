/*
 * Decodes a UTF-8 string, breaks it into lines, places glyph quads in the element's local units
 * and emits them to a draw list. Populate is the entry point for drawing and calls Layout only
 * when the text, size, scale or font epoch no longer matches the stored result. Layout measures in
 * raster pixels, the size at which the font rasterises, and converts to local units at the end.
 * The line and glyph vectors are members, so their capacity is reused between layouts.
 */
#include "engine/ui/Text.h"

#include "engine/ui/DrawList.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiResources.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Appends to `out` without clearing it. Malformed input yields U+FFFD and decoding goes on, and
// the index advances by at least one byte per step, so the loop ends on arbitrary bytes.
void DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    constexpr char32_t kBad = 0xFFFD;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out.push_back(kBad);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= s.size() || (static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) break;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        }
        if (j <= static_cast<std::size_t>(extra)) {
            out.push_back(kBad);
            // Skips the lead byte and the continuation bytes that were valid, but not the byte
            // that broke the sequence. E2 82 41 becomes U+FFFD followed by 'A'.
            i += j;
            continue;
        }
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // A value that would have fitted in a shorter sequence is rejected, so C0 80 does not
        // decode to zero.
        const bool overlong = cp < kMin[extra];
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        out.push_back(overlong || surrogate || cp > 0x10FFFF ? kBad : cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

Text::Text() {
    constexpr std::size_t kRoom = 48;
    _text.reserve(kRoom);
    _glyphs.reserve(kRoom);
    _codepoints.reserve(kRoom);
    _lines.reserve(4);
}

// Font size 28 at scale 1.125 is 31.5, which rounds to 32. The lower bound of 1 keeps the divisor
// in Layout above zero.
int Text::RasterSize(float scaleFactor) const {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(_fontSize) * scaleFactor)), 1, Font::kMaxPixelSize);
}

void Text::SetText(std::string_view text) {
    // Assigning the same text again costs no new layout.
    if (text == _text) return;
    _text.assign(text.data(), text.size());
    _dirty = true;
}

void Text::Layout(const RectTransform::Resolved& placement) {
    Font& font = UiResources::Get().TextFont();
    const glm::vec2 size = placement.localRect.Size();
    _glyphs.clear();
    _lines.clear();
    _codepoints.clear();
    _lineCount = 0;
    // The cache keys are stored before the early return, so an empty label also counts as laid out
    // and is not redone on each Populate.
    _dirty = false;
    _laidSize = size;
    _laidScale = placement.scaleFactor;
    _laidEpoch = font.Epoch();
    if (!font.Loaded() || _fontSize <= 0 || _text.empty()) return;

    const int raster = RasterSize(placement.scaleFactor);
    const float k = static_cast<float>(_fontSize) / static_cast<float>(raster);  // local units per raster pixel
    // The limit is in raster pixels like the advances: at k = 0.875, a width of 175 units allows
    // 200.
    const float maxWidth = size.x / k;
    DecodeUtf8(_text, _codepoints);

    // Break into lines (widths in raster pixels).
    {
        std::size_t begin = 0, lastSpace = SIZE_MAX;
        float width = 0.0f, widthAtSpace = 0.0f;
        int prev = -1;
        for (std::size_t i = 0; i < _codepoints.size(); ++i) {
            const char32_t cp = _codepoints[i];
            if (cp == U'\n') {
                // The newline belongs to neither line, and kerning restarts after it.
                _lines.push_back({begin, i, width});
                begin = i + 1;
                width = 0.0f;
                lastSpace = SIZE_MAX;
                prev = -1;
                continue;
            }
            const Glyph g = *font.GetGlyph(cp, raster);
            const float kern = prev >= 0 ? font.Kerning(prev, g.index, raster) : 0.0f;
            const float next = width + kern + g.advance;
            // The tolerance absorbs rounding in the summed widths. `i > begin` guarantees at least
            // one code point per wrapped line, even in a very narrow rectangle, and a space may
            // hang past the edge without causing a break.
            if (_wrap && next > maxWidth + 0.01f && i > begin && cp != U' ') {
                if (lastSpace != SIZE_MAX) {
                    // Breaks at the last space and drops it. With advances of 10 and a limit of
                    // 75, "hello world" overflows at the second 'o': the first line is "hello" at
                    // width 50, and "wo" is measured again as 20.
                    _lines.push_back({begin, lastSpace, widthAtSpace});
                    begin = lastSpace + 1;
                } else {
                    // A word with no space before it on the line is split in front of the code
                    // point that did not fit.
                    _lines.push_back({begin, i, width});
                    begin = i;
                }
                lastSpace = SIZE_MAX;
                // Measure the carried-over part again from the new line start.
                width = 0.0f;
                prev = -1;
                for (std::size_t j = begin; j <= i; ++j) {
                    const Glyph h = *font.GetGlyph(_codepoints[j], raster);
                    width += (prev >= 0 ? font.Kerning(prev, h.index, raster) : 0.0f) + h.advance;
                    prev = h.index;
                }
                continue;
            }
            if (cp == U' ') {
                lastSpace = i;
                // Taken before the space's own advance is added, so alignment ignores that space.
                widthAtSpace = width;
            }
            width = next;
            prev = g.index;
        }
        // The last line has no terminator, so it is added here; text ending in a newline gets an
        // empty final line.
        _lines.push_back({begin, _codepoints.size(), width});
    }
    _lineCount = static_cast<int>(_lines.size());

    // Place the block; baselines and pens on whole raster pixels keep small text crisp.
    const float ascent = std::round(font.Ascent(raster));
    const float descent = std::round(font.Descent(raster));
    const float step = std::round(font.LineHeight(raster) * _lineSpacing);
    // Line spacing affects only the steps between baselines. Three lines with step 30, ascent 24
    // and descent -6 make 90.
    const float blockHeight = step * static_cast<float>(_lines.size() - 1) + (ascent - descent);
    const Rect& r = placement.localRect;
    // The factor shares out the spare height: 0 rests the block on the bottom edge, 1 puts it
    // against the top. With height 200, block 90 and factor 0.5, the top is at 145.
    const float v = VerticalFactor(_alignment);
    const float h = HorizontalFactor(_alignment);
    // Top of the block, raster pixels above the rectangle's bottom.
    const float top = std::round(blockHeight + (r.Height() / k - blockHeight) * v);
    for (std::size_t li = 0; li < _lines.size(); ++li) {
        const Line& line = _lines[li];
        const float baseline = top - ascent - step * static_cast<float>(li);
        float pen = std::round((maxWidth - line.width) * h);
        int prev = -1;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph g = *font.GetGlyph(_codepoints[i], raster);
            if (prev >= 0) pen += font.Kerning(prev, g.index, raster);
            prev = g.index;
            // Glyphs without width, such as a space, move the pen but produce no quad.
            if (g.size.x > 0.0f) {
                // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const glm::vec2 tl(std::round(pen) + g.offset.x, baseline + g.offset.y);
                LaidGlyph lg;
                lg.quad.min = r.min + glm::vec2(tl.x, tl.y - g.size.y) * k;
                lg.quad.max = r.min + glm::vec2(tl.x + g.size.x, tl.y) * k;
                lg.uv0 = g.uv0;
                lg.uv1 = g.uv1;
                _glyphs.push_back(lg);
            }
            pen += g.advance;
        }
    }
    // A glyph rasterised late may have cleared the atlas under earlier ones; lay out once more
    // (only once: a label that alone overflows the atlas keeps what it got).
    if (font.Epoch() != _laidEpoch && !_relaying) {
        // The flag stops the nested call from recursing again; that call clears and rebuilds all
        // the results itself.
        _relaying = true;
        Layout(placement);
        _relaying = false;
    }
}

void Text::Populate(DrawList& list, const RectTransform::Resolved& placement) {
    const Font& font = UiResources::Get().TextFont();
    if (_dirty || _laidSize != placement.localRect.Size() || _laidScale != placement.scaleFactor ||
        _laidEpoch != font.Epoch())
        Layout(placement);
    const glm::vec4 color = DrawColor();
    if (_glyphs.empty() || color.a <= 0.0f) return;
    const glm::mat3 m = ScreenMatrix(placement);
    // Unrotated and unscaled on screen: snap the block to whole pixels.
    glm::vec2 snap(0.0f);
    // The test covers only the off-diagonal terms, so an upright label with a scale is snapped
    // too. One shared offset moves all glyphs together and keeps their spacing: an origin at 10.3
    // shifts the block by -0.3.
    if (m[0][1] == 0.0f && m[1][0] == 0.0f) {
        const glm::vec2 origin(m * glm::vec3(placement.localRect.min, 1.0f));
        snap = glm::round(origin) - origin;
    }
    const std::uint32_t c = DrawList::PackColor(color);
    const AtlasTexture* tex = &UiResources::Get().Atlas();
    for (const LaidGlyph& g : _glyphs) {
        auto at = [&](float x, float y) { return glm::vec2(m * glm::vec3(x, y, 1.0f)) + snap; };
        const glm::vec2 p[4] = {at(g.quad.min.x, g.quad.min.y), at(g.quad.min.x, g.quad.max.y),
                                at(g.quad.max.x, g.quad.max.y), at(g.quad.max.x, g.quad.min.y)};
        // Corners run bottom left, top left, top right, bottom right. uv0 belongs to the glyph's
        // top left, so the bottom corners take uv1.y.
        const glm::vec2 uv[4] = {{g.uv0.x, g.uv1.y}, {g.uv0.x, g.uv0.y}, {g.uv1.x, g.uv0.y}, {g.uv1.x, g.uv1.y}};
        list.AddQuad(tex, p, uv, c);
    }
}

}  // namespace engine::ui
