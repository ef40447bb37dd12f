// Draws a known layout with the real GLES3 renderer into an offscreen framebuffer of a context
// made with SDL (Xvfb and Mesa are enough) and reads the pixels back.
#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <string>

namespace uitest {
namespace {

constexpr int kW = 320, kH = 240;

class GlContext {
public:
    // Empty on success, otherwise why no context could be made.
    std::string Open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL video: ") + SDL_GetError();
        _video = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        _window = SDL_CreateWindow("ui-gl-test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) return std::string("window: ") + SDL_GetError();
        _context = SDL_GL_CreateContext(_window);
        if (!_context) return std::string("GLES 3.0 context: ") + SDL_GetError();
        // Offscreen target: a hidden window's own pixels are not guaranteed to exist.
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return "offscreen framebuffer incomplete";
        return {};
    }
    ~GlContext() {
        if (_context) {
            glDeleteRenderbuffers(1, &_color);
            glDeleteFramebuffers(1, &_fbo);
            SDL_GL_DeleteContext(_context);
        }
        if (_window) SDL_DestroyWindow(_window);
        if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    bool _video = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    GLuint _fbo = 0, _color = 0;
};

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

class UiGlTest : public UiTest {};

TEST_F(UiGlTest, DrawsAKnownLayoutAtScaleFactorTwo) {
    GlContext gl;
    if (const std::string why = gl.Open(); !why.empty()) GTEST_SKIP() << "no display for a GLES 3.0 context: " << why;
    engine::ui::UiRenderer renderer;
    ui.SetScreenSize({kW, kH});

    Object* canvas = MakeCanvas(2.0f);  // 160 × 120 units
    auto image = [&](const char* sprite, glm::vec2 at, glm::vec2 size, glm::vec4 color) {
        auto* i = Element(canvas, "i", {0, 0}, at, size, {0, 0})->AddComponent<Image>();
        if (sprite) i->SetSprite(sprite);
        i->SetColor(color);
        return i;
    };
    Object* background = Element(canvas, "bg", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    background->AddComponent<Image>()->SetColor({0, 0, 0.5f, 1});
    image(nullptr, {10, 10}, {40, 30}, {1, 0, 0, 1});           // pixels 20..100 × 20..80
    image(nullptr, {30, 10}, {40, 30}, {1, 1, 1, 0.5f});        // half white over 60..140 × 20..80
    image("circle", {100, 60}, {40, 40}, {0, 1, 0, 1});         // pixels 200..280 × 120..200
    Image* bar = image(nullptr, {10, 80}, {60, 10}, {1, 1, 0, 1});  // pixels 20..140 × 160..180
    bar->SetType(ImageType::Filled);
    bar->SetFillAmount(0.5f);
    auto* label = Element(canvas, "label", {0, 0}, {110, 10}, {40, 40}, {0, 0})->AddComponent<Text>();
    label->SetText("Ж");
    label->SetFontSize(30);
    label->SetAlignment(TextAnchor::MiddleCenter);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.BuildDrawList();
    renderer.Draw(ui.GetDrawList(), ui.ScreenSize());
    glFinish();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(renderer.LastDrawCalls(), 1);

    const Rgb navy{0, 0, 128}, red{255, 0, 0}, green{0, 255, 0}, yellow{255, 255, 0};
    EXPECT_TRUE(Near(PixelAt(5, 5), navy)) << "background";
    EXPECT_TRUE(Near(PixelAt(40, 50), red)) << "red panel";
    EXPECT_TRUE(Near(PixelAt(80, 50), {255, 128, 128})) << "half white over red";
    EXPECT_TRUE(Near(PixelAt(120, 50), {128, 128, 191})) << "half white over the background";
    EXPECT_TRUE(Near(PixelAt(240, 160), green)) << "circle centre";
    EXPECT_TRUE(Near(PixelAt(203, 123), navy)) << "outside the circle, inside its square";
    EXPECT_TRUE(Near(PixelAt(50, 170), yellow)) << "filled half of the bar";
    EXPECT_TRUE(Near(PixelAt(110, 170), navy)) << "empty half of the bar";
    // Panel edges land on whole pixels: 20 is the first red column, 80 the first row above it.
    EXPECT_TRUE(Near(PixelAt(20, 50), red)) << "red panel's first column";
    EXPECT_TRUE(Near(PixelAt(19, 50), navy)) << "left of the red panel";
    EXPECT_TRUE(Near(PixelAt(40, 79), red)) << "red panel's last row";
    EXPECT_TRUE(Near(PixelAt(40, 80), navy)) << "above the red panel";

    // The glyph: some pixels of its box are white, and the box's corners are background.
    int white = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 220; x < 300; ++x) white += Near(PixelAt(x, y), {255, 255, 255}, 8) ? 1 : 0;
    EXPECT_GT(white, 100) << "the letter was not drawn";
    EXPECT_TRUE(Near(PixelAt(221, 21), navy));

    // Edges of the circle are blended: somewhere between the centre and the corner the pixel
    // is neither pure green nor the background.
    bool blended = false;
    for (int d = 0; d < 40 && !blended; ++d) {
        const Rgb p = PixelAt(240 + d, 160 + d);
        blended = !Near(p, green) && !Near(p, navy);
    }
    EXPECT_TRUE(blended) << "the circle's edge is not anti-aliased";

    // A glyph first used after the atlas was uploaded reaches the texture too (changed rows only).
    label->SetText("Щ");
    label->SetFontSize(36);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.BuildDrawList();
    renderer.Draw(ui.GetDrawList(), ui.ScreenSize());
    glFinish();
    int fresh = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 220; x < 300; ++x) fresh += Near(PixelAt(x, y), {255, 255, 255}, 8) ? 1 : 0;
    EXPECT_GT(fresh, 100) << "a glyph rasterised after the first upload did not show";
}

}  // namespace
}  // namespace uitest
