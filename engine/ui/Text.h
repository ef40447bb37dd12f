#pragma once
// Text: a UTF-8 label drawn with the UI font (Latin, Cyrillic and the rest of DejaVu Sans).
// The font size is in canvas units; glyphs are rasterised at the on-screen pixel size (font size
// × scale factor, at most Font::kMaxPixelSize, beyond which they are stretched). Lines break at
// '\n' and, with wrapping on, at spaces (or inside a word longer than the line) so that no line
// is wider than the rectangle. Alignment places the block of lines inside the rectangle; lines
// that do not fit vertically still draw (overflow). Invalid UTF-8 bytes show as U+FFFD.
//
// The laid-out glyphs are kept and reused until the string, the size, the alignment, the
// wrapping, the rectangle's size, the scale factor or the font's glyph epoch changes.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

class Text final : public Graphic {
public:
    // Room for a label's worth of glyphs made ahead, so that a label whose text changes in play
    // (a counter, a countdown) lays out without allocating.
    Text();

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { if (size != _fontSize) { _fontSize = size; _dirty = true; } }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { if (a != _alignment) { _alignment = a; _dirty = true; } }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool on) { if (on != _wrap) { _wrap = on; _dirty = true; } }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { if (s != _lineSpacing) { _lineSpacing = s; _dirty = true; } }

    void Populate(DrawList& list, const RectTransform::Resolved& placement) override;

    // The layout of the last Populate or Layout call, local units from the pivot.
    struct LaidGlyph {
        Rect quad;
        glm::vec2 uv0, uv1;
    };
    const std::vector<LaidGlyph>& Glyphs() const { return _glyphs; }
    int LineCount() const { return _lineCount; }
    // Lays out now for a placement (also done by Populate when needed).
    void Layout(const RectTransform::Resolved& placement);
    // The pixel size glyphs are rasterised at under a canvas scale factor.
    int RasterSize(float scaleFactor) const;

    // Loaded values need no dirty marking: a new label lays out on its first draw anyway.
    static void Describe(engine::data::Fields<Text>& f);

private:
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    float _lineSpacing = 1.0f;

    bool _dirty = true;
    bool _relaying = false;
    glm::vec2 _laidSize{-1.0f};
    float _laidScale = -1.0f;
    std::uint64_t _laidEpoch = 0;
    int _lineCount = 0;
    std::vector<LaidGlyph> _glyphs;
    std::vector<char32_t> _codepoints;
    std::vector<Line> _lines;
};

// UTF-8 to code points; invalid or truncated sequences become U+FFFD. Appends to out.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine::ui
