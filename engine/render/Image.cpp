/*
 * Checks that a picture's pixel buffer matches its dimensions, then has stb_image_write encode it
 * as an RGBA PNG, passing failures back as text.
 */
#include "engine/render/Image.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace engine::render {

bool WritePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = file.string() + ": no picture to write";
        return false;
    }
    // Cleared so a stale errno cannot be blamed; if it stays 0, the message gives no reason.
    errno = 0;
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = file.string() + ": cannot be written" + (errno ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    return true;
}

}  // namespace engine::render
