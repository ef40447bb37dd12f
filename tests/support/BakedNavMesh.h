#pragma once
// Baked navigation mesh files edited the way a person with a hex editor would: a field of the
// tile changed and the file's checksum made right again, so that only the tile's own checks
// stand between the edit and Detour. The layout is NavMesh's: a 32-byte header (magic,
// version, data size, reserved, input hash, data hash), then Detour's tile data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace test {

constexpr std::size_t kBakedHeaderSize = 32;

// Sets the header's data size and checksum to those of the tile data that follows it.
inline void Reseal(std::string& bytes) {
    if (bytes.size() < kBakedHeaderSize) return;
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size() - kBakedHeaderSize);
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a, as NavMesh writes it
    for (std::size_t i = kBakedHeaderSize; i < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    std::memcpy(bytes.data() + 8, &size, sizeof size);
    std::memcpy(bytes.data() + 24, &h, sizeof h);
}

// The value of type T at `offset` of the tile data, and setting it.
template <class T>
T TileValue(const std::string& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + kBakedHeaderSize + offset, sizeof value);
    return value;
}

template <class T>
void SetTileValue(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + kBakedHeaderSize + offset, &value, sizeof value);
}

}  // namespace test
