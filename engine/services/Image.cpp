/*
 * Decodes PNG or JPEG bytes into RGBA rows without padding, and writes such rows back as PNG. The
 * leading bytes choose the decoder, not the file name. Both decoders check the size claimed in the
 * header before they allocate pixels, and set the members only after the whole picture has
 * decoded. Since initWithImageData() clears the image first, a failure at any point leaves it
 * empty.
 */
#include "engine/services/Image.h"

#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr size_t kBytesPerPixel = 4;
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

template <size_t N>
bool startsWith(const uint8_t* data, size_t len, const uint8_t (&signature)[N]) {
  return len >= N && std::memcmp(data, signature, N) == 0;
}

// The sides are tested before the product, so w * h is at most 8192 * 8192 and cannot overflow.
// The pixel cap is the tighter limit for large squares: 4096 x 4096 is exactly 16777216 and
// passes, 8192 x 2049 is refused.
bool acceptableSize(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide ||
      w * h > Image::kMaxPixels) {
    log("Image: a %lld x %lld picture is refused (at most %d per side, %lld pixels)",
        static_cast<long long>(w), static_cast<long long>(h), Image::kMaxSide,
        static_cast<long long>(Image::kMaxPixels));
    return false;
  }
  return true;
}

// libjpeg reports errors through a callback that must not return: it jumps back into
// decodeJPEG. Everything the decoder owns lives in this heap block, so no C++ object of the
// decoding frame is skipped or left indeterminate by the jump.
struct JpegDecoder {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf failed;
  std::vector<uint8_t> pixels;
};

// Finds the decoder through client_data, which decodeJPEG() sets before the first libjpeg call
// that can fail.
[[noreturn]] void jpegFail(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  log("Image: JPEG decoding failed: %s", message);
  auto* decoder = reinterpret_cast<JpegDecoder*>(info->client_data);
  // Lands in the setjmp branch of decodeJPEG(), which destroys the decompressor and returns false.
  std::longjmp(decoder->failed, 1);
}

// libjpeg passes a negative level for warnings and zero or more for trace messages, which are
// dropped here.
void jpegWarning(j_common_ptr info, int level) {
  // Past the end of the data libjpeg would paint the missing rows grey and report success:
  // a cut file (an interrupted download or write) is not a picture.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    jpegFail(info);
  }
  // Counting the warnings lets only the first one of a picture reach the log.
  if (level < 0 && info->err->num_warnings++ == 0) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    log("Image: JPEG data is damaged, decoding goes on: %s", message);
  }
}

}  // namespace

bool Image::initWithImageFile(const std::string& fullPath) {
  std::string bytes;
  if (!readWholeFile(fullPath, bytes)) {
    log("Image: cannot read %s", fullPath.c_str());
    // Needed on this path only: initWithImageData() does its own clearing but is not reached.
    clear();
    return false;
  }
  if (!initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    log("Image: %s is not a PNG or JPEG picture", fullPath.c_str());
    return false;
  }
  return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t len) {
  clear();
  if (!data || len == 0) {
    return false;
  }
  if (startsWith(data, len, kPngSignature)) {
    return decodePNG(data, len);
  }
  if (startsWith(data, len, kJpegSignature)) {
    return decodeJPEG(data, len);
  }
  return false;
}

bool Image::decodePNG(const uint8_t* data, size_t len) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, len)) {
    log("Image: PNG decoding failed: %s", png.message);
    png_image_free(&png);
    return false;
  }
  // The header alone has been read so far, so a huge claimed size is refused before any pixel
  // memory is taken.
  if (!acceptableSize(png.width, png.height)) {
    png_image_free(&png);
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which computes the buffer from the format: 4 bytes per
  // pixel whatever the file stores.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means packed rows, top to bottom. No background colour is needed because the
  // alpha channel is kept.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    log("Image: PNG decoding failed: %s", png.message);
    png_image_free(&png);
    return false;
  }
  _width = static_cast<int>(png.width);
  _height = static_cast<int>(png.height);
  _rgba = std::move(pixels);
  png_image_free(&png);
  return true;
}

bool Image::decodeJPEG(const uint8_t* data, size_t len) {
  auto decoder = std::make_unique<JpegDecoder>();
  jpeg_decompress_struct& info = decoder->info;
  // jpeg_std_error() fills the whole table, so the two handlers are replaced after it.
  info.err = jpeg_std_error(&decoder->errors);
  decoder->errors.error_exit = jpegFail;
  decoder->errors.emit_message = jpegWarning;
  info.client_data = decoder.get();
  // Has to come before jpeg_create_decompress(), which can already report an error. Later failures
  // in this function return here a second time; the zeroed info makes destroying it valid even if
  // creation did not finish.
  if (setjmp(decoder->failed)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(len));
  jpeg_read_header(&info, TRUE);
  if (!acceptableSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Makes libjpeg convert to four bytes per pixel itself; it must be chosen between reading the
  // header and starting the decompression.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t stride = static_cast<size_t>(info.output_width) * kBytesPerPixel;
  decoder->pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    // output_scanline is the number of rows already done, so it also gives the offset of the next
    // one: with a width of 100, row 3 starts at byte 1200.
    JSAMPROW row = decoder->pixels.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // Set after jpeg_finish_decompress(), which can still fail and jump back.
  _width = static_cast<int>(info.output_width);
  _height = static_cast<int>(info.output_height);
  _rgba = std::move(decoder->pixels);
  jpeg_destroy_decompress(&info);
  return true;
}

std::vector<uint8_t> Image::releaseRGBA() {
  std::vector<uint8_t> pixels = std::move(_rgba);
  // Resets the size as well, so that width and height do not describe pixels that have gone.
  clear();
  return pixels;
}

void Image::clear() {
  _width = 0;
  _height = 0;
  _rgba.clear();
}

bool Image::savePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  // The buffer must match exactly, since libpng is given no length: 2 x 3 pixels need 24 bytes.
  if (w <= 0 || h <= 0 ||
      rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * kBytesPerPixel) {
    log("Image: cannot save %s: %zu bytes do not make a %d x %d RGBA picture", path.c_str(),
        rgba.size(), w, h);
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_RGBA;
  // The temporary file sits beside the target, so the rename stays within one folder and replaces
  // an older picture in one step.
  const std::string partial = path + ".partial";
  bool written = png_image_write_to_file(&png, partial.c_str(), 0, rgba.data(), 0, nullptr);
  if (!written) {
    log("Image: cannot write %s: %s", path.c_str(), png.message);
  }
  png_image_free(&png);
  std::error_code ec;
  if (written) {
    std::filesystem::rename(partial, path, ec);
    if (ec) {
      log("Image: cannot write %s: %s", path.c_str(), ec.message().c_str());
    }
  }
  // Either a failed write or a failed rename drops the temporary file; the target keeps what it
  // held before.
  if (!written || ec) {
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace eng
