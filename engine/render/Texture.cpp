/*
 * Makes CPU-side RGBA textures from an image file or from a formula; both ways end in the
 * constructor, which checks the pixel count. A texture takes a fresh id when built and its
 * destructor passes that id to one shared release list. A cache keyed by id switches the list on
 * with TrackTextureReleases and drains it with TakeReleasedTextureIds.
 */
#include "engine/render/Texture.h"

#include "engine/render/ReleasedIds.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine::render {
namespace {

// Left alive on purpose: resources held by other statics may be destroyed after this file's statics.
ReleasedIds& Released() {
    static ReleasedIds* ids = new ReleasedIds();
    return *ids;
}

// Ids count up from 1 and are not reused, so a cache entry for a destroyed texture cannot match a
// newer one.
std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels, std::string name)
    : _width(width), _height(height), _pixels(std::move(pixels)), _name(std::move(name)), _id(NextId()) {
    // The vector has already been moved, so the check reads _pixels. Sizes are tested for being
    // positive before the casts, which would turn a negative one huge. A 2x3 texture needs exactly
    // 24 bytes.
    if (width <= 0 || height <= 0 ||
        _pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::invalid_argument("texture '" + _name + "': " + std::to_string(_pixels.size()) +
                                    " bytes do not make " + std::to_string(width) + "x" + std::to_string(height) +
                                    " RGBA pixels");
}

Texture::~Texture() {
    Released().Released(_id);
}

void TrackTextureReleases(bool on) { Released().Track(on); }

void TakeReleasedTextureIds(std::vector<std::uint64_t>& out) { Released().Take(out); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The flip is a process-wide setting of the image library: on for this load only, so that
    // whoever else reads an image (a screenshot read back) gets it top row first as stored.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 makes the library deliver RGBA whatever the file holds; channels only receives
    // the file's own count.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    // Reset before the failure check, so a throw leaves the flip off too.
    stbi_set_flip_vertically_on_load(0);
    if (!data) throw std::runtime_error(file.string() + ": cannot be read as an image (" + stbi_failure_reason() + ")");
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(pixels), file.filename().string());
}

std::shared_ptr<Texture> Texture::SoftDot(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre as a share of the radius. For size 32, c is 15.5 and the
            // radius 16, so a corner pixel gets about 1.37 and clamps to alpha 0.
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep flattens the fade at the centre and the rim: a = 0.5 gives 127.5, stored
            // as 128.
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * a * a * (3.0f - 2.0f * a)));
        }
    return std::make_shared<Texture>(size, size, std::move(pixels), "SoftDot");
}

}  // namespace engine::render
