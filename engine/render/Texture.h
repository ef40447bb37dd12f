#pragma once
// Texture: RGBA8 pixels kept on the CPU side (rows bottom to top, as GL samples them); the GPU
// copy is made on first use and refreshed when Version() moves.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class Texture {
public:
    // pixels holds width·height RGBA quadruplets; throws std::invalid_argument when it does not.
    Texture(int width, int height, std::vector<std::uint8_t> pixels, std::string name = "Texture");
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads a PNG, JPEG or BMP file; throws std::runtime_error naming the file when it cannot.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // A soft round spot, white in the middle fading to transparent: the default particle sprite.
    static std::shared_ptr<Texture> SoftDot(int size = 32);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    const std::string& Name() const { return _name; }
    std::uint64_t Id() const { return _id; }
    std::uint32_t Version() const { return _version; }
    bool Smooth() const { return _smooth; }
    void SetSmooth(bool smooth) {
        _smooth = smooth;
        ++_version;
    }

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    std::string _name;
    std::uint64_t _id;
    std::uint32_t _version = 1;
    bool _smooth = true;
};

// As for meshes: ids of destroyed textures, kept only while a GPU cache tracks them.
void TrackTextureReleases(bool on);
void TakeReleasedTextureIds(std::vector<std::uint64_t>& out);

}  // namespace engine::render
