#include "engine/render/TurnedCompositing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {
namespace {

// Sampling positions are fixed point with 16 fraction bits; the top 7 of them weigh the
// neighbouring pixels (as finely as Cairo's own bilinear filter).
constexpr int kFractionBits = 16;
constexpr double kFixedOne = static_cast<double>(int64_t{1} << kFractionBits);
constexpr int kWeightBits = 7;
constexpr int kWeightShift = kFractionBits - kWeightBits;
constexpr uint16_t kWeightOne = 1 << kWeightBits;
constexpr uint16_t kWeightMask = kWeightOne - 1;
constexpr uint16_t kWeightRound = kWeightOne / 2;
// Farthest sampling position handled, in image pixels: fixed point stays well inside 64 bits.
constexpr double kMaxPosition = 1e9;

// Four and eight 8-bit channels, widened to 16 bits to weigh them. The compiler maps these
// onto the processor's vector registers where it has them.
typedef uint8_t Bytes4 __attribute__((vector_size(4)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Lanes4 __attribute__((vector_size(8)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

// The alpha channel's place among a pixel word's bytes in memory.
constexpr int kAlphaLane = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 3 : 0;

// The part of the image that is sampled: premultiplied ARGB words, transparent outside.
struct Source {
  const uint8_t* data;
  int stride;
  int64_t x0, y0, x1, y1;  // the part, in whole pixels
  uint32_t opaque;         // alpha bits set into each word (the alpha byte of 24-bit images is unused)

  uint32_t texel(int64_t x, int64_t y) const {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return 0;
    uint32_t word;
    std::memcpy(&word, data + y * stride + x * 4, 4);
    return word | opaque;
  }

  // The colour at a sampling position (pixel centres at whole numbers), weighed between its
  // four neighbours.
  Lanes4 sample(int64_t u, int64_t v) const {
    const int64_t i = u >> kFractionBits;
    const int64_t j = v >> kFractionBits;
    const uint16_t wx = static_cast<uint16_t>((u >> kWeightShift) & kWeightMask);
    const uint16_t wy = static_cast<uint16_t>((v >> kWeightShift) & kWeightMask);
    uint64_t top;
    uint64_t bottom;
    if (i >= x0 && i + 1 < x1 && j >= y0 && j + 1 < y1) {
      const uint8_t* at = data + j * stride + i * 4;
      std::memcpy(&top, at, 8);
      std::memcpy(&bottom, at + stride, 8);
      const uint64_t both = (uint64_t{opaque} << 32) | opaque;
      top |= both;
      bottom |= both;
    } else {
      const uint32_t t[2] = {texel(i, j), texel(i + 1, j)};
      const uint32_t b[2] = {texel(i, j + 1), texel(i + 1, j + 1)};
      std::memcpy(&top, t, 8);
      std::memcpy(&bottom, b, 8);
    }
    Bytes8 topBytes;
    Bytes8 bottomBytes;
    std::memcpy(&topBytes, &top, 8);
    std::memcpy(&bottomBytes, &bottom, 8);
    // Down the two columns first, then across.
    const uint16_t above = kWeightOne - wy;
    const Lanes8 columns = (__builtin_convertvector(topBytes, Lanes8) * above +
                            __builtin_convertvector(bottomBytes, Lanes8) * wy + kWeightRound) >>
                           kWeightBits;
    Lanes4 left;
    Lanes4 right;
    std::memcpy(&left, &columns, 8);
    std::memcpy(&right, reinterpret_cast<const char*>(&columns) + 8, 8);
    return (left * static_cast<uint16_t>(kWeightOne - wx) + right * wx + kWeightRound) >> kWeightBits;
  }
};

// A premultiplied colour over the pixel word at `to`.
inline void blendOver(uint8_t* to, Lanes4 colour) {
  const uint16_t alpha = colour[kAlphaLane];
  if (alpha == 0) return;
  if (alpha < 255) {
    Bytes4 under;
    std::memcpy(&under, to, 4);
    // under × (255 − alpha) / 255, rounded.
    const Lanes4 kept = __builtin_convertvector(under, Lanes4) * static_cast<uint16_t>(255 - alpha) + 128;
    colour += (kept + (kept >> 8)) >> 8;
  }
  const Bytes4 out = __builtin_convertvector(colour, Bytes4);
  std::memcpy(to, &out, 4);
}

// Narrows the columns [first, last) of a row to those where start + k × step lies strictly
// between lo and hi, give or take one column (the caller's sampling decides exactly).
void narrowSpan(double start, double step, double lo, double hi, double& first, double& last) {
  if (step == 0) {
    if (!(start > lo - 1 && start < hi + 1)) last = first;
    return;
  }
  double a = (lo - start) / step;
  double b = (hi - start) / step;
  if (a > b) std::swap(a, b);
  first = std::max(first, std::floor(a) - 1);
  last = std::min(last, std::ceil(b) + 1);
}

struct Box {
  int x0, y0, x1, y1;  // target pixels, end exclusive
};

bool isWhole(double value) { return std::floor(value) == value; }

}  // namespace

bool compositeTurnedImage(cairo_t* cr, cairo_surface_t* image, const Rect& part, float alpha) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
      cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) {
    return false;
  }
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  double offsetX = 0;
  double offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (scaleX != 1 || scaleY != 1 || !isWhole(offsetX) || !isWhole(offsetY)) return false;

  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  cairo_matrix_t toImage = toDevice;
  if (cairo_matrix_invert(&toImage) != CAIRO_STATUS_SUCCESS) return false;

  const int imageWidth = cairo_image_surface_get_width(image);
  const int imageHeight = cairo_image_surface_get_height(image);
  Source source{};
  source.x0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(part.getMinX())));
  source.y0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(part.getMinY())));
  source.x1 = std::min<int64_t>(imageWidth, static_cast<int64_t>(std::ceil(part.getMaxX())));
  source.y1 = std::min<int64_t>(imageHeight, static_cast<int64_t>(std::ceil(part.getMaxY())));
  if (source.x0 >= source.x1 || source.y0 >= source.y1) return true;  // nothing to draw

  // The part's bounding box in target pixels, a pixel wider all round for the soft edge.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int corner = 0; corner < 4; ++corner) {
    double x = static_cast<double>((corner & 1) ? source.x1 : source.x0);
    double y = static_cast<double>((corner & 2) ? source.y1 : source.y0);
    cairo_matrix_transform_point(&toDevice, &x, &y);
    minX = std::min(minX, x + offsetX);
    maxX = std::max(maxX, x + offsetX);
    minY = std::min(minY, y + offsetY);
    maxY = std::max(maxY, y + offsetY);
  }
  const int targetWidth = cairo_image_surface_get_width(target);
  const int targetHeight = cairo_image_surface_get_height(target);
  if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY))) {
    return false;
  }
  const Box bounds{static_cast<int>(std::max(0.0, std::floor(minX) - 1)),
                   static_cast<int>(std::max(0.0, std::floor(minY) - 1)),
                   static_cast<int>(std::min<double>(targetWidth, std::ceil(maxX) + 1)),
                   static_cast<int>(std::min<double>(targetHeight, std::ceil(maxY) + 1))};
  if (bounds.x0 >= bounds.x1 || bounds.y0 >= bounds.y1) return true;  // off the picture
  // A nearly flat transform sends the box's pixels far from the image: left to Cairo.
  for (int corner = 0; corner < 4; ++corner) {
    double x = ((corner & 1) ? bounds.x1 : bounds.x0) - offsetX;
    double y = ((corner & 2) ? bounds.y1 : bounds.y0) - offsetY;
    cairo_matrix_transform_point(&toImage, &x, &y);
    if (!(std::fabs(x) < kMaxPosition && std::fabs(y) < kMaxPosition)) return false;
  }

  // The clip, in device space.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  bool usable = clip->status == CAIRO_STATUS_SUCCESS;
  for (int k = 0; usable && k < clip->num_rectangles; ++k) {
    const cairo_rectangle_t& r = clip->rectangles[k];
    usable = isWhole(r.x) && isWhole(r.y) && isWhole(r.width) && isWhole(r.height);
  }
  if (!usable) {
    cairo_rectangle_list_destroy(clip);
    return false;
  }

  const uint16_t alphaScale = static_cast<uint16_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 256.0f));
  source.data = cairo_image_surface_get_data(image);
  source.stride = cairo_image_surface_get_stride(image);
  source.opaque = format == CAIRO_FORMAT_RGB24 ? uint32_t{0xff} << (kAlphaLane * 8) : 0;
  cairo_surface_flush(target);
  cairo_surface_flush(image);
  uint8_t* pixels = cairo_image_surface_get_data(target);
  const int targetStride = cairo_image_surface_get_stride(target);
  // Moving one pixel right in the target moves the sampling position by (du, dv).
  const double du = toImage.xx;
  const double dv = toImage.yx;
  const int64_t duFixed = std::llround(du * kFixedOne);
  const int64_t dvFixed = std::llround(dv * kFixedOne);

  for (int k = 0; alphaScale > 0 && k < clip->num_rectangles; ++k) {
    const cairo_rectangle_t& r = clip->rectangles[k];
    const Box box{std::max(bounds.x0, static_cast<int>(r.x + offsetX)),
                  std::max(bounds.y0, static_cast<int>(r.y + offsetY)),
                  std::min(bounds.x1, static_cast<int>(r.x + r.width + offsetX)),
                  std::min(bounds.y1, static_cast<int>(r.y + r.height + offsetY))};
    for (int y = box.y0; y < box.y1; ++y) {
      // The sampling position of the row's first pixel centre; image pixel centres are at
      // whole numbers, hence the half pixel off.
      double u = box.x0 + 0.5 - offsetX;
      double v = y + 0.5 - offsetY;
      cairo_matrix_transform_point(&toImage, &u, &v);
      u -= 0.5;
      v -= 0.5;
      // Only columns whose samples reach into the part.
      double first = 0;
      double last = box.x1 - box.x0;
      narrowSpan(u, du, static_cast<double>(source.x0 - 1), static_cast<double>(source.x1), first, last);
      narrowSpan(v, dv, static_cast<double>(source.y0 - 1), static_cast<double>(source.y1), first, last);
      first = std::max(first, 0.0);
      if (first >= last) continue;
      int64_t su = std::llround((u + first * du) * kFixedOne);
      int64_t sv = std::llround((v + first * dv) * kFixedOne);
      uint8_t* to = pixels + static_cast<size_t>(y) * targetStride;
      for (int x = box.x0 + static_cast<int>(first); x < box.x0 + static_cast<int>(last);
           ++x, su += duFixed, sv += dvFixed) {
        Lanes4 colour = source.sample(su, sv);
        if (alphaScale < 256) colour = (colour * alphaScale + 128) >> 8;
        blendOver(to + static_cast<size_t>(x) * 4, colour);
      }
    }
  }
  cairo_rectangle_list_destroy(clip);
  cairo_surface_mark_dirty_rectangle(target, bounds.x0 - offsetX, bounds.y0 - offsetY,
                                     bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
  return true;
}

}  // namespace eng
