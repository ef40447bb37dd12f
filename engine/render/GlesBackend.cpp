/*
 * Draws DrawLists with OpenGL ES 3.0 into the window, or first into a smaller off-screen buffer
 * that is then stretched over the frame. A frame runs BeginFrame, BeginCameras, one Draw per
 * camera, EndCameras and EndFrame; BeginFrame sets the frame size and resets the counters that the
 * later steps use. Meshes and textures are uploaded the first time a draw needs them, cached by id
 * and uploaded again when their version changes; copies of destroyed ones are deleted at the next
 * BeginFrame. Every step needs the GL context current, including destruction, so the window must
 * outlive the backend.
 */
#include "engine/render/GlesBackend.h"

#include "engine/core/Log.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/Skinning.h"
#include "engine/render/Window.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {
namespace {

// --- Shaders (GLSL ES 3.00) ----------------------------------------------------------------------

const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
#ifdef SKINNED
layout(location = 4) in vec4 a_bones;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_bones[BONES];
#endif
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform int u_vertexColors;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
#ifdef SKINNED
    mat4 skin = u_bones[int(a_bones.x)] * a_weights.x + u_bones[int(a_bones.y)] * a_weights.y +
                u_bones[int(a_bones.z)] * a_weights.z + u_bones[int(a_bones.w)] * a_weights.w;
    vec4 world = skin * vec4(a_position, 1.0);
    v_normal = mat3(skin) * a_normal;
#else
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
#endif
    v_world = world.xyz;
    v_color = u_vertexColors == 1 ? a_color : vec4(1.0);
    v_uv = a_uv;
    gl_Position = u_viewProjection * world;
}
)";

// The light direction is the way light travels, so it is negated for the diffuse term and must
// have unit length. Ambient is scaled by 1.0 for a normal pointing straight up and by 0.7 for one
// pointing straight down. Fog goes by the straight distance from the eye, not by depth: with a
// range of 10 to 60, a point 35 away keeps half its own colour. The 1e-4 floor avoids a division
// by zero when start and end are equal.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_baseColor;
uniform int u_lit;
uniform int u_fog;
uniform sampler2D u_texture;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
    vec4 c = u_baseColor * v_color * texture(u_texture, v_uv);
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        float diffuse = max(dot(n, -u_lightDirection), 0.0);
        // Faces turned to the sky take a little more ambient than faces turned to the floor.
        vec3 light = u_ambient * (0.85 + 0.15 * n.y) + u_lightColor * diffuse;
        c.rgb *= light;
    }
    if (u_fog == 1) {
        float d = distance(v_world, u_eye);
        float f = clamp((u_fogRange.y - d) / max(u_fogRange.y - u_fogRange.x, 1e-4), 0.0, 1.0);
        c.rgb = mix(u_fogColor, c.rgb, f);
    }
    o_color = c;
}
)";

// Sprite vertices arrive in world space, so there is no model matrix. Locations 0, 2 and 3 match
// the mesh layout; 1, the normal, is left out because sprites are unlit.
const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    v_world = a_position;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Additive sprites fade to black in fog instead of towards the fog colour: black adds nothing,
// whereas the fog colour would be added on top of the frame and make distant sparks glow.
const char* const kSpriteFragment = R"(#version 300 es
precision highp float;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_world;
uniform vec4 u_baseColor;
uniform sampler2D u_texture;
uniform int u_fog;  // 0 none, 1 blend towards the fog colour, 2 fade out (additive)
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
    vec4 c = u_baseColor * v_color * texture(u_texture, v_uv);
    if (u_fog != 0) {
        float d = distance(v_world, u_eye);
        float f = clamp((u_fogRange.y - d) / max(u_fogRange.y - u_fogRange.x, 1e-4), 0.0, 1.0);
        if (u_fog == 1) c.rgb = mix(u_fogColor, c.rgb, f); else c.rgb *= f;
    }
    o_color = c;
}
)";

// The scaled picture of the cameras, stretched over the whole frame.
const char* const kBlitVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kBlitFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv); }
)";

