/*
 * Checks the decoding of PNG and JPEG pictures, the saving of PNGs, and the textures and texture
 * cache built on top of them. The helpers make the input in code: a pattern with known pixels, a
 * flat JPEG, and a PNG whose header is rewritten to claim another size. Pictures go through the
 * engine's own saver and back through its decoder, so expected pixels can be computed instead of
 * stored. The cache test uses the shared file lookup and texture cache, so it clears both at its
 * start and end.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/services/Image.h"
#include "engine/services/Texture.h"
#include "engine/services/TextureCache.h"
#include "engine/test/LogCapture.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::Image;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A w × h picture whose every pixel differs (alpha included), so a swapped channel, a flipped
// row or a lost alpha shows.
Bytes patternRGBA(int w, int h) {
  // In a 5 x 3 picture the last pixel, x 4 and y 2, is 160, 120, 194, 115. The values stay within
  // a byte up to 7 columns, 5 rows and 26 pixels; beyond that they wrap and pixels may repeat.
  Bytes rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60),
                               static_cast<uint8_t>(200 - x - y),
                               static_cast<uint8_t>(255 - 10 * (x + y * w))});
    }
  }
  return rgba;
}

// A baseline JPEG of one flat colour, made with libjpeg.
Bytes flatJPEG(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before the compressor is created, because creating it can
  // already report an error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  Bytes row;
  for (int x = 0; x < w; ++x) {
    row.insert(row.end(), {r, g, b});
  }
  // jpeg_write_scanlines moves next_scanline on, which ends the loop; the same row is handed over
  // for each line.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_compress(&info);
  // The pointer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer
  // with malloc, so it is copied here and freed by hand below.
  Bytes jpeg(out, out + outSize);
  jpeg_destroy_compress(&info);
  std::free(out);
  return jpeg;
}

// A real PNG whose header claims another size (the header checksum fixed up to match).
Bytes pngClaimingSize(const Bytes& png, uint32_t w, uint32_t h) {
  Bytes patched = png;
  // Offset 12 is where the chunk type starts, which puts the width at 16 and the height at 20.
  const size_t ihdr = 8 + 4;  // signature, chunk length; then "IHDR", width, height…
  // PNG numbers are big-endian: 100000 is written as 00 01 86 a0.
  for (int i = 0; i < 4; ++i) {
    patched[ihdr + 4 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
    patched[ihdr + 8 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
  }
  // The checksum covers the 4 bytes of the type and the 13 of data, but not the length. Left as it
  // was, the picture would be refused for a bad checksum before its size mattered.
  uint32_t crc = static_cast<uint32_t>(crc32(0, patched.data() + ihdr, 4 + 13));
  for (int i = 0; i < 4; ++i) {
    patched[ihdr + 4 + 13 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }
  return patched;
}

class ImageTest : public ::testing::Test {
 protected:
  // A PNG file of patternRGBA(w, h) written by the engine's own saver.
  std::string savedPattern(int w, int h, const std::string& name = "pattern.png") {
    std::string path = dir.file(name);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(Image::savePNG(path, w, h, patternRGBA(w, h)));
    return path;
  }

  FileTestTempDir dir;
  eng::test::LogCapture logs;
};

TEST_F(ImageTest, ASavedPNGIsARealPNGThatDecodesToTheSamePixels) {
  std::string path = savedPattern(5, 3);
  Bytes file = readBytes(path);
  // Guards the ranges below, which read the first 24 bytes.
  ASSERT_GT(file.size(), 24u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
            (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 24), (Bytes{0, 0, 0, 5, 0, 0, 0, 3}))
      << "width and height in the header";

  Image image;
  ASSERT_TRUE(image.initWithImageFile(path));
  EXPECT_EQ(image.getWidth(), 5);
  EXPECT_EQ(image.getHeight(), 3);
  EXPECT_EQ(image.getRGBA(), patternRGBA(5, 3));

  Image fromBytes;
  ASSERT_TRUE(fromBytes.initWithImageData(file.data(), file.size()));
  EXPECT_EQ(fromBytes.getRGBA(), patternRGBA(5, 3));
}

TEST_F(ImageTest, AJPEGDecodesToOpaqueRGBAOfItsSize) {
  Bytes jpeg = flatJPEG(16, 8, 200, 40, 90);
  Image image;
  ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size()));
  EXPECT_EQ(image.getWidth(), 16);
  EXPECT_EQ(image.getHeight(), 8);
  ASSERT_EQ(image.getRGBA().size(), 16u * 8u * 4u);
  // JPEG is lossy, so the colours may be off by up to 4; alpha is not stored in the file and must
  // be exactly 255.
  for (size_t i = 0; i < image.getRGBA().size(); i += 4) {
    const uint8_t* px = &image.getRGBA()[i];
    ASSERT_NEAR(px[0], 200, 4) << "pixel " << i / 4;
    ASSERT_NEAR(px[1], 40, 4) << "pixel " << i / 4;
    ASSERT_NEAR(px[2], 90, 4) << "pixel " << i / 4;
    ASSERT_EQ(px[3], 255) << "pixel " << i / 4;
  }
}

TEST_F(ImageTest, BytesThatAreNotAWholePictureFailCleanly) {
  Bytes png = readBytes(savedPattern(4, 4));
  Bytes jpeg = flatJPEG(32, 32, 1, 2, 3);
  // Eight bytes are the whole PNG signature, so the format is recognised and the failure has to
  // come from the decoder itself.
  Bytes pngGarbage(png.begin(), png.begin() + 8);
  pngGarbage.resize(200, 0x41);
  Bytes jpegGarbage{0xff, 0xd8, 0xff};
  jpegGarbage.resize(200, 0x42);
  // The last JPEG case loses 6 bytes, among them the two-byte end marker: its header and size are
  // intact, and only the picture data falls short.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"text", Bytes{'{', '"', 'a', '"', ':', '1', '}'}},
      {"an HTML error page", Bytes{'<', 'h', 't', 'm', 'l', '>', '4', '0', '4'}},
      {"PNG signature then garbage", pngGarbage},
      {"truncated PNG", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"JPEG signature then garbage", jpegGarbage},
      {"JPEG cut inside its header", Bytes(jpeg.begin(), jpeg.begin() + 20)},
      {"JPEG cut inside its picture data", Bytes(jpeg.begin(), jpeg.end() - 6)},
      {"PNG claiming a picture too large to hold", pngClaimingSize(png, 100000, 100000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    // Loads a good picture first, so that the checks below show it was cleared and not that the
    // image was empty all along.
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size())) << "a picture first";
    EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
    EXPECT_TRUE(image.isEmpty()) << "a failed decode leaves no old picture behind";
    EXPECT_EQ(image.getWidth(), 0);
  }
  EXPECT_TRUE(logs.contains("100000 x 100000 picture is refused"));
  Image none;
  EXPECT_FALSE(none.initWithImageFile(dir.file("missing.png")));
}

TEST_F(ImageTest, SavingRefusesBadSizesAndLeavesNoPartialFile) {
  // A 2 x 2 picture needs 16 bytes, so 15 is one short. The next two calls have no width and no
  // folder to write into.
  EXPECT_FALSE(Image::savePNG(dir.file("short.png"), 2, 2, Bytes(15)));
  EXPECT_FALSE(Image::savePNG(dir.file("zero.png"), 0, 2, Bytes()));
  EXPECT_FALSE(Image::savePNG(dir.file("no-folder/x.png"), 1, 1, Bytes(4)));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ImageTest, ATextureTakesTheImagesSizeAndRefusesAnEmptyImage) {
  Image image;
  ASSERT_TRUE(image.initWithImageFile(savedPattern(7, 2)));
  eng::Ptr<eng::Texture> texture = eng::makePtr<eng::Texture>();
  EXPECT_FALSE(texture->initWithImage(nullptr));
  Image empty;
  EXPECT_FALSE(texture->initWithImage(&empty));
  // The same texture was refused twice above, so this also shows that a failed attempt does not
  // spoil it.
  ASSERT_TRUE(texture->initWithImage(&image));
  EXPECT_EQ(texture->getPixelsWide(), 7);
  EXPECT_EQ(texture->getPixelsHigh(), 2);
  EXPECT_EQ(texture->getContentSize(), eng::Size(7, 2));
}

TEST_F(ImageTest, TheCacheKeepsTexturesByFileButNeverRemembersAFailure) {
  auto* files = eng::FileUtils::getInstance();
  auto* cache = eng::TextureCache::getInstance();
  files->reset();
  files->setResourceRoot(dir.path());
  // Other tests may have filled the shared cache, and the count of 1 at the end holds only from an
  // empty one.
  cache->removeAllTextures();

  EXPECT_EQ(cache->addImage("later.png"), nullptr) << "missing";
  writeBytes(dir.file("later.png"), Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'});
  EXPECT_EQ(cache->addImage("later.png"), nullptr) << "undecodable";
  // Overwrites the unreadable file under the same name, so a remembered failure would now show.
  savedPattern(3, 4, "later.png");
  eng::Texture* texture = cache->addImage("later.png");
  ASSERT_NE(texture, nullptr) << "the earlier failures were not cached";
  EXPECT_EQ(texture->getContentSize(), eng::Size(3, 4));
  // The pointers are compared, not the contents: a second load of the file would give another
  // object.
  EXPECT_EQ(cache->addImage("later.png"), texture);
  EXPECT_EQ(cache->addImage(dir.file("later.png")), texture) << "same file by full path";
  EXPECT_EQ(cache->size(), 1u);

  // The textures and the root refer to a folder that goes away with the fixture, so neither is
  // left for later tests.
  cache->removeAllTextures();
  files->reset();
}

}  // namespace
