// Textures: files read back as written (rows bottom first, as GL samples them), and files that
// cannot be read are named in the error.
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace engine::render;

TEST(Texture, PngFilesLoadBottomRowFirst) {
    Image image;
    image.width = 2;
    image.height = 2;
    // Top row red, green; bottom row blue, white.
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const test::TempDir scratch("footfall-texture");
    const auto file = scratch / "written.png";
    std::string error;
    ASSERT_TRUE(WritePng(image, file, error)) << error;
    const auto t = Texture::Load(file);
    ASSERT_EQ(t->Width(), 2);
    ASSERT_EQ(t->Height(), 2);
    const auto& p = t->Pixels();
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin(), p.begin() + 4), (std::vector<std::uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin() + 8, p.begin() + 12), (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(Texture, UnreadableFilesAndWrongSizesAreRefused) {
    const test::TempDir scratch("footfall-texture");
    const auto missing = scratch / "no-such-texture.png";
    try {
        Texture::Load(missing);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string() + ": cannot be read as an image"), std::string::npos) << e.what();
    }
    const auto junk = scratch / "junk.png";
    std::ofstream(junk) << "not an image";
    EXPECT_THROW(Texture::Load(junk), std::runtime_error);
    EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
}

}  // namespace