// Returns a shader the caller must delete. On failure it deletes the shader itself and throws with
// the driver's log, with "what" naming the program concerned.
GLuint Compile(GLenum type, const std::string& source, const char* what) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("GL ES shader '") + what + "' does not compile: " + log);
    }
    return s;
}

// Inserts defines after the #version line.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    // GLSL ES 3.00 wants #version on the very first line, so the defines cannot simply go in
    // front.
    const std::size_t eol = s.find('\n');
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

// A program with its uniform locations. A uniform the shader lacks, or the compiler dropped, has
// location −1, and GL silently ignores writes to −1. That is why SetScene can set light values on
// the sprite program, which has none.
struct Program {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1, viewProjection = -1, vertexColors = -1, bones = -1;
    GLint baseColor = -1, lit = -1, fog = -1, texture = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fogRange = -1, eye = -1;

    void Build(const std::string& vs, const std::string& fs, const char* what) {
        const GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
        const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what);
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // Only marks the shaders for deletion; GL keeps them while they are attached and frees
        // them along with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            throw std::runtime_error(std::string("GL ES program '") + what + "' does not link: " + log);
        }
        const auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
        model = at("u_model");
        normalMatrix = at("u_normalMatrix");
        viewProjection = at("u_viewProjection");
        vertexColors = at("u_vertexColors");
        bones = at("u_bones");
        baseColor = at("u_baseColor");
        lit = at("u_lit");
        fog = at("u_fog");
        texture = at("u_texture");
        lightDirection = at("u_lightDirection");
        lightColor = at("u_lightColor");
        ambient = at("u_ambient");
        fogColor = at("u_fogColor");
        fogRange = at("u_fogRange");
        eye = at("u_eye");
        glUseProgram(id);
        // Every sampler reads texture unit 0. The value is stored in the program, so setting it
        // once is enough as long as drawing code binds its textures to unit 0.
        glUniform1i(texture, 0);
    }
};

// Vertex layout on the GPU: 36 bytes, colours as normalised bytes.
struct GpuVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
};
// 20 bytes per vertex. Bone indices are bytes, which the shader receives as plain floats and casts
// back to int.
struct GpuSkin {
    std::uint8_t bones[4];
    float weights[4];
};

// vao is 0 until the first upload and skin is 0 until a skinned version is uploaded; version is
// the mesh version the buffers hold.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, skin = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
};

