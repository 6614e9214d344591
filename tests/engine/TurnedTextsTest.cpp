/*
 * Draws texts twice, once through the kept pictures and once straight through the painter, and
 * compares the ink of the two frames. A text goes through block() for its values, place() for the
 * cairo transform, then drawKept() or drawDirect() into a 240 x 240 frame, which inkOf() sums up
 * as bounds, alpha and colour. The kept pictures live from frame to frame, so the order of draw()
 * and endFrame() decides which of them survive. The tests cover position and amount of ink, reuse
 * and release of pictures, and the texts that draw() turns down.
 */
#include "engine/render/TurnedTexts.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/TextPainter.h"
#include "engine/render/TurnedImages.h"

using eng::Color4F;
using eng::Size;
using eng::TextBlock;

namespace {

constexpr int kFrame = 240;

// Where a frame has ink (alpha above a quarter) and how much of it.
struct Ink {
  // The bounds start inside out, so a frame without ink keeps maxX at -1 and a first inked pixel
  // sets all four.
  int minX = kFrame, minY = kFrame, maxX = -1, maxY = -1;
  double alpha = 0;  // summed, 0..1 per pixel
  double red = 0, blue = 0;  // summed premultiplied channels
};

// Reads the pixels as 32-bit words with alpha in the top byte. Pixels below alpha 64 still count
// in the sums but not in the bounds, so a faint antialiased edge doesn't move the box.
Ink inkOf(cairo_surface_t* frame) {
  cairo_surface_flush(frame);
  const uint8_t* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  Ink ink;
  // Rows are stepped by the stride, which cairo may make longer than the width times four.
  for (int y = 0; y < kFrame; ++y) {
    for (int x = 0; x < kFrame; ++x) {
      uint32_t word;
      std::memcpy(&word, data + y * stride + x * 4, 4);
      const uint32_t a = word >> 24;
      ink.alpha += a / 255.0;
      ink.red += ((word >> 16) & 0xff) / 255.0;
      ink.blue += (word & 0xff) / 255.0;
      if (a < 64) continue;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  }
  return ink;
}

std::string describe(const Ink& ink) {
  return "(" + std::to_string(ink.minX) + "," + std::to_string(ink.minY) + ")-(" +
         std::to_string(ink.maxX) + "," + std::to_string(ink.maxY) + ") alpha " +
         std::to_string(ink.alpha);
}

// An opaque red one-line text whose box allows half the font size per byte: "10" gets a box of 24
// x 24.
TextBlock block(const std::string& text) {
  TextBlock b;
  b.lines = {text};
  b.fontSize = 24;
  b.box = Size(12.0f * static_cast<float>(text.size()), 24);
  b.color = Color4F(1, 0, 0, 1);
  return b;
}

// Node space → frame: the node's origin placed, turned (clockwise on screen), scaled and
// flipped to y up, as the renderer sets it.
struct Placement {
  double x, y, degrees, scale, skew;
};

// Cairo applies the transform added last to the points first: a node point is scaled and flipped,
// then skewed, turned and moved. At 90 degrees and scale 1, node point (10, 0) lands 10 pixels
// below the origin.
void place(cairo_t* cr, const Placement& p) {
  cairo_translate(cr, p.x, p.y);
  cairo_rotate(cr, p.degrees * M_PI / 180.0);
  cairo_matrix_t skew;
  // This gives x' = x + skew * y, with y already flipped: at skew 0.3 and scale 1, a point 24 up
  // in the node moves 7.2 to the left.
  cairo_matrix_init(&skew, 1, 0, p.skew, 1, 0, 0);
  cairo_transform(cr, &skew);
  cairo_scale(cr, p.scale, -p.scale);
}

class TurnedTextsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (cairo_surface_t* frame : frames) cairo_surface_destroy(frame);
  }
  // The fixture owns the frame until TearDown(), so callers must not destroy it.
  cairo_surface_t* newFrame() {
    frames.push_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrame, kFrame));
    return frames.back();
  }
  // Draws through the kept pictures (one frame); whether they took it.
  bool drawKept(cairo_surface_t* frame, const TextBlock& b, const Placement& p) {
    cairo_t* cr = cairo_create(frame);
    place(cr, p);
    const bool drawn = texts.draw(cr, painter, images, b);
    cairo_destroy(cr);
    // Both caches end their frame here, so one call is one whole frame. A test that needs two
    // draws in the same frame has to call texts.draw() itself.
    texts.endFrame();
    images.endFrame();
    return drawn;
  }
  void drawDirect(cairo_surface_t* frame, const TextBlock& b, const Placement& p) {
    cairo_t* cr = cairo_create(frame);
    place(cr, p);
    painter.draw(cr, b);
    cairo_destroy(cr);
  }

  eng::TextPainter painter;
  eng::TurnedImages images;
  eng::TurnedTexts texts;
  std::vector<cairo_surface_t*> frames;
};

