#include "engine/render/TurnedTexts.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/KeptPictures.h"
#include "engine/render/TurnedCompositing.h"
#include "engine/render/TurnedImages.h"

namespace eng {
namespace {

// Pixels kept at most (16 MiB); past that the frame's pictures are let go at its end.
constexpr int64_t kMaxPixels = 4 * 1024 * 1024;
// Largest picture of one text, in pixels; a bigger one is drawn directly.
constexpr int64_t kMaxPicturePixels = 512 * 512;
// A text's scale on the screen is taken to this fraction, so that the rounding noise of a
// turning transform finds the same picture frame after frame. The picture is then composited
// with the exact transform: only its sharpness follows the rounded scale.
constexpr double kScaleSteps = 64.0;
// Transparent pixels around the ink: the smoothing of the turned picture fades into them.
constexpr int kMargin = 1;

double roundedScale(double scale) { return std::max(1.0, std::round(scale * kScaleSteps)) / kScaleSteps; }

template <typename T>
void put(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put(std::string& key, const Color4F& c) {
  put(key, c.r);
  put(key, c.g);
  put(key, c.b);
  put(key, c.a);
}

// Everything that decides the picture of a block at a scale.
std::string keyOf(const TextBlock& block, double scaleX, double scaleY) {
  std::string key;
  put(key, scaleX);
  put(key, scaleY);
  put(key, block.fontSize);
  put(key, block.lineSpacing);
  put(key, block.box.width);
  put(key, block.box.height);
  put(key, block.hAlignment);
  put(key, block.vAlignment);
  put(key, block.bold);
  put(key, block.color);
  put(key, block.outline);
  put(key, block.outlineColor);
  put(key, block.outlineSize);
  put(key, block.shadow);
  put(key, block.shadowColor);
  put(key, block.shadowOffset.width);
  put(key, block.shadowOffset.height);
  for (const std::string& line : block.lines) {
    put(key, line.size());
    key += line;
  }
  return key;
}

}  // namespace

TurnedTexts::~TurnedTexts() {
  for (auto& [key, kept] : _kept) release(kept);
}

void TurnedTexts::release(Kept& kept) {
  if (kept.picture) cairo_surface_destroy(kept.picture);
  kept.picture = nullptr;
}

TurnedTexts::Kept TurnedTexts::render(cairo_t* cr, TextPainter& painter, const TextBlock& block,
                                      double scaleX, double scaleY) {
  // Recorded first, to find where the ink lies (outlines, shadows and overhanging glyphs
  // reach past the box), then played into a picture of just that size.
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* recorder = cairo_create(recording);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  cairo_set_font_options(recorder, options);
  cairo_font_options_destroy(options);
  cairo_scale(recorder, scaleX, -scaleY);
  painter.draw(recorder, block);
  cairo_destroy(recorder);
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
  Kept kept;
  const double left = std::floor(x) - kMargin;
  const double top = std::floor(y) - kMargin;
  const double width = std::ceil(x + w) + kMargin - left;
  const double height = std::ceil(y + h) + kMargin - top;
  kept.direct = w > 0 && h > 0 && width * height > static_cast<double>(kMaxPicturePixels);
  if (w > 0 && h > 0 && !kept.direct) {
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                          static_cast<int>(height));
    cairo_t* player = cairo_create(picture);
    cairo_set_source_surface(player, recording, -left, -top);
    cairo_paint(player);
    cairo_destroy(player);
    cairo_surface_flush(picture);
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
      kept.picture = picture;
    } else {
      cairo_surface_destroy(picture);
      kept.direct = true;
    }
    kept.left = left;
    kept.top = top;
  }
  cairo_surface_destroy(recording);
  return kept;
}

bool TurnedTexts::draw(cairo_t* cr, TextPainter& painter, TurnedImages& images, const TextBlock& block) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy == 0 && m.yx == 0) return false;
  if (block.lines.empty() || !(block.fontSize > 0)) return true;
  const double scaleX = roundedScale(std::hypot(m.xx, m.yx));
  const double scaleY = roundedScale(std::hypot(m.xy, m.yy));
  // A text far bigger than its box (or a huge box) is not worth a picture.
  const double boxPixels = (block.box.width * scaleX + 4 * block.fontSize * scaleX) *
                           (block.box.height * scaleY + 4 * block.fontSize * scaleY);
  if (!(boxPixels <= static_cast<double>(kMaxPicturePixels))) return false;
  const std::string key = keyOf(block, scaleX, scaleY);
  auto found = _kept.find(key);
  if (found == _kept.end()) {
    Kept made = render(cr, painter, block, scaleX, scaleY);
    if (made.picture) {
      _pixels += pixelsOf(made.picture);
    }
    found = _kept.emplace(key, made).first;
  }
  Kept& kept = found->second;
  kept.used = true;
  if (kept.direct) return false;
  if (!kept.picture) return true;  // no ink
  cairo_save(cr);
  // Picture pixels → the upright scaled space → node space → device.
  cairo_scale(cr, 1.0 / scaleX, -1.0 / scaleY);
  cairo_translate(cr, kept.left, kept.top);
  const Rect whole(0, 0, static_cast<float>(cairo_image_surface_get_width(kept.picture)),
                   static_cast<float>(cairo_image_surface_get_height(kept.picture)));
  if (!images.draw(cr, kept.picture, whole, 1.0f) && !compositeTurnedImage(cr, kept.picture, whole, 1.0f)) {
    cairo_set_source_surface(cr, kept.picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return true;
}

void TurnedTexts::endFrame() { endKeptFrame(_kept, _pixels, kMaxPixels, release); }

}  // namespace eng
