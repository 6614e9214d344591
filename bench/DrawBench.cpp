// Drawing one 640 × 1136 frame of a table-like scene: a felt background, 21 card sprites
// (two fanned hands, the stock and the pile) with their rank labels, score labels and buttons.
// Still: the same frame again (turned cards and their labels are kept smoothed). Turning:
// every frame turns the fans to new angles, so each turned card and each of its labels is
// smoothed anew (a dealing or sorting animation); only the labels' upright pictures carry over.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Eng.h"
#include "engine/services/Image.h"
#include "engine/ui/Button.h"
#include "engine/render/Renderer.h"
#include "engine/test/Host.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kCardWidth = 100;
constexpr int kCardHeight = 140;
constexpr int kHandCards = 10;

// A picture painted by colourAt(x, y) (y from the top), saved in the host's folder.
template <typename F>
std::string makeImage(const eng::test::Host& host, const std::string& name, int w, int h, F colourAt) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const eng::Color4B c = colourAt(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  const std::string path = host.writablePath() + name + ".png";
  eng::Image::savePNG(path, w, h, rgba);
  return path;
}

// Rounded corners: transparent outside a radius-8 corner arc, a grey rim inside.
eng::Color4B cardPixel(int x, int y, eng::Color4B face) {
  const int r = 8;
  const int cx = x < r ? r : (x >= kCardWidth - r ? kCardWidth - r - 1 : x);
  const int cy = y < r ? r : (y >= kCardHeight - r ? kCardHeight - r - 1 : y);
  const double d = std::hypot(x - cx, y - cy);
  if (d > r) return eng::Color4B(0, 0, 0, 0);
  if (d > r - 2 || x < 2 || y < 2 || x >= kCardWidth - 2 || y >= kCardHeight - 2) {
    return eng::Color4B(120, 120, 120, 255);
  }
  return face;
}

struct Table {
  std::string felt, face, back, button;
};

Table makePictures(const eng::test::Host& host) {
  Table t;
  t.felt = makeImage(host, "felt", kWidth, kHeight, [](int x, int y) {
    const int shade = ((x * 7 + y * 13) % 17) - 8;
    return eng::Color4B(20, static_cast<uint8_t>(110 + shade + y / 40), 40, 255);
  });
  t.face = makeImage(host, "face", kCardWidth, kCardHeight,
                     [](int x, int y) { return cardPixel(x, y, eng::Color4B(250, 250, 245, 255)); });
  t.back = makeImage(host, "back", kCardWidth, kCardHeight, [](int x, int y) {
    return cardPixel(x, y, ((x / 6 + y / 6) % 2) ? eng::Color4B(160, 30, 40, 255)
                                                 : eng::Color4B(120, 20, 30, 255));
  });
  t.button = makeImage(host, "button", 180, 70, [](int x, int y) {
    return eng::Color4B(static_cast<uint8_t>(200 - y), 140, 30, 255);
  });
  return t;
}

eng::Sprite* addCard(eng::Node* parent, const Table& t, bool faceUp, int index, eng::Vec2 at,
                     float rotation) {
  eng::Sprite* card = eng::Sprite::create(faceUp ? t.face : t.back);
  card->setPosition(at);
  card->setRotation(rotation);
  parent->addChild(card, index);
  if (faceUp) {
    static const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char* kSuits[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
    const eng::Color4B ink = index % 2 ? eng::Color4B(20, 20, 20, 255) : eng::Color4B(200, 20, 20, 255);
    eng::Label* rank = eng::Label::createWithTTF(kRanks[index % 13], "", 28);
    rank->setTextColor(ink);
    rank->setAnchorPoint(eng::Vec2(0, 1));
    rank->setPosition(8, kCardHeight - 6);
    card->addChild(rank);
    eng::Label* suit = eng::Label::createWithTTF(kSuits[index % 4], "", 44);
    suit->setTextColor(ink);
    suit->setPosition(kCardWidth / 2.0f, kCardHeight / 2.0f - 10);
    card->addChild(suit);
  }
  return card;
}

eng::Node* buildTable(eng::Scene* scene, const Table& t) {
  eng::Sprite* felt = eng::Sprite::create(t.felt);
  felt->setAnchorPoint(eng::Vec2::ZERO);
  scene->addChild(felt, -1);
  eng::Node* cards = eng::Node::create();
  scene->addChild(cards);
  for (int i = 0; i < kHandCards; ++i) {
    const float turn = (static_cast<float>(i) - 4.5f) * 5.0f;
    addCard(cards, t, true, i, eng::Vec2(95.0f + 50.0f * static_cast<float>(i), 180.0f - std::fabs(turn)), turn);
    addCard(cards, t, false, 20 + i, eng::Vec2(95.0f + 50.0f * static_cast<float>(i), 960.0f), -turn);
  }
  addCard(cards, t, false, 40, eng::Vec2(230, 570), 0);  // stock
  addCard(cards, t, true, 41, eng::Vec2(410, 570), 0);   // pile (card 21)

  const char* scores[] = {"You: 57", "Computer: 34", "Game to 100", "Stock: 21"};
  for (int i = 0; i < 4; ++i) {
    eng::Label* label = eng::Label::createWithTTF(scores[i], "", 26);
    label->setTextColor(eng::Color4B::WHITE);
    label->enableShadow(eng::Color4B(0, 0, 0, 160), eng::Size(2, -2));
    label->setPosition(i % 2 ? 480.0f : 130.0f, i < 2 ? 760.0f : 380.0f);
    scene->addChild(label, 5);
  }
  const char* titles[] = {"KNOCK", "GIN", "MENU"};
  for (int i = 0; i < 3; ++i) {
    auto* button = eng::ui::Button::create(t.button, t.button, t.button);
    button->setTitleText(titles[i]);
    button->setTitleFontSize(30);
    button->setPosition(eng::Vec2(120.0f + 200.0f * static_cast<float>(i), 470));
    scene->addChild(button, 5);
  }
  return cards;
}

// A host with the table scene running in a 640 × 1136 view; the cards' parent node.
struct TableScene {
  eng::test::Host host;
  eng::Scene* scene = nullptr;
  eng::Node* cards = nullptr;

  TableScene() {
    eng::Engine::getInstance()->getView()->setFrameSize(kWidth, kHeight);
    scene = eng::Scene::create();
    cards = buildTable(scene, makePictures(host));
    eng::Engine::getInstance()->runWithScene(scene);
    host.step();
  }
};

void BM_DrawTableFrameStill(benchmark::State& state) {
  TableScene table;
  eng::Renderer renderer;
  renderer.drawScene(table.scene, kWidth, kHeight);  // images and glyphs made once
  for (auto _ : state) {
    const eng::Picture& picture = renderer.drawScene(table.scene, kWidth, kHeight);
    benchmark::DoNotOptimize(picture.getData());
  }
}
BENCHMARK(BM_DrawTableFrameStill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DrawTableFrameTurning(benchmark::State& state) {
  TableScene table;
  eng::Renderer renderer;
  renderer.drawScene(table.scene, kWidth, kHeight);
  float turn = 0;
  for (auto _ : state) {
    turn += 0.1f;
    for (eng::Node* card : table.cards->getChildren()) {
      if (card->getRotation() != 0) card->setRotation(card->getRotation() + turn);
    }
    const eng::Picture& picture = renderer.drawScene(table.scene, kWidth, kHeight);
    benchmark::DoNotOptimize(picture.getData());
  }
}
BENCHMARK(BM_DrawTableFrameTurning)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
