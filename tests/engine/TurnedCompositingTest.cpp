/*
 * Compares the engine's own drawing of turned, scaled and skewed images with Cairo's bilinear
 * drawing of the same thing. Each comparison starts from two identical targets, applies the same
 * clip and matrix to both, draws one with compositeTurnedImage and the other with Cairo, and
 * allows a small difference per channel. The last test covers the other half of the contract:
 * where the function cannot do the job it returns false and leaves the pixels alone, so that the
 * caller can fall back on Cairo.
 */
#include "engine/render/TurnedCompositing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using eng::Rect;

namespace {

// Width and height of the targets in pixels. The comparison loops over this size without asking
// the surfaces, so both of its arguments must have it.
constexpr int kTarget = 120;

// A 40 × 30 test image: colours that change along both axes (so that a shift or a swapped
// channel shows), a see-through band and a half-transparent corner. The 24-bit kind has
// garbage in its unused alpha byte, which must not leak into the drawing.
cairo_surface_t* makeImage(cairo_format_t format) {
  const int w = 40;
  const int h = 30;
  cairo_surface_t* image = cairo_image_surface_create(format, w, h);
  cairo_surface_flush(image);
  uint8_t* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t a = 255;
      if (format == CAIRO_FORMAT_ARGB32) {
        if (x >= 16 && x < 20) a = 0;
        if (x >= 30 && y >= 20) a = 128;
      }
      // Cairo stores colours already multiplied by alpha. At x 35, y 25 alpha is 128, so red is
      // 210 * 128 / 255 = 105 and green 200 * 128 / 255 = 100. The largest products, 39 * 6 = 234
      // and 29 * 8 = 232, still fit a byte.
      const uint32_t r = (x * 6) * a / 255;
      const uint32_t g = (y * 8) * a / 255;
      const uint32_t b = ((x + y) % 2 ? 200 : 40) * a / 255;
      const uint32_t top = format == CAIRO_FORMAT_RGB24 ? 0x17 : a;
      const uint32_t word = (top << 24) | (r << 16) | (g << 8) | b;
      // Rows are stride bytes apart, which may be more than 40 * 4. Cairo defines a pixel as a
      // 32-bit word in the machine's byte order, so the word is copied whole.
      std::memcpy(data + y * stride + x * 4, &word, 4);
    }
  }
  // Tells Cairo that the pixels were changed behind its back; without it, Cairo may go on using
  // older cached content.
  cairo_surface_mark_dirty(image);
  return image;
}

// A target whose left part is opaque grey stripes and whose right quarter is transparent.
cairo_surface_t* makeTarget() {
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTarget, kTarget);
  cairo_t* cr = cairo_create(target);
  for (int y = 0; y < kTarget; y += 10) {
    // The red level repeats every four stripes: the stripe at y 50 is number 5, 5 % 4 is 1, so red
    // is 0.25. The stripes are 90 pixels wide, which leaves the last 30 columns transparent.
    cairo_set_source_rgb(cr, 0.2 + 0.05 * (y / 10 % 4), 0.3, 0.4);
    cairo_rectangle(cr, 0, y, kTarget * 3 / 4, 10);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return target;
}

// Largest difference of a channel between two equal-sized targets, and where.
struct Difference {
  int most = 0;
  int x = -1, y = -1;
};

// Looks at each byte of both surfaces, alpha included, using the first one's stride for both.
// Identical surfaces give 0 with the position left at -1, -1.
Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  Difference d;
  const int stride = cairo_image_surface_get_stride(a);
  const uint8_t* pa = cairo_image_surface_get_data(a);
  const uint8_t* pb = cairo_image_surface_get_data(b);
  for (int y = 0; y < kTarget; ++y) {
    for (int x = 0; x < kTarget * 4; ++x) {
      const int diff = std::abs(pa[y * stride + x] - pb[y * stride + x]);
      // The inner loop counts bytes, so x / 4 is the pixel's column. Among equal differences the
      // first one found is kept.
      if (diff > d.most) d = Difference{diff, x / 4, y};
    }
  }
  return d;
}