// Clamps, then rounds to nearest: 0.5 becomes 128, and values above 1 become 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A source of 1.0 with alpha 0.25 over 0.4 gives 0.55 with Alpha (0.25 + 0.3) and 0.65 with
// Additive (0.25 + 0.4). The alpha channel has factors of its own: Alpha accumulates coverage,
// Additive leaves the frame's alpha alone.
void SetBlend(Blend blend) {
    switch (blend) {
        case Blend::Opaque:
            glDisable(GL_BLEND);
            break;
        case Blend::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

}  // namespace

// Owns every GL object of the backend, along with the scratch vectors that are kept between calls
// to avoid allocating again.
struct GlesBackend::Impl {
    Window& window;
    Program mesh, skinned, sprite, blit;
    // The off-screen buffer of the cameras below render scale 1; made on first use, remade when
    // its size changes.
    GLuint offscreen = 0, offscreenColor = 0, offscreenDepth = 0, blitVao = 0;
    glm::ivec2 offscreenSize{0};
    bool scaled = false;  // the cameras of this frame draw off screen
    // Keyed by id rather than address, so a new mesh at a freed mesh's address cannot be given the
    // old buffers.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint white = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    // Size in bytes of the storage behind spriteVbo; it only grows.
    std::size_t spriteCapacity = 0;
    std::vector<GpuVertex> vertexScratch;
    std::vector<GpuSkin> skinScratch;
    std::vector<std::uint64_t> released;
    std::vector<std::uint8_t> readScratch;
    // current counts the frame being drawn; EndFrame copies it to last, so readers never see a
    // half-counted frame.
    FrameStats current, last;
    glm::ivec2 frameSize{0};

    explicit Impl(Window& w) : window(w) {
        // Release tracking starts before anything can be uploaded, so that the id of each mesh or
        // texture destroyed later can be matched with its GPU copy.
        TrackMeshReleases(true);
        TrackTextureReleases(true);
        const std::string bones = "#define BONES " + std::to_string(kMaxBones) + "\n";
        mesh.Build(kMeshVertex, kMeshFragment, "mesh");
        skinned.Build(WithDefines(kMeshVertex, "#define SKINNED 1\n" + bones), kMeshFragment, "skinned mesh");
        sprite.Build(kSpriteVertex, kSpriteFragment, "sprite");
        blit.Build(kBlitVertex, kBlitFragment, "render scale blit");
        // Holds no attributes: the blit makes its corners from gl_VertexID.
        glGenVertexArrays(1, &blitVao);

        // Stands in when a material has no texture. Multiplying by white changes nothing, so the
        // shaders need no untextured variant.
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // The default minifying filter expects mipmaps; without this line the one-level texture
        // would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        // The vertex array remembers the buffer and layout set here. DrawSprites may give
        // spriteVbo new storage without repeating this, since the buffer's name stays the same.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
        glEnableVertexAttribArray(2);
        // Normalised bytes in memory order reach the shader as r, g, b, a in 0..1; this relies on
        // PackColor putting red in the lowest byte, on a little-endian machine.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, rgba)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
        glBindVertexArray(0);
    }

    ~Impl() {
        for (auto& [id, m] : meshes) Free(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &white);
        glDeleteBuffers(1, &spriteVbo);
        glDeleteVertexArrays(1, &spriteVao);
        glDeleteProgram(mesh.id);
        glDeleteProgram(skinned.id);
        glDeleteProgram(sprite.id);
        glDeleteProgram(blit.id);
        glDeleteVertexArrays(1, &blitVao);
        FreeOffscreen();
        TrackMeshReleases(false);
        TrackTextureReleases(false);
    }

    // Also resets the names and the size, so a second call does nothing and the next BindOffscreen
    // builds a new buffer.
    void FreeOffscreen() {
        if (offscreen) glDeleteFramebuffers(1, &offscreen);
        if (offscreenColor) glDeleteTextures(1, &offscreenColor);
        if (offscreenDepth) glDeleteRenderbuffers(1, &offscreenDepth);
        offscreen = offscreenColor = offscreenDepth = 0;
        offscreenSize = {0, 0};
    }

    // False (and drawing goes on at full size) when the driver refuses the buffer.
    bool BindOffscreen(glm::ivec2 size) {
        // Builds the buffer only when there is none or the size differs; otherwise it is just
        // bound and cleared again.
        if (!offscreen || offscreenSize != size) {
            FreeOffscreen();
            const DriverAllocations driver;
            glGenTextures(1, &offscreenColor);
            glBindTexture(GL_TEXTURE_2D, offscreenColor);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // Linear filtering smooths the stretch to full size, and as it uses no mipmaps the
            // single level is complete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            // Clamping stops the filter from mixing in the opposite edge of the picture at the
            // border.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenRenderbuffers(1, &offscreenDepth);
            // Depth goes to a renderbuffer rather than a texture because nothing samples it
            // afterwards.
            glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
            glGenFramebuffers(1, &offscreen);
            glBindFramebuffer(GL_FRAMEBUFFER, offscreen);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenColor, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth);
            offscreenSize = size;
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log().error("Render scale: the driver refuses a {}x{} off-screen buffer; drawing at full size", size.x, size.y);
                // Goes back to the window's framebuffer before freeing, so the cameras that follow
                // draw straight into the frame.
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                FreeOffscreen();
                return false;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen);
        glViewport(0, 0, size.x, size.y);
        // glClear obeys the depth mask; with writes off, the old depth values would survive the
        // clear.
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }

    // A camera rectangle in target pixels, in the pixels of the buffer drawn into.
    void Viewport(const CameraView& c, bool scissor) const {
        int x = c.x, y = c.y, w = c.width, h = c.height;
        // Rounds the near edges down and the far edges up, so cameras side by side may share a
        // pixel column but never leave a gap. With a 1280-wide frame and a 640-wide buffer, x 641
        // and width 639 become floor(320.5) = 320 and 640 − 320 = 320. The minimum of 1 keeps a
        // tiny rectangle from vanishing.
        if (scaled) {
            const float sx = static_cast<float>(offscreenSize.x) / static_cast<float>(frameSize.x);
            const float sy = static_cast<float>(offscreenSize.y) / static_cast<float>(frameSize.y);
            x = static_cast<int>(std::floor(static_cast<float>(c.x) * sx));
            y = static_cast<int>(std::floor(static_cast<float>(c.y) * sy));
            w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(c.x + c.width) * sx)) - x);
            h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(c.y + c.height) * sy)) - y);
        }
        if (scissor)
            glScissor(x, y, w, h);
        else
            glViewport(x, y, w, h);
    }

    static void Free(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        if (m.skin) glDeleteBuffers(1, &m.skin);
        glDeleteBuffers(1, &m.ebo);
        // Zeroes the names so that the entry reads as never uploaded.
        m = {};
    }

    void ReleaseDestroyed() {
        released.clear();
        TakeReleasedMeshIds(released);
        for (std::uint64_t id : released) {
            auto it = meshes.find(id);
            // A mesh that was never drawn has no GPU copy, so an unknown id is normal here.
            if (it == meshes.end()) continue;
            Free(it->second);
            meshes.erase(it);
        }
        // The scratch list is shared, so it is emptied to keep mesh ids from being looked up as
        // texture ids.
        released.clear();
        TakeReleasedTextureIds(released);
        for (std::uint64_t id : released) {
            auto it = textures.find(id);
            if (it == textures.end()) continue;
            glDeleteTextures(1, &it->second.id);
            textures.erase(it);
        }
    }

    // Returns the mesh's GPU copy, uploading it when it is new or its version has changed. The
    // reference survives later insertions, since unordered_map does not move its elements, but not
    // the erase in ReleaseDestroyed. An upload leaves no vertex array bound, so callers bind g.vao
    // afterwards.
    const GpuMesh& Upload(const Mesh& m) {
        GpuMesh& g = meshes[m.Id()];
        if (g.vao && g.version == m.Version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        // Must be bound before the attributes and the index buffer are set, because it is the
        // object that records them.
        glBindVertexArray(g.vao);
        vertexScratch.resize(m.Vertices().size());
        for (std::size_t i = 0; i < m.Vertices().size(); ++i) {
            const Vertex& v = m.Vertices()[i];
            GpuVertex& o = vertexScratch[i];
            std::memcpy(o.position, &v.position, sizeof o.position);
            std::memcpy(o.normal, &v.normal, sizeof o.normal);
            o.color[0] = ToByte(v.color.r);
            o.color[1] = ToByte(v.color.g);
            o.color[2] = ToByte(v.color.b);
            o.color[3] = ToByte(v.color.a);
            std::memcpy(o.uv, &v.uv, sizeof o.uv);
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Replaces the whole storage, so a new version may have a different number of vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch.size() * sizeof(GpuVertex)),
                     vertexScratch.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        if (m.IsSkinned()) {
            if (!g.skin) glGenBuffers(1, &g.skin);
            skinScratch.resize(m.BoneWeights().size());
            for (std::size_t i = 0; i < m.BoneWeights().size(); ++i) {
                const BoneWeight& w = m.BoneWeights()[i];
                for (std::size_t k = 0; k < 4; ++k) {
                    skinScratch[i].bones[k] = w.bone[k];
                    skinScratch[i].weights[k] = w.weight[k];
                }
            }
            glBindBuffer(GL_ARRAY_BUFFER, g.skin);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skinScratch.size() * sizeof(GpuSkin)),
                         skinScratch.data(), GL_STATIC_DRAW);
            const auto skinStride = static_cast<GLsizei>(sizeof(GpuSkin));
            glEnableVertexAttribArray(4);
            // Not normalised, unlike the colours: bone 7 must arrive as 7.0, not as 7/255.
            glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, skinStride, reinterpret_cast<void*>(offsetof(GpuSkin, bones)));
            glEnableVertexAttribArray(5);
            glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, skinStride, reinterpret_cast<void*>(offsetof(GpuSkin, weights)));
        } else {
            // A mesh that was skinned in an earlier version would otherwise keep reading its old
            // skin buffer through this vertex array.
            glDisableVertexAttribArray(4);
            glDisableVertexAttribArray(5);
        }
        // The index buffer binding belongs to the bound vertex array, so this has to happen before
        // the unbind below.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Indices().size() * sizeof(std::uint32_t)),
                     m.Indices().data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m.Indices().size());
        // Recorded last, so the stored version matches what the buffers now hold.
        g.version = m.Version();
        return g;
    }

    // Returns the texture's name without promising to bind it: only an upload binds, and to the
    // active unit. Callers therefore select unit 0 first and bind the result themselves.
    GLuint TextureOf(const Texture* t) {
        if (!t) return white;
        GpuTexture& g = textures[t->Id()];
        if (g.id && g.version == t->Version()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
        // Needed for the smooth filter, which reads mipmaps; the nearest filter reads only the
        // full-size level.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->Smooth() ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->Smooth() ? GL_LINEAR : GL_NEAREST);
        // Coordinates outside 0..1 tile the texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        g.version = t->Version();
        return g.id;
    }

    // Makes the program current and sets what stays the same for the whole camera. Uniforms belong
    // to their program, so each program needs its own call per list.
    void SetScene(const Program& p, const DrawList& list) {
        const Environment& e = list.environment;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(list.camera.viewProjection));
        glUniform3fv(p.eye, 1, glm::value_ptr(list.camera.position));
        // Intensity is folded into the colour: 0.8 at intensity 1.5 is sent as 1.2. With no light
        // the colour is zero, which removes the diffuse term without a shader switch.
        const float k = e.hasLight ? e.lightIntensity : 0.0f;
        glUniform3f(p.lightDirection, e.lightDirection.x, e.lightDirection.y, e.lightDirection.z);
        glUniform3f(p.lightColor, e.lightColor.r * k, e.lightColor.g * k, e.lightColor.b * k);
        glUniform3f(p.ambient, e.ambient.r, e.ambient.g, e.ambient.b);
        glUniform3f(p.fogColor, e.fogColor.r, e.fogColor.g, e.fogColor.b);
        glUniform2f(p.fogRange, e.fogStart, e.fogEnd);
    }

    // Draws the items in the order given and sets program and material uniforms only when they
    // change, which is where the sorting of opaque items pays off. SetScene must already have run
    // for both mesh programs with this list.
    void DrawItems(const std::vector<DrawItem>& items, const DrawList& list, bool blended) {
        const Program* bound = nullptr;
        const Material* lastMaterial = nullptr;
        for (const DrawItem& item : items) {
            const bool skin = item.paletteOffset >= 0;
            const Program& p = skin ? skinned : mesh;
            if (&p != bound) {
                glUseProgram(p.id);
                bound = &p;
                // The other program holds its own uniforms, so the material must be sent again
                // even if it is the same one.
                lastMaterial = nullptr;
            }
            const Material& m = *item.material;
            if (&m != lastMaterial) {
                glUniform4f(p.baseColor, m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
                glUniform1i(p.lit, m.shading == Shading::Lit ? 1 : 0);
                glUniform1i(p.vertexColors, m.vertexColors ? 1 : 0);
                glUniform1i(p.fog, list.environment.fog && m.fog ? 1 : 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, TextureOf(m.texture.get()));
                // The opaque pass leaves blending as DrawScene set it, switched off.
                if (blended) SetBlend(m.blend);
                lastMaterial = &m;
            }
            if (skin) {
                // Palette matrices already lead to world space, so skinned items need neither a
                // model nor a normal matrix.
                glUniformMatrix4fv(p.bones, item.paletteCount, GL_FALSE,
                                   glm::value_ptr(list.palettes[static_cast<std::size_t>(item.paletteOffset)]));
            } else {
                glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
                // Keeps normals perpendicular to surfaces under uneven scale: scaling x by 2
                // scales the normal's x by 0.5. The length changes, which the fragment shader
                // evens out by normalising.
                const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
                glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            }
            // Front faces are clockwise here; a mirrored model turns its triangles round, and
            // without the switch its outside would be culled.
            glFrontFace(item.mirrored ? GL_CCW : GL_CW);
            const GpuMesh& g = Upload(*item.mesh);
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            ++current.drawCalls;
        }
        glFrontFace(GL_CW);
    }

    // A camera's meshes, blended meshes and sprites, into the viewport already set.
    void DrawScene(const DrawList& list) {
        // Sets all the state it depends on rather than trusting what was left behind, for instance
        // by EndCameras, which switches depth test and culling off.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);

        // Both programs get the scene up front, because DrawItems may switch between them at any
        // item.
        SetScene(mesh, list);
        SetScene(skinned, list);
        DrawItems(list.opaque, list, false);
        if (!list.transparent.empty()) {
            // Blended surfaces are tested against opaque depth but write none, so they cannot hide
            // other blended surfaces or sprites drawn later.
            glDepthMask(GL_FALSE);
            DrawItems(list.transparent, list, true);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        DrawSprites(list);
    }

    void DrawSprites(const DrawList& list) {
        if (list.sprites.empty()) return;
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const std::size_t bytes = list.spriteVertices.size() * sizeof(SpriteVertex);
        // At least doubles when it has to grow, so reallocations become rare: from 10000 bytes, a
        // need of 12000 allocates 20000.
        if (bytes > spriteCapacity) {
            spriteCapacity = std::max(bytes, spriteCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity), nullptr, GL_STREAM_DRAW);
        }
        // All batches go up in one transfer; each then draws its own range through firstVertex.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.spriteVertices.data());
        // Also makes the sprite program current, which the glUniform calls in the loop need.
        SetScene(sprite, list);
        // Ribbons can show either side depending on how the trail bends, so neither side may be
        // culled.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        for (const SpriteBatch& b : list.sprites) {
            // A playing system without live particles still yields a batch, an empty one.
            if (b.vertexCount == 0) continue;
            const Material& m = *b.material;
            glUniform4f(sprite.baseColor, m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
            const bool fog = list.environment.fog && m.fog;
            glUniform1i(sprite.fog, !fog ? 0 : (m.blend == Blend::Additive ? 2 : 1));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureOf(m.texture.get()));
            // Sprites fade through their vertex alpha and write no depth, so an Opaque material is
            // blended as Alpha here.
            SetBlend(m.blend == Blend::Opaque ? Blend::Alpha : m.blend);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
            ++current.drawCalls;
        }
        // Turns depth writes back on; a later glClear of depth would otherwise have no effect.
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

GlesBackend::GlesBackend(Window& window) {
    // Covers the whole construction, in which the driver compiles and links all the programs.
    const DriverAllocations shaderCompiler;
    _impl = std::make_unique<Impl>(window);
}
GlesBackend::~GlesBackend() = default;

glm::ivec2 GlesBackend::TargetSize() const { return _impl->window.DrawableSize(); }

void GlesBackend::BeginFrame() {
    Impl& s = *_impl;
    // Done before any draw of the frame, so no copy is deleted between its upload and its use.
    s.ReleaseDestroyed();
    s.current = {};
    // Asked anew each frame, so a resized window takes effect here; the size then stays fixed
    // until the next BeginFrame.
    s.frameSize = TargetSize();
    // glClear is limited by the scissor rectangle, so a leftover one would leave part of the frame
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, s.frameSize.x, s.frameSize.y);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Goes off screen only for a positive size that differs from the frame. A 640×360 buffer under a
// 1280×720 frame is scaled; 1280×720 draws directly. BindOffscreen stands last in the condition,
// so it is not even tried when it isn't needed, and its refusal also means drawing directly.
void GlesBackend::BeginCameras(glm::ivec2 bufferSize) {
    RenderBackend::BeginCameras(bufferSize);
    Impl& s = *_impl;
    s.scaled = bufferSize.x > 0 && bufferSize.y > 0 && bufferSize != s.frameSize && s.BindOffscreen(bufferSize);
}

// Returns to the window's framebuffer and stretches the cameras' picture over it. Only colour is
// carried over; the window's depth buffer keeps the values from BeginFrame. Does nothing when the
// cameras drew directly.
void GlesBackend::EndCameras() {
    Impl& s = *_impl;
    if (!s.scaled) return;
    s.scaled = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s.frameSize.x, s.frameSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(s.blit.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.offscreenColor);
    glBindVertexArray(s.blitVao);
    // Vertices 0, 1 and 2 land on (−1, −1), (3, −1) and (−1, 3): one triangle larger than the
    // screen, so there is no diagonal seam as with two.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++s.current.drawCalls;
}

void GlesBackend::Draw(const DrawList& list) {
    Impl& s = *_impl;
    const CameraView& c = list.camera;
    ++s.current.cameras;
    s.current.triangles += list.triangles;
    s.Viewport(c, false);
    if (c.clear != ClearFlags::Nothing) {
        // glClear ignores the viewport, so only the scissor keeps one camera's clear out of the
        // rest of the frame.
        glEnable(GL_SCISSOR_TEST);
        s.Viewport(c, true);
        glDepthMask(GL_TRUE);
        if (c.clear == ClearFlags::SolidColor) {
            glClearColor(c.background.r, c.background.g, c.background.b, c.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Keeps the colours of the cameras drawn before, while their depth no longer hides
            // anything from this one.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    s.DrawScene(list);
}

void GlesBackend::Prepare(const DrawList& list) {
    Impl& s = *_impl;
    const DriverAllocations driver;
    // Saved and put back at the end, so warm-up draws do not show up in the frame's statistics.
    const FrameStats counted = s.current;
    s.Viewport(list.camera, false);
    // One pixel of the cleared buffer takes the draws and is cleared back as BeginFrame and the
    // off-screen buffer leave it; the driver still compiles and uploads all it would for them.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    s.DrawScene(list);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Waits until the driver has finished the work, so its cost falls here and not in the first
    // real frame.
    glFinish();
    s.current = counted;
}

// Copies the frame into out with the top row first. Reads whichever framebuffer is bound, which is
// the window's once EndCameras has run. out is changed only after the read has succeeded.
bool GlesBackend::ReadPixels(Image& out) {
    Impl& s = *_impl;
    const glm::ivec2 size = s.frameSize;
    if (size.x <= 0 || size.y <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    s.readScratch.resize(row * static_cast<std::size_t>(size.y));
    // Empties the queue of older errors, so that the check after glReadPixels reports on that call
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, s.readScratch.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = size.x;
    out.height = size.y;
    out.rgba.resize(s.readScratch.size());
    // GL delivers the bottom row first: in a frame 720 high, row 0 goes to row 719.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(&out.rgba[static_cast<std::size_t>(size.y - 1 - y) * row], &s.readScratch[static_cast<std::size_t>(y) * row], row);
    // The picture is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

// Publishes the counts before presenting; current keeps its values until the next BeginFrame
// resets it.
void GlesBackend::EndFrame() {
    _impl->last = _impl->current;
    _impl->window.Present();
}

FrameStats GlesBackend::LastFrame() const { return _impl->last; }

// Still counts meshes destroyed since the last BeginFrame, as their copies are dropped only there.
std::size_t GlesBackend::MeshesOnGpu() const { return _impl->meshes.size(); }

}  // namespace engine::render