// Each case is drawn both ways under one placement. The bounds may differ by two pixels and the
// summed alpha by a tenth, which leaves room for different antialiasing.
TEST_F(TurnedTextsTest, InkLiesWhereDirectDrawingPutsIt) {
  TextBlock shadowed = block("Gin 10");
  shadowed.shadow = true;
  shadowed.shadowColor = Color4F(0, 0, 1, 1);
  // Node space has y up, so a negative height drops the shadow downwards before the turn.
  shadowed.shadowOffset = Size(6, -6);
  shadowed.outline = true;
  shadowed.outlineSize = 3;
  shadowed.outlineColor = Color4F(0, 0, 0.5f, 1);
  TextBlock twoLines = block("KNOCK");
  twoLines.lines = {"KNOCK", "Q"};
  twoLines.box = Size(150, 60);
  twoLines.hAlignment = eng::TextHAlignment::CENTER;
  twoLines.vAlignment = eng::TextVAlignment::CENTER;
  twoLines.bold = true;
  struct Case {
    const char* name;
    TextBlock text;
    Placement placement;
  };
  const Case kCases[] = {
      {"card rank", block("10"), {100, 120, 17, 1, 0}},
      {"doubled, turned back", block("AQ"), {80, 150, -50, 2, 0}},
      {"shadow and outline reach past the box", shadowed, {60, 110, 15, 1, 0}},
      {"centred lines, quarter turn", twoLines, {150, 40, 90, 1, 0}},
      {"skewed", block("Stock"), {40, 120, 0, 1, 0.3}},
  };
  for (const Case& c : kCases) {
    cairo_surface_t* kept = newFrame();
    cairo_surface_t* direct = newFrame();
    EXPECT_TRUE(drawKept(kept, c.text, c.placement)) << c.name;
    drawDirect(direct, c.text, c.placement);
    const Ink a = inkOf(kept);
    const Ink b = inkOf(direct);
    // Without this check two blank frames would agree, both with bounds from 240 to -1, and the
    // case would pass.
    ASSERT_GE(b.maxX, 0) << c.name << ": the direct drawing has no ink";
    const bool samePlace = std::abs(a.minX - b.minX) <= 2 && std::abs(a.maxX - b.maxX) <= 2 &&
                           std::abs(a.minY - b.minY) <= 2 && std::abs(a.maxY - b.maxY) <= 2;
    EXPECT_TRUE(samePlace) << c.name << ": kept " << describe(a) << ", direct " << describe(b);
    EXPECT_NEAR(a.alpha, b.alpha, 0.1 * b.alpha) << c.name;
  }
}

