#include "gametest/MatchStart.h"

#include <cstdlib>
#include <cstring>

#include "app/AppGlobal.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "table/GamePlayScene.h"

namespace gametest {
namespace {

// The game reseeds its chance from the wall clock's second at each deal and at each choice of
// the computer, so on the virtual clock the seed picks the day the match is played on.
constexpr double kSeedEpochBase = 1700000000.0;
constexpr double kSecondsPerDay = 86400.0;

struct VariantName {
  GMode variant;
  const char* name;
};
constexpr VariantName kVariantNames[] = {{GModeClassic, "classic"},
                                         {GModeStraight, "straight"},
                                         {GModeOklahoma, "oklahoma"},
                                         {GModeHollywood, "hollywood"}};

// A new table on a new scene that replaces the running one.
GamePlayScene* showNewTable() {
  GamePlayScene* table = GamePlayScene::newInstance();
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(table);
  eng::Engine* engine = eng::Engine::getInstance();
  if (engine->getRunningScene()) {
    engine->replaceScene(scene);
  } else {
    engine->runWithScene(scene);
  }
  return table;
}

}  // namespace

bool parseVariant(const char* text, GMode& out) {
  for (const VariantName& v : kVariantNames) {
    if (std::strcmp(text, v.name) == 0 || std::strcmp(text, std::to_string(v.variant).c_str()) == 0) {
      out = v.variant;
      return true;
    }
  }
  return false;
}

const char* variantName(GMode variant) {
  for (const VariantName& v : kVariantNames) {
    if (v.variant == variant) return v.name;
  }
  return "unknown";
}

void applySettings(const MatchSettings& settings) {
  AppGlobal* global = AppGlobal::getInstance();
  global->setDifficulty(settings.level);
  global->setAnimationOn(settings.animationSpeed > 0.0f);
  if (settings.animationSpeed > 0.0f) global->setAnimationSpeed(settings.animationSpeed);
  eng::Random::srand(settings.seed);
  eng::Random::seedRandomInt(settings.seed);
  if (eng::Clock::isVirtual()) {
    eng::Clock::setWallEpoch(kSeedEpochBase + kSecondsPerDay * settings.seed);
  }
}

GamePlayScene* startOfflineMatch(GMode variant) {
  GameDetail* detail = GameDetail::create(variant);
  GamePlayScene* table = showNewTable();
  table->initWithGameDetail(detail);
  return table;
}

bool hasSavedMatch() { return AppGlobal::getInstance()->hasSaveGame(GModeOnePlayer); }

GamePlayScene* resumeOfflineMatch() {
  GamePlayScene* table = showNewTable();
  table->loadGame();
  return table;
}

}  // namespace gametest
