/*
 * Draws small scenes into a 200 × 200 picture and checks single pixels against the expected
 * colours. The fixture starts a scene; a test paints its own PNG files, adds nodes that use them,
 * calls draw() and then samples with at(), expectAt() or inkBounds(), which read the renderer's
 * latest picture. Any change to a node therefore needs another draw() before sampling. Sample
 * points usually lie a few pixels either side of an expected edge, so that a small shift fails
 * while edge smoothing does not.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ClipNode.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Label.h"
#include "engine/core/ProgressNode.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextPainter.h"
#include "engine/services/Image.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

using eng::Color3B;
using eng::Color4B;
using eng::Color4F;
using eng::Rect;
using eng::Size;
using eng::Vec2;

namespace {

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kWhite(255, 255, 255, 255);
constexpr Color4B kBlack(0, 0, 0, 255);

// Frames are 200 × 200 as the view's: one pixel per point, world y up, picture y down.
constexpr int kFrame = 200;

// to_string widens each channel to a number; streamed directly, the bytes would come out as
// characters.
std::string describe(const Color4B& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Each channel, alpha included, may differ by up to the tolerance. The default of 3 takes up
// rounding, such as 127 against 128 for half of white.
bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

class RendererTest : public ::testing::Test {
 protected:
  // The frame size is set before the scene is created and run, and one frame is stepped, so a test
  // body starts with the engine already running its scene.
  void SetUp() override {
    eng::Engine::getInstance()->getView()->setFrameSize(kFrame, kFrame);
    scene = eng::Scene::create();
    eng::Engine::getInstance()->runWithScene(scene);
    host.step();
  }

  // A PNG in the test's folder painted by colourAt(x, y) (y from the top); its full path.
  std::string image(const std::string& name, int w, int h,
                    const std::function<Color4B(int, int)>& colourAt) {
    // Four bytes per pixel, row by row from the top, w × h × 4 in total.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Color4B c = colourAt(x, y);
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
      }
    }
    // The name alone decides the file, so a second image of the same name in one test overwrites
    // the first.
    const std::string path = host.writablePath() + name + ".png";
    // An ASSERT cannot be used in a function that returns a value, so a failed save is reported
    // and the test carries on.
    EXPECT_TRUE(eng::Image::savePNG(path, w, h, rgba));
    return path;
  }
  std::string solid(const std::string& name, int w, int h, const Color4B& c) {
    return image(name, w, h, [c](int, int) { return c; });
  }

  // Hands the scene straight to the renderer without stepping the host, so no engine frame passes
  // between a change and its picture.
  const eng::Picture& draw() { return renderer.drawScene(scene, kFrame, kFrame); }
  // The drawn colour at a world point.
  Color4B at(float x, float y) {
    // Turns world y over into a picture row: y 0 is row 199 and y 199 is row 0. Fractions are cut
    // off, and y must stay below 200 or the row becomes negative.
    return renderer.getPicture().getPixel(static_cast<int>(x), kFrame - 1 - static_cast<int>(y));
  }
  // Checks the drawn colour at world points.
  void expectAt(const std::vector<std::pair<Vec2, Color4B>>& points, const std::string& what) {
    for (const auto& [p, expected] : points) {
      const Color4B got = at(p.x, p.y);
      EXPECT_TRUE(near(got, expected)) << what << " at (" << p.x << ", " << p.y << "): "
                                       << describe(got) << ", expected " << describe(expected);
    }
  }
  // World bounds of the pixels that are not black.
  Rect inkBounds() {
    const eng::Picture& picture = renderer.getPicture();
    // The limits start inside out, so the first ink pixel sets all four, and maxX still at -1
    // means that none was found.
    int minX = kFrame, minY = kFrame, maxX = -1, maxY = -1;
    for (int y = 0; y < picture.getHeight(); ++y) {
      for (int x = 0; x < picture.getWidth(); ++x) {
        const Color4B c = picture.getPixel(x, y);
        // Channels summing to less than 60 count as background, which leaves out the faintest
        // smoothed edges of letters.
        if (c.r + c.g + c.b < 60) continue;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, kFrame - 1 - y);
        maxY = std::max(maxY, kFrame - 1 - y);
      }
    }
    if (maxX < 0) return Rect::ZERO;
    // The limits are inclusive pixels, hence the + 1: ink in columns 10 to 19 is 10 wide, and
    // getMaxX() gives 20, the edge just after it.
    return Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
  }

  // Declared first, so it is built before the log capture and the renderer and destroyed after
  // them.
  eng::test::Host host;
  eng::test::LogCapture log;
  eng::Renderer renderer;
  // Set in SetUp and handed to the engine; the fixture does not release it.
  eng::Scene* scene = nullptr;
};

TEST_F(RendererTest, SpriteFollowsItsPositionRotationAndScale) {
  // 40 × 20: the left half red, the right half blue.
  const std::string file =
      image("halves", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
  eng::Sprite* sprite = eng::Sprite::create(file);
  ASSERT_NE(nullptr, sprite);
  sprite->setPosition(100, 100);
  // 40 × 20 becomes 80 × 40, and the quarter turn then swaps the sides to 40 × 80 around (100,
  // 100).
  sprite->setScale(2.0f);
  sprite->setRotation(90);  // clockwise: the right (blue) half turns downwards
  scene->addChild(sprite);
  const eng::Picture& picture = draw();
  EXPECT_EQ(kFrame, picture.getWidth());
  EXPECT_EQ(kFrame, picture.getHeight());
  // Turned and doubled, it covers x 80..120, y 60..140.
  expectAt({{{100, 130}, kRed}, {{100, 65}, kBlue}, {{82, 110}, kRed}, {{118, 90}, kBlue},
            {{124, 100}, kBlack}, {{76, 100}, kBlack}, {{100, 144}, kBlack}, {{100, 56}, kBlack},
            {{130, 100}, kBlack}},
           "turned sprite");
  // Drawn again the same, then turned the other way (a kept smoothed copy must not stay).
  draw();
  expectAt({{{100, 130}, kRed}, {{100, 65}, kBlue}}, "turned sprite again");
  sprite->setRotation(-90);
  draw();
  expectAt({{{100, 130}, kBlue}, {{100, 65}, kRed}}, "turned the other way");

  // Flipped horizontally the halves swap.
  sprite->setRotation(0);
  // Unturned but still doubled, the sprite covers x 60 to 140, so the two samples fall in the
  // middle of its halves.
  sprite->setFlippedX(true);
  draw();
  expectAt({{{70, 100}, kBlue}, {{130, 100}, kRed}}, "flipped sprite");
}

TEST_F(RendererTest, CascadedOpacityAndColourReachTheChildren) {
  const std::string file = solid("white", 20, 20, kWhite);
  struct Case {
    const char* name;
    bool cascadeOpacity;
    bool cascadeColor;
    Color4B expected;  // of a white child over black
  } cases[] = {
      {"cascading half opacity", true, false, Color4B(127, 127, 127, 255)},
      {"non-cascading parent", false, false, kWhite},
      {"cascading red", false, true, kRed},
      {"both", true, true, Color4B(127, 0, 0, 255)},
  };
  float x = 10;
  std::vector<std::pair<Vec2, Color4B>> points;
  for (const Case& c : cases) {
    eng::Node* parent = eng::Node::create();
    // The same half opacity and red go on each parent; the two switches alone decide what reaches
    // the child.
    parent->setOpacity(128);
    parent->setColor(Color3B::RED);
    parent->setCascadeOpacityEnabled(c.cascadeOpacity);
    parent->setCascadeColorEnabled(c.cascadeColor);
    eng::Sprite* child = eng::Sprite::create(file);
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(x, 10);
    parent->addChild(child);
    scene->addChild(parent);
    // The child covers 20 × 20 from its lower left corner, so this is its centre. Steps of 40
    // leave a gap of 20 between neighbours.
    points.push_back({Vec2(x + 10, 20), c.expected});
    x += 40;
  }
  draw();
  // Points are checked one at a time so that a failure carries its case's name; both lists are in
  // the same order.
  for (size_t i = 0; i < points.size(); ++i) expectAt({points[i]}, cases[i].name);

  // The child's own opacity multiplies in: a quarter of white.
  eng::Node* parent = scene->getChildren()[1];
  parent->getChildren()[0]->setOpacity(128);
  draw();
  // 255 × 128/255 × 128/255 is about 64.
  expectAt({{Vec2(20, 20), Color4B(64, 64, 64, 255)}}, "half of half");
}

TEST_F(RendererTest, ClipNodeAndClippingPanelCutTheirChildren) {
  const std::string file = solid("red", 100, 100, kRed);
  // Puts a 50 × 50 stencil over a 100 × 100 red child, both starting at the clip node's origin, so
  // the child reaches past the stencil to the right and above.
  auto addClip = [&](bool inverted, float x) {
    eng::DrawNode* stencil = eng::DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(50, 50), Color4F(1, 1, 1, 1));
    eng::ClipNode* clip = eng::ClipNode::create(stencil);
    clip->setInverted(inverted);
    clip->setPosition(x, 0);
    eng::Sprite* child = eng::Sprite::create(file);
    child->setAnchorPoint(Vec2::ZERO);
    clip->addChild(child);
    scene->addChild(clip);
  };
  addClip(false, 0);
  addClip(true, 100);
  draw();
  // The stencil ends at 50, so 48 is inside and 52 outside. (75, 75) lies on the child but beyond
  // the stencil in both directions.
  expectAt({{{25, 25}, kRed}, {{48, 48}, kRed}, {{52, 25}, kBlack}, {{25, 75}, kBlack},
            {{75, 75}, kBlack}},
           "clip");
  // This stencil covers x 100 to 150. Inverted, it hides what lies under it and leaves the rest of
  // the child, from just past its edge at 152.
  expectAt({{{125, 25}, kBlack}, {{175, 75}, kRed}, {{152, 25}, kRed}}, "inverted clip");

  // A clipping panel cuts at its box; without clipping the child shows whole.
  scene->removeAllChildren();
  auto* panel = eng::ui::Panel::create();
  panel->setAnchorPoint(Vec2::ZERO);
  panel->setContentSize(Size(30, 30));
  panel->setPosition(10, 110);
  panel->setClippingEnabled(true);
  eng::Sprite* child = eng::Sprite::create(file);
  child->setAnchorPoint(Vec2::ZERO);
  panel->addChild(child);
  scene->addChild(panel);
  draw();
  // The panel's box is x 10 to 40 and y 110 to 140: (38, 138) is just inside its corner, the two
  // black points just past its right and top edges.
  expectAt({{{20, 120}, kRed}, {{38, 138}, kRed}, {{42, 120}, kBlack}, {{20, 142}, kBlack}},
           "clipping panel");
  panel->setClippingEnabled(false);
  draw();
  // The same two points that were cut off before now show the child, which is 100 wide and high.
  expectAt({{{42, 120}, kRed}, {{20, 142}, kRed}}, "panel without clipping");
}

TEST_F(RendererTest, PictureStencilClipsByItsAlpha) {
  // A 40 × 40 stencil: opaque left half, transparent right half.
  const std::string mask = image("mask", 40, 40, [](int x, int) {
    return x < 20 ? kWhite : Color4B(0, 0, 0, 0);
  });
  eng::ClipNode* clip = eng::ClipNode::create(eng::Sprite::create(mask));
  // Without this the stencil would be centred on the clip node's origin; now it covers x 50 to 90
  // exactly as the child does.
  clip->getStencil()->setAnchorPoint(Vec2::ZERO);
  clip->setPosition(50, 50);
  eng::Sprite* child = eng::Sprite::create(solid("green", 40, 40, kGreen));
  child->setAnchorPoint(Vec2::ZERO);
  clip->addChild(child);
  scene->addChild(clip);
  draw();
  // Stencil and child have the same size, so the cut at x 70 can come only from the mask's alpha,
  // not from its box.
  expectAt({{{55, 70}, kGreen}, {{68, 55}, kGreen}, {{72, 70}, kBlack}, {{85, 70}, kBlack}},
           "picture stencil");
}

TEST_F(RendererTest, RadialProgressSweepsClockwiseFromTwelve) {
  eng::Sprite* sprite = eng::Sprite::create(solid("white", 100, 100, kWhite));
  eng::ProgressNode* progress = eng::ProgressNode::create(sprite);
  progress->setType(eng::ProgressNode::Type::RADIAL);
  progress->setPosition(100, 100);  // anchored at its middle: covers 50..150
  scene->addChild(progress);
  struct Case {
    float percent;
    bool reverse;
    // The quarters are listed in clockwise order from twelve, the order in which a forward sweep
    // fills them. A reversed quarter fills the last one, topLeft, first.
    Color4B topRight, bottomRight, bottomLeft, topLeft;
  } cases[] = {
      {25, false, kWhite, kBlack, kBlack, kBlack},
      {26, false, kWhite, kBlack, kBlack, kBlack},
      {50, false, kWhite, kWhite, kBlack, kBlack},
      {25, true, kBlack, kBlack, kBlack, kWhite},
      {0, false, kBlack, kBlack, kBlack, kBlack},
      {100, false, kWhite, kWhite, kWhite, kWhite},
  };
  for (const Case& c : cases) {
    progress->setPercentage(c.percent);
    progress->setReverseDirection(c.reverse);
    draw();
    const std::string what = std::to_string(c.percent) + (c.reverse ? "% reversed" : "%");
    // The points lie on the diagonals, 25 from the middle each way, well clear of the quarter
    // lines. That is why 26 percent still reads like 25 here.
    expectAt({{{125, 125}, c.topRight}, {{125, 75}, c.bottomRight}, {{75, 75}, c.bottomLeft},
              {{75, 125}, c.topLeft}},
             what);
  }
  // Just past a quarter the sweep crosses three o'clock, just below it.
  progress->setPercentage(26);
  progress->setReverseDirection(false);
  draw();
  // 26% is 93.6 degrees, so the sweep ends 3.6 degrees below three o'clock. (145, 98) is about 2.5
  // degrees below it and is filled; (145, 80) is about 24 degrees below and is not.
  expectAt({{{145, 98}, kWhite}, {{145, 80}, kBlack}}, "26% edge");
}

TEST_F(RendererTest, LoadingBarShowsItsPercentFromItsEnd) {
  auto* bar = eng::ui::LoadingBar::create(solid("bar", 100, 20, kGreen), 50);
  bar->setAnchorPoint(Vec2::ZERO);
  bar->setPosition(0, 0);
  scene->addChild(bar);
  draw();
  // Half of 100 puts the edge at x 50, with one sample two points to each side of it.
  expectAt({{{10, 10}, kGreen}, {{48, 10}, kGreen}, {{52, 10}, kBlack}, {{90, 10}, kBlack}},
           "50% from the left");
  bar->setDirection(eng::ui::LoadingBar::Direction::RIGHT);
  draw();
  expectAt({{{10, 10}, kBlack}, {{48, 10}, kBlack}, {{52, 10}, kGreen}, {{90, 10}, kGreen}},
           "50% from the right");
  bar->setPercent(0);
  draw();
  // The direction is still RIGHT, so x 90 was green in the picture before and would show a fill
  // that had not gone.
  expectAt({{{90, 10}, kBlack}}, "empty bar");
}

TEST_F(RendererTest, NineSliceKeepsItsCapsAndStretchesItsCentre) {
  // 30 × 30: a red frame 10 wide around a blue centre.
  const std::string file = image("frame", 30, 30, [](int x, int y) {
    // Pixels 10 to 19 both ways are the centre, which leaves 10 on each side for the frame.
    return x >= 10 && x < 20 && y >= 10 && y < 20 ? kBlue : kRed;
  });
  auto* view = eng::ui::ImageView::create(file);
  view->setAnchorPoint(Vec2::ZERO);
  view->setScale9Enabled(true);
  // Marks the blue centre as the part that stretches. At 100 × 60 the caps stay 10 wide, so blue
  // should cover x 10 to 90 and y 10 to 50.
  view->setCapInsets(Rect(10, 10, 10, 10));
  view->setContentSize(Size(100, 60));
  scene->addChild(view);
  draw();
  // Pairs such as 8 and 12, 88 and 92, or 48 and 52 stand on both sides of a cap's edge.
  expectAt({{{5, 5}, kRed}, {{8, 30}, kRed}, {{12, 30}, kBlue}, {{50, 30}, kBlue},
            {{88, 30}, kBlue}, {{92, 30}, kRed}, {{50, 8}, kRed}, {{50, 12}, kBlue},
            {{50, 48}, kBlue}, {{50, 52}, kRed}},
           "nine-slice");
  // Stretched whole, the frame would be a third of each side wide.
  view->setScale9Enabled(false);
  draw();
  // A third of 100 is about 33, so x 12, blue with nine slices, and x 30 are both in the red frame
  // now.
  expectAt({{{12, 30}, kRed}, {{30, 30}, kRed}, {{50, 30}, kBlue}}, "stretched whole");
}

TEST_F(RendererTest, TextsSitInTheirBoxInTheirColour) {
  struct Case {
    eng::TextHAlignment alignment;
    float inkLeft;  // where the 4-letter line's box starts in a 200-wide area
  } cases[] = {
      {eng::TextHAlignment::LEFT, 0},
      {eng::TextHAlignment::CENTER, 60},
      {eng::TextHAlignment::RIGHT, 120},
  };
  for (const Case& c : cases) {
    scene->removeAllChildren();
    auto* text = eng::ui::Text::create("HOME", "", 40);  // 4 × 20 = 80 wide, 40 high
    text->setTextAreaSize(Size(200, 100));
    text->setTextHorizontalAlignment(c.alignment);
    text->setTextVerticalAlignment(eng::TextVAlignment::CENTER);
    text->setTextColor(kGreen);
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(0, 50);  // area 0..200 × 50..150; the line 80..120
    scene->addChild(text);
    draw();
    const Rect ink = inkBounds();
    const std::string what = "alignment " + std::to_string(static_cast<int>(c.alignment));
    // The box is where the line is laid out; letters do not fill it to the edge, so the ink may
    // lie up to 6 off.
    EXPECT_NEAR(c.inkLeft, ink.getMinX(), 6) << what;
    EXPECT_NEAR(c.inkLeft + 80, ink.getMaxX(), 6) << what;
    EXPECT_GT(ink.getMinY(), 78) << what;
    EXPECT_LT(ink.getMaxY(), 122) << what;
    // The ink must be taller than half the 40-high line. An empty picture gives a zero Rect and
    // fails here too.
    EXPECT_GT(ink.size.height, 20) << what;
    const Color4B centre = at(ink.getMinX() + 2, ink.getMidY());  // the H's left stem
    // The wide tolerance lets the sampled stem pixel be partly smoothed into the black around it.
    EXPECT_TRUE(near(centre, kGreen, 60)) << what << ": " << describe(centre);
  }

  // A label's lines stack from the top of its box, in the label's colour.
  scene->removeAllChildren();
  // Two lines of 20 make the height, and the longer line's four letters at 10 each make the width,
  // so the box is x 20 to 60 and y 100 to 140.
  eng::Label* label = eng::Label::createWithTTF("AB\nCDEF", "", 20);  // 40 high, 40 wide
  label->setTextColor(kRed);
  label->setAnchorPoint(Vec2::ZERO);
  label->setPosition(20, 100);
  scene->addChild(label);
  draw();
  const Rect ink = inkBounds();
  EXPECT_NEAR(20, ink.getMinX(), 4);
  EXPECT_NEAR(60, ink.getMaxX(), 4);
  EXPECT_NEAR(140, ink.getMaxY(), 5);
  EXPECT_NEAR(100, ink.getMinY(), 5);
  // The first line is short: nothing at its right, where the second line has letters.
  EXPECT_TRUE(near(at(55, 130), kBlack, 30)) << describe(at(55, 130));
}

TEST_F(RendererTest, ButtonShowsTheImageOfItsState) {
  auto* button = eng::ui::Button::create(solid("normal", 40, 40, kRed), solid("pressed", 40, 40, kGreen),
                                         solid("disabled", 40, 40, kBlue));
  button->setPosition(Vec2(100, 100));
  scene->addChild(button);
  draw();
  expectAt({{{100, 100}, kRed}}, "normal");

  eng::EventDispatcher* dispatcher = eng::Engine::getInstance()->getEventDispatcher();
  // The touch is left open while drawing, because the pressed image belongs to a touch that has
  // begun and not ended.
  dispatcher->dispatchTouch(eng::TouchPhase::BEGAN, 1, Vec2(100, 100));
  draw();
  expectAt({{{100, 100}, kGreen}}, "pressed");
  // Ends the touch by the same id, so the press is over before the button is disabled.
  dispatcher->dispatchTouch(eng::TouchPhase::ENDED, 1, Vec2(100, 100));

  button->setEnabled(false);
  draw();
  expectAt({{{100, 100}, kBlue}}, "disabled");

  // The title is drawn over the image, centred, in its colour.
  button->setEnabled(true);
  button->setTitleText("OK");
  button->setTitleFontSize(20);
  button->setTitleColor(Color3B::WHITE);
  draw();
  int white = 0;
  for (int x = 90; x <= 110; ++x) {
    // Counts nearly white pixels in the 21 × 21 square around the button's middle. A count is used
    // because the exact shape of the letters is not fixed.
    for (int y = 90; y <= 110; ++y) white += near(at(x, y), kWhite, 40) ? 1 : 0;
  }
  EXPECT_GT(white, 20);
  // The image covers 80 to 120, and the title at 20 is far smaller, so near the corners the red
  // must still show.
  expectAt({{{84, 84}, kRed}, {{116, 116}, kRed}}, "around the title");
}

TEST_F(RendererTest, DrawNodeShapesInTheirColour) {
  eng::DrawNode* shapes = eng::DrawNode::create();
  shapes->drawSolidCircle(Vec2(50, 50), 20, 0, 32, Color4F(0, 1, 0, 1));
  shapes->drawSolidRect(Vec2(120, 120), Vec2(180, 180), Color4F(0, 0, 1, 1));
  shapes->drawSegment(Vec2(20, 150), Vec2(80, 150), 3, Color4F(1, 0, 0, 1));
  scene->addChild(shapes);
  draw();
  // (66, 66) is 16 off both ways, about 22.6 from the centre: outside the radius of 20 but inside
  // the circle's bounding square, so a square would fail. (50, 155) is 5 away from the segment,
  // beyond its 3.
  expectAt({{{50, 50}, kGreen}, {{50, 68}, kGreen}, {{50, 72}, kBlack}, {{66, 66}, kBlack},
            {{150, 150}, kBlue}, {{118, 150}, kBlack}, {{50, 150}, kRed}, {{50, 155}, kBlack}},
           "shapes");
}

TEST_F(RendererTest, PanelBackgroundColourWithItsOpacity) {
  auto* panel = eng::ui::Panel::create();
  panel->setAnchorPoint(Vec2::ZERO);
  panel->setContentSize(Size(50, 50));
  panel->setBackGroundColorType(eng::ui::Panel::BackGroundColorType::SOLID);
  panel->setBackGroundColor(Color3B(0, 0, 255));
  // 128 applies to the background fill: blue at 255 × 128/255 over black gives 128, while the
  // picture itself stays opaque.
  panel->setBackGroundColorOpacity(128);
  scene->addChild(panel);
  draw();
  expectAt({{{25, 25}, Color4B(0, 0, 128, 255)}, {{55, 25}, kBlack}}, "half-blue panel");
}

TEST_F(RendererTest, BrokenInputsDrawNothingAndSpoilNothingElse) {
  // Broken UTF-8 in a label, a node scaled to nothing and a missing image, all before a sprite.
  eng::Label* label = eng::Label::createWithTTF("\xff\xfe\xc3", "", 20);
  label->setPosition(100, 180);
  scene->addChild(label);
  eng::Sprite* flat = eng::Sprite::create(solid("blue", 20, 20, kBlue));
  flat->setPosition(30, 30);
  // At scale 0 the sprite and its child have no area, so (30, 30), where both are placed, must
  // stay black.
  flat->setScale(0);
  eng::Sprite* flatChild = eng::Sprite::create(solid("blue", 20, 20, kBlue));
  flat->addChild(flatChild);
  scene->addChild(flat);
  auto* button = eng::ui::Button::create();
  button->loadTextureNormal("no/such/picture.png");
  button->setContentSize(Size(20, 20));
  scene->addChild(button);
  eng::Sprite* sprite = eng::Sprite::create(solid("red", 20, 20, kRed));
  sprite->setPosition(100, 100);
  // Added last, so it is drawn after the others and shows that they did not stop the walk or upset
  // its state.
  scene->addChild(sprite);
  draw();
  expectAt({{{100, 100}, kRed}, {{30, 30}, kBlack}}, "after the broken ones");
  // Some ink where the label's three placeholder characters stand.
  int ink = 0;
  for (int x = 80; x <= 120; ++x) {
    for (int y = 170; y <= 190; ++y) ink += at(x, y).r > 100 ? 1 : 0;
  }
  EXPECT_GT(ink, 10);
  // c3 a9 is a whole two-byte character and is kept. ff is invalid, and e0 lacks the two bytes it
  // needs, so each turns into one question mark.
  EXPECT_EQ("?\xc3\xa9?", eng::TextPainter::validUtf8("\xff\xc3\xa9\xe0"));
  // After ed a second byte of a0 is not allowed, so the bytes count separately and give two marks,
  // not one.
  EXPECT_EQ("??", eng::TextPainter::validUtf8("\xed\xa0"));  // a broken surrogate

  // A frame of no size is refused with a log line and an empty picture.
  EXPECT_TRUE(renderer.drawScene(scene, 0, 10).isEmpty());
  EXPECT_TRUE(log.contains("frame size 0x10 refused"));
}

TEST(ScreenMappingTest, FitsTheVisibleWorldIntoThePicture) {
  struct Case {
    Rect world;
    int width, height;
    Vec2 worldPoint;
    Vec2 pixel;
  } cases[] = {
      // One point per pixel: y turns over.
      {Rect(0, 0, 640, 1136), 640, 1136, Vec2(0, 0), Vec2(0, 1136)},
      {Rect(0, 0, 640, 1136), 640, 1136, Vec2(640, 1136), Vec2(640, 0)},
      // Twice the size.
      {Rect(0, 0, 320, 568), 640, 1136, Vec2(160, 284), Vec2(320, 568)},
      // A wider picture: borders left and right.
      {Rect(0, 0, 100, 100), 300, 200, Vec2(0, 0), Vec2(50, 200)},
      // A moved origin.
      {Rect(10, 20, 100, 100), 100, 100, Vec2(10, 20), Vec2(0, 100)},
  };
  for (const Case& c : cases) {
    // One scale serves both axes, the smaller of the two ratios, and the rest is split evenly. For
    // 100 × 100 in 300 × 200 that is min(3, 2) = 2, so the world is 200 wide with borders of (300
    // - 200) / 2 = 50.
    const eng::ScreenMapping m = eng::ScreenMapping::fit(c.world, c.width, c.height);
    // The result is a position along the picture's edges, not a pixel index: the world's bottom
    // maps to 1136, one past the last row.
    const Vec2 pixel = m.toPixel(c.worldPoint);
    EXPECT_TRUE(pixel.fuzzyEquals(c.pixel, 1e-3f))
        << c.width << "x" << c.height << ": (" << pixel.x << ", " << pixel.y << ")";
    // Mapping back must return the point it started from, borders and moved origin included.
    EXPECT_TRUE(m.toWorld(pixel).fuzzyEquals(c.worldPoint, 1e-3f));
  }
}

TEST_F(RendererTest, SceneIsDrawnAsTheViewShowsIt) {
  eng::View* view = eng::View::create("test");
  view->setFrameSize(200, 200);
  view->setDesignResolutionSize(100, 100, eng::ResolutionPolicy::SHOW_ALL);
  // Replaces the view that SetUp prepared, once its frame and design sizes are set.
  eng::Engine::getInstance()->setView(view);
  eng::Sprite* sprite = eng::Sprite::create(solid("red", 10, 10, kRed));
  sprite->setAnchorPoint(Vec2::ZERO);
  sprite->setPosition(90, 90);  // the design's top-right corner
  scene->addChild(sprite);
  draw();
  // The design's 100 points fill 200 pixels, so the sprite's 90 to 100 becomes 180 to 200. The
  // points given here are therefore picture pixels with y up, not the scene's own units.
  expectAt({{{185, 185}, kRed}, {{175, 185}, kBlack}}, "doubled by the view");
}

}  // namespace