TEST_F(TurnedTextsTest, OnePicturePerTextWhileItTurnsAndANewOneWhenItChanges) {
  const TextBlock rank = block("K");
  // At any angle, and with the rounding noise of a real transform in its scale, a text is
  // the same picture.
  for (const Placement& p : {Placement{100, 100, 10, 1.0 + 1e-7, 0}, Placement{120, 90, 63, 1.0 - 1e-7, 0}}) {
    cairo_t* cr = cairo_create(newFrame());
    place(cr, p);
    EXPECT_TRUE(texts.draw(cr, painter, images, rank));
    cairo_destroy(cr);
  }
  // Both draws belong to one frame, as endFrame() has not run yet. Matching the scales 1.0000001
  // and 0.9999999 exactly would leave two pictures here.
  EXPECT_EQ(1u, texts.size());
  texts.endFrame();
  images.endFrame();
  EXPECT_EQ(1u, texts.size()) << "drawn in the frame, kept";
  texts.endFrame();
  EXPECT_EQ(0u, texts.size()) << "not drawn in the last frame, let go";

  // Each change that shows makes a picture of its own, also in the frame that still draws
  // the text as it was.
  struct Change {
    const char* name;
    std::function<void(TextBlock&)> apply;
  };
  const Change kChanges[] = {
      {"text", [](TextBlock& b) { b.lines = {"Q"}; }},
      {"colour", [](TextBlock& b) { b.color = Color4F(0, 0, 1, 1); }},
      {"fading", [](TextBlock& b) { b.color.a = 0.5f; }},
      {"bold", [](TextBlock& b) { b.bold = true; }},
      {"size", [](TextBlock& b) { b.fontSize = 30; }},
      {"shadow", [](TextBlock& b) {
         b.shadow = true;
         b.shadowColor = Color4F(0, 0, 1, 1);
         b.shadowOffset = Size(4, -4);
       }},
  };
  const Placement turned{100, 100, 20, 1, 0};
  for (const Change& change : kChanges) {
    // The change is made to a copy, so each case differs from the same plain "K" in its own way.
    TextBlock changed = rank;
    change.apply(changed);
    cairo_surface_t* kept = newFrame();
    cairo_surface_t* direct = newFrame();
    // The unchanged text goes into a frame nobody measures. Its picture is then alive when the
    // changed text is looked up, so a wrong match would show in the kept frame.
    cairo_t* cr = cairo_create(newFrame());
    place(cr, turned);
    texts.draw(cr, painter, images, rank);
    cairo_destroy(cr);
    cr = cairo_create(kept);
    place(cr, turned);
    texts.draw(cr, painter, images, changed);
    cairo_destroy(cr);
    texts.endFrame();
    images.endFrame();
    drawDirect(direct, changed, turned);
    const Ink a = inkOf(kept);
    const Ink b = inkOf(direct);
    EXPECT_NEAR(a.alpha, b.alpha, 0.1 * b.alpha) << change.name;
    // Alpha alone can't tell a red picture from a blue one, so the channels are compared too. The
    // extra 1 gives slack where the expected sum is zero, such as red after the change to blue.
    EXPECT_NEAR(a.red, b.red, 0.1 * b.red + 1) << change.name;
    EXPECT_NEAR(a.blue, b.blue, 0.1 * b.blue + 1) << change.name;
  }
}

TEST_F(TurnedTextsTest, UprightAndHugeTextsAreLeftToDirectDrawing) {
  // Upright: no picture, nothing drawn.
  cairo_surface_t* upright = newFrame();
  // The scale of 1.5 shows that scaling without a turn is no reason for a picture.
  EXPECT_FALSE(drawKept(upright, block("10"), {100, 100, 0, 1.5, 0}));
  EXPECT_EQ(0, inkOf(upright).alpha);
  EXPECT_EQ(0u, texts.size());
  // Too big for a picture: the caller draws it.
  TextBlock huge = block("WWWWWWWW");
  huge.fontSize = 300;
  huge.box = Size(1200, 300);
  EXPECT_FALSE(drawKept(newFrame(), huge, {100, 100, 10, 1, 0}));
  // Turned but without any ink to show: taken, nothing drawn.
  cairo_surface_t* blank = newFrame();
  // True tells the caller that nothing is left to draw, unlike the false of the cases above.
  EXPECT_TRUE(drawKept(blank, block("   "), {100, 100, 10, 1, 0}));
  EXPECT_EQ(0, inkOf(blank).alpha);
}

}  // namespace
