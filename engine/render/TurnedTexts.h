#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/TextPainter.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace eng {

class TurnedImages;

// Turned (rotated or skewed) texts, drawn upright once into a picture at their size on the
// screen and then composited turned. Glyphs at a new angle would otherwise be loaded, hinted
// and smoothed anew in every frame of a turning animation (a card's rank on a dealt card).
// A picture that was not drawn in the last frame is let go.
class TurnedTexts {
 public:
  TurnedTexts() = default;
  ~TurnedTexts();
  TurnedTexts(const TurnedTexts&) = delete;
  TurnedTexts& operator=(const TurnedTexts&) = delete;

  // Draws the block with the context's current transform as node space, through the painter
  // the first time; the picture goes through the turned images kept from frame to frame
  // (a text that stays still is then copied). False when the transform is not turned, or the
  // picture would be too big (the caller draws the text directly).
  bool draw(cairo_t* cr, TextPainter& painter, TurnedImages& images, const TextBlock& block);
  // Ends a frame: pictures not drawn in it go.
  void endFrame();
  size_t size() const { return _kept.size(); }

 private:
  struct Kept {
    cairo_surface_t* picture = nullptr;  // null when the text leaves no ink
    double left = 0, top = 0;            // the picture's corner in the upright, scaled space
    bool direct = false;                 // too big for a picture: drawn directly
    bool used = true;                    // drawn in the current frame
  };
  // The block drawn upright under scale (scaleX, -scaleY), cut to its ink (no picture when it
  // leaves none).
  static Kept render(cairo_t* cr, TextPainter& painter, const TextBlock& block, double scaleX,
                     double scaleY);
  static void release(Kept& kept);

  std::unordered_map<std::string, Kept> _kept;  // by the block's contents and scale
  int64_t _pixels = 0;
};

}  // namespace eng
