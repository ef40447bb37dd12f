#pragma once
// Image: RGBA8 pixels with the top row first (as image files store them), and PNG writing for
// screenshots and test references.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Pixel (x, y) counted from the bottom left, as screen points are.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) * 4];
    }
};

// Writes a PNG; on failure returns false with a message naming the file.
bool WritePng(const Image& image, const std::filesystem::path& file, std::string& error);

}  // namespace engine::render