// How Cairo itself draws the part: bilinear, without extend, from a view of just the part.
void drawWithCairo(cairo_t* cr, cairo_surface_t* image, const Rect& part, float alpha) {
  // The part is widened to whole pixels. For x 5.5, y 4.25 and size 24 by 18, the view runs from 5
  // to 30 and from 4 to 23, so it is 25 by 19.
  const double x0 = std::floor(part.getMinX());
  const double y0 = std::floor(part.getMinY());
  cairo_surface_t* view = cairo_surface_create_for_rectangle(
      image, x0, y0, std::ceil(part.getMaxX()) - x0, std::ceil(part.getMaxY()) - y0);
  // The offset puts the view back where it lay in the image, so the matrix set by the caller
  // applies unchanged.
  cairo_set_source_surface(cr, view, x0, y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
  cairo_paint_with_alpha(cr, alpha);
  cairo_surface_destroy(view);
}

struct Turn {
  const char* name;
  double degrees;
  double scaleX, scaleY;
  double skew;  // added to the x of each step down
  double x, y;  // where the image's origin lands
};

// Sets image → target: the origin placed, then turned, scaled and skewed about it.
void place(cairo_t* cr, const Turn& t) {
  // Cairo applies the latest call to a point first, so an image point is scaled, skewed, turned
  // and only then moved. With a skew of 0.4, a point 10 down shifts 4 to the right.
  cairo_translate(cr, t.x, t.y);
  cairo_rotate(cr, t.degrees * M_PI / 180.0);
  cairo_matrix_t skew;
  cairo_matrix_init(&skew, 1, 0, t.skew, 1, 0, 0);
  cairo_transform(cr, &skew);
  cairo_scale(cr, t.scaleX, t.scaleY);
}

// Other tests take entry 1 by its index, so a new entry belongs after it.
const Turn kTurns[] = {
    {"slight turn", 0.3, 1, 1, 0, 30, 30},
    {"fan card", 17, 1, 1, 0, 40, 25},
    {"quarter turn (one axis still along a row)", 90, 1, 1, 0, 70, 20},
    {"half turn", 180, 1, 1, 0, 80, 70},
    {"turned the other way, flipped", -33, -1, 1, 0, 90, 40},
    {"skew only", 0, 1, 1, 0.4, 20, 40},
    {"turned and halved", 25, 0.5, 0.5, 0, 50, 50},
    {"skewed and shrunk, as a card turning over", 0, 0.594, 0.682, 0.0875, 49.185, 32.79},
    {"turned and doubled", 40, 2, 2, 0, 40, 10},
    {"half off the left and top edges", 30, 1, 1, 0, -10, -12},
    {"past the right edge over the transparent quarter", -12, 1, 1, 0, 100, 60},
};

// Owns the surfaces handed to keep and destroys them after the test body, also when an assertion
// has ended it early. Contexts are not covered; the tests destroy those themselves.
class TurnedCompositingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
  }
  cairo_surface_t* keep(cairo_surface_t* s) {
    surfaces.push_back(s);
    return s;
  }
  std::vector<cairo_surface_t*> surfaces;
};

TEST_F(TurnedCompositingTest, MatchesCairosBilinearDrawing) {
  struct Variant {
    const char* name;
    cairo_format_t format;
    Rect part;
    float alpha;
  };
  const Variant kVariants[] = {
      {"whole image", CAIRO_FORMAT_ARGB32, Rect(0, 0, 40, 30), 1.0f},
      {"opaque 24-bit image", CAIRO_FORMAT_RGB24, Rect(0, 0, 40, 30), 1.0f},
      {"just under full alpha", CAIRO_FORMAT_ARGB32, Rect(0, 0, 40, 30), 254.0f / 255.0f},
      {"half alpha", CAIRO_FORMAT_RGB24, Rect(0, 0, 40, 30), 0.5f},
      // A part in the middle: its neighbours must not bleed in at its edges.
      {"part of an image", CAIRO_FORMAT_ARGB32, Rect(5, 4, 24, 18), 1.0f},
      {"part off whole pixels", CAIRO_FORMAT_RGB24, Rect(5.5f, 4.25f, 24, 18), 1.0f},
  };
  for (const Variant& variant : kVariants) {
    cairo_surface_t* image = keep(makeImage(variant.format));
    for (const Turn& turn : kTurns) {
      cairo_surface_t* fast = keep(makeTarget());
      cairo_surface_t* reference = keep(makeTarget());
      cairo_t* cr = cairo_create(fast);
      place(cr, turn);
      EXPECT_TRUE(eng::compositeTurnedImage(cr, image, variant.part, variant.alpha))
          << variant.name << ", " << turn.name;
      cairo_destroy(cr);
      cr = cairo_create(reference);
      place(cr, turn);
      drawWithCairo(cr, image, variant.part, variant.alpha);
      cairo_destroy(cr);
      const Difference d = compare(fast, reference);
      // Up to 3 steps of 255 are allowed, as the two ways of drawing may round differently.
      EXPECT_LE(d.most, 3) << variant.name << ", " << turn.name << ": at (" << d.x << ", " << d.y
                           << ")";
    }
  }
}

