/*
 * Turns a draw list into OpenGL calls, one per drawable batch. The constructor builds the program,
 * the buffers and the vertex layout once. Each Draw then copies the whole list into those buffers
 * and walks the batches in list order, so later batches land on top. Atlas textures are made
 * lazily inside that walk, keyed by the atlas's address, and live until the renderer is destroyed.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/ui/AtlasTexture.h"
#include "engine/ui/DrawList.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::ui {
namespace {

// Maps pixel positions to clip space with the origin at the bottom left. In a 1280 by 720
// viewport, (0, 0) becomes (-1, -1) and (640, 360) becomes (0, 0).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = texture(uAtlas, vUv) * vColor;
}
)";

// Returns a shader object that the caller must delete. On failure the object is deleted here
// before throwing, so nothing is left for the caller to release.
GLuint Compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The reported length may be 0, so the string keeps at least one character.
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("UI renderer: ") + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return s;
}

}  // namespace

struct UiRenderer::Gl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint viewport = -1, atlas = -1;
    // Bytes allocated on the GPU, not bytes in use; Draw compares against them to decide whether a
    // buffer must grow.
    std::size_t vboBytes = 0, iboBytes = 0;
    struct Texture {
        const AtlasTexture* source;
        GLuint name;
        // The atlas revision this texture last received; a different one means the atlas has
        // changed since.
        std::uint64_t revision;
    };
    std::vector<Texture> textures;

    // Finds the texture by a linear search over the atlases seen so far and brings it up to date.
    // It binds the texture only when it uploads, so the caller must still bind the returned name.
    // The atlas pointer is kept as the key and must stay valid while it is drawn.
    GLuint TextureFor(const AtlasTexture* source) {
        for (Texture& t : textures)
            if (t.source == source) {
                if (t.revision != source->Revision()) {
                    const glm::ivec2 rows = source->DirtyRows();
                    glBindTexture(GL_TEXTURE_2D, t.name);
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                    // The dirty rows are a half-open range. With rows (10, 14) and a size of 1024,
                    // four full-width rows are sent, starting 10 * 1024 * 4 = 40960 bytes into the
                    // pixels. An empty range uploads nothing.
                    if (rows.x < rows.y)
                        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.x, source->Size(), rows.y - rows.x, GL_RGBA,
                                        GL_UNSIGNED_BYTE, source->Pixels() + static_cast<std::size_t>(rows.x) * source->Size() * 4);
                    source->ClearDirty();
                    t.revision = source->Revision();
                }
                return t.name;
            }
        // First sight of this atlas: all of it is uploaded, so the rows marked dirty until now
        // need no second upload.
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->Size(), source->Size(), 0, GL_RGBA, GL_UNSIGNED_BYTE, source->Pixels());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        source->ClearDirty();
        textures.push_back({source, name, source->Revision()});
        return name;
    }
};

UiRenderer::UiRenderer() : _gl(std::make_unique<Gl>()) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader has to be
        // released by hand.
        glDeleteShader(vs);
        throw;
    }
    Gl& g = *_gl;
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    glLinkProgram(g.program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(g.program, sizeof log, nullptr, log);
        glDeleteProgram(g.program);
        throw std::runtime_error(std::string("UI renderer: shaders do not link: ") + log);
    }
    g.viewport = glGetUniformLocation(g.program, "uViewport");
    g.atlas = glGetUniformLocation(g.program, "uAtlas");

    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The vertex array records this index buffer binding, so it must be made while the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes, normalized: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    Gl& g = *_gl;
    for (const auto& t : g.textures) glDeleteTextures(1, &t.name);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteProgram(g.program);
}

void UiRenderer::Draw(const DrawList& list, glm::vec2 viewport) {
    _drawCalls = 0;
    // Returning here also keeps a zero viewport from becoming a division by zero in the vertex
    // shader. The call count is already 0.
    if (list.Batches().empty() || viewport.x <= 0.0f || viewport.y <= 0.0f) return;
    Gl& g = *_gl;
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that opaque targets stay opaque. Half-transparent paint
    // over alpha 1 gives 0.5 + 1 * 0.5 = 1; with the colour factors it would give 0.25 + 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, static_cast<GLsizei>(viewport.x), static_cast<GLsizei>(viewport.y));

    glUseProgram(g.program);
    glUniform2f(g.viewport, viewport.x, viewport.y);
    glUniform1i(g.atlas, 0);
    // Bound before the index buffer is touched, since that binding belongs to whichever vertex
    // array is current.
    glBindVertexArray(g.vao);
    const std::size_t vbytes = list.Vertices().size() * sizeof(UiVertex);
    const std::size_t ibytes = list.Indices().size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Growing to twice the need spares a reallocation for each small increase. A list of 1000
    // bytes makes a buffer of 2000, which then serves 1800 bytes unchanged; 2100 bytes make it
    // 4200.
    if (vbytes > g.vboBytes) {
        g.vboBytes = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.Vertices().data());
    if (ibytes > g.iboBytes) {
        g.iboBytes = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.iboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.Indices().data());

    glActiveTexture(GL_TEXTURE0);
    for (const DrawBatch& b : list.Batches()) {
        if (b.indexCount == 0 || !b.texture) continue;
        glBindTexture(GL_TEXTURE_2D, g.TextureFor(b.texture));
        // GL wants a byte offset into the bound index buffer: a first index of 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++_drawCalls;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}

}  // namespace engine::ui