TEST_F(TurnedCompositingTest, StaysInsideWholePixelClipsAndGroups) {
  cairo_surface_t* image = keep(makeImage(CAIRO_FORMAT_ARGB32));
  const Turn& turn = kTurns[1];
  const Rect whole(0, 0, 40, 30);
  // Two rectangles of a clip (the image spans both and the gap between them), and a group
  // pushed under a clip, whose surface starts away from the picture's origin.
  auto clipTwo = [](cairo_t* cr) {
    // The rectangles cover columns 30 to 50 and 60 to 90. The gap between them must stay
    // untouched, so clipping to their common bounds would show up as a difference.
    cairo_rectangle(cr, 30, 20, 20, 40);
    cairo_rectangle(cr, 60, 20, 30, 30);
    cairo_clip(cr);
  };
  auto clipAndGroup = [](cairo_t* cr) {
    cairo_rectangle(cr, 35, 25, 40, 40);
    cairo_clip(cr);
    cairo_push_group(cr);
  };
  struct Case {
    const char* name;
    void (*before)(cairo_t*);
    bool group;
  };
  const Case kCases[] = {{"two clip rectangles", clipTwo, false}, {"group under a clip", clipAndGroup, true}};
  for (const Case& c : kCases) {
    cairo_surface_t* fast = keep(makeTarget());
    cairo_surface_t* reference = keep(makeTarget());
    for (cairo_surface_t* target : {fast, reference}) {
      cairo_t* cr = cairo_create(target);
      c.before(cr);
      // The restore below undoes the turn and closes this save before the group is popped. Cairo
      // reports an error when a group is popped with a save still open inside it.
      cairo_save(cr);
      place(cr, turn);
      if (target == fast) {
        EXPECT_TRUE(eng::compositeTurnedImage(cr, image, whole, 1.0f)) << c.name;
      } else {
        drawWithCairo(cr, image, whole, 1.0f);
      }
      cairo_restore(cr);
      if (c.group) {
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
      }
      cairo_destroy(cr);
    }
    const Difference d = compare(fast, reference);
    EXPECT_LE(d.most, 3) << c.name << ": at (" << d.x << ", " << d.y << ")";
  }
}

TEST_F(TurnedCompositingTest, LeavesWhatItCannotDrawToCairo) {
  cairo_surface_t* image = keep(makeImage(CAIRO_FORMAT_ARGB32));
  const Rect whole(0, 0, 40, 30);
  struct Case {
    const char* name;
    void (*before)(cairo_t*);
  };
  const Case kCases[] = {
      {"clip off whole pixels",
       [](cairo_t* cr) {
         cairo_rectangle(cr, 10.5, 10, 60, 60);
         cairo_clip(cr);
       }},
      {"turned clip",
       [](cairo_t* cr) {
         cairo_rotate(cr, 0.2);
         cairo_rectangle(cr, 10, 10, 60, 60);
         cairo_clip(cr);
         // Only the matrix goes back to normal; the clip keeps its turned outline.
         cairo_identity_matrix(cr);
       }},
      {"another operator", [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_ADD); }},
  };
  for (const Case& c : kCases) {
    cairo_surface_t* target = keep(makeTarget());
    cairo_surface_t* untouched = keep(makeTarget());
    cairo_t* cr = cairo_create(target);
    c.before(cr);
    // The turn is one that the matching test draws with success, so a refusal here must come from
    // the state set just before.
    place(cr, kTurns[1]);
    EXPECT_FALSE(eng::compositeTurnedImage(cr, image, whole, 1.0f)) << c.name;
    cairo_destroy(cr);
    // Returning false is not enough: had some pixels been drawn first, a caller falling back on
    // Cairo would blend the image twice there.
    EXPECT_EQ(0, compare(target, untouched).most) << c.name << ": drew something";
  }
  // A target of another format is left alone too.
  cairo_surface_t* opaqueTarget = keep(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTarget, kTarget));
  cairo_t* cr = cairo_create(opaqueTarget);
  place(cr, kTurns[1]);
  EXPECT_FALSE(eng::compositeTurnedImage(cr, image, whole, 1.0f)) << "24-bit target";
  cairo_destroy(cr);
}

}  // namespace
