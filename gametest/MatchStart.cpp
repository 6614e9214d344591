#include "gametest/MatchStart.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "app/AppGlobal.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextField.h"
#include "table/GamePlayScene.h"

namespace gametest {
namespace {

// The game reseeds its chance from the wall clock's second at each deal and at each choice of
// the computer, so on the virtual clock the seed picks the day the match is played on.
constexpr double kSeedEpochBase = 1700000000.0;
constexpr double kSecondsPerDay = 86400.0;
// Virtual seconds a screen may take to come (the start's loading box waits about one).
constexpr double kScreenSeconds = 15.0;
// Virtual seconds the main menu stands with nothing over it before the bot trusts it (the
// first run's intro comes about a second after the menu).
constexpr double kMenuSettleSeconds = 2.0;
// Virtual seconds the carousel takes to scroll to a tapped card.
constexpr double kScrollSeconds = 1.5;
// Taps on cards before the carousel counts as stuck.
constexpr int kMaxScrollTaps = 8;
// Target points of the popup's switches, in their order.
constexpr int kTargetPoints[] = {10, 50, 100};

struct VariantName {
  GMode variant;
  const char* name;
  const char* card;  // the carousel card's name, "Card" + its button suffix
};
constexpr VariantName kVariantNames[] = {{GModeClassic, "classic", "Classic"},
                                         {GModeStraight, "straight", "Straight"},
                                         {GModeOklahoma, "oklahoma", "Oklahoma"},
                                         {GModeHollywood, "hollywood", "Hollywood"}};

const VariantName* entryOf(GMode variant) {
  for (const VariantName& v : kVariantNames) {
    if (v.variant == variant) return &v;
  }
  return nullptr;
}

bool showsOnScreen(const eng::Node* node) {
  for (const eng::Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return node != nullptr;
}

eng::Node* tableNode() {
  eng::Node* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (eng::Node* child : scene->getChildren()) {
    if (dynamic_cast<GamePlayScene*>(child)) return child;
  }
  return nullptr;
}

// Every node of the name below root.
void collectNamed(eng::Node* root, const std::string& name, std::vector<eng::Node*>& out) {
  for (eng::Node* child : root->getChildren()) {
    if (child->getName() == name) out.push_back(child);
    collectNamed(child, name, out);
  }
}

}  // namespace

std::string typeWager(eng::test::Ui& ui, int wager) {
  const std::string path = "GameModeLayer.TextFieldBet";
  auto* field = ui.findAs<eng::ui::TextField>(path);
  if (!field) return "no wager field in the variant popup";
  field->attachWithIME();
  for (size_t n = field->getString().size(); n > 0; --n) field->deleteBackward();
  if (!ui.typeText(path, std::to_string(wager))) return ui.lastError();
  const std::string shown = ui.text(path);
  if (shown != std::to_string(wager)) return "the popup took the wager as " + shown;
  return "";
}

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
  const VariantName* v = entryOf(variant);
  return v ? v->name : "unknown";
}

void applySettings(const MatchSettings& settings) {
  AppGlobal* global = AppGlobal::getInstance();
  global->setAnimationOn(settings.animationSpeed > 0.0f);
  if (settings.animationSpeed > 0.0f) global->setAnimationSpeed(settings.animationSpeed);
  eng::Random::srand(settings.seed);
  eng::Random::seedRandomInt(settings.seed);
  if (eng::Clock::isVirtual()) {
    eng::Clock::setWallEpoch(kSeedEpochBase + kSecondsPerDay * settings.seed);
  }
}

bool hasSavedMatch() { return AppGlobal::getInstance()->hasSaveGame(GModeOnePlayer); }

MenuRoad::MenuRoad(eng::test::Ui::FrameStepper stepFrame, double seconds)
    : stepper(std::move(stepFrame)), frameSeconds(seconds), ui([this] { runFrame(); }) {}

void MenuRoad::runFrame() {
  ++frames;
  if (stepper) {
    stepper();
  } else {
    eng::Engine::getInstance()->step(static_cast<float>(frameSeconds));
  }
}

bool MenuRoad::waitFor(const std::function<bool()>& done, double seconds) {
  for (long i = 0; i * frameSeconds <= seconds; ++i) {
    if (done()) return true;
    runFrame();
  }
  return done();
}

void MenuRoad::waitSeconds(double seconds) {
  for (long i = 0; i * frameSeconds < seconds; ++i) runFrame();
}

bool MenuRoad::fail(const std::string& why) {
  failure = why + "\n" + ui.dump();
  return false;
}

bool MenuRoad::tap(const std::string& path) {
  return ui.tap(path) || fail(ui.lastError());
}

bool MenuRoad::tapOn(const std::string& path) {
  return ui.tapOn(path) || fail(ui.lastError());
}

bool MenuRoad::reachMainMenu() {
  // The first run's intro, the day's bonus and a level-up reward come over the menu a moment
  // after it shows; each is closed as a user does, and the menu counts as reached once it has stood bare a while.
  long bareSince = -1;
  const bool shown = waitFor(
      [this, &bareSince] {
        if (ui.isVisible("IntroLayer.btnDone")) {
          ui.tap("IntroLayer.btnDone");
          return false;
        }
        if (ui.isVisible("DailyBonusLayer.btnCollectBonus")) {
          ui.tap("DailyBonusLayer.btnCollectBonus");
          return false;
        }
        if (ui.isVisible("DailyBonusLayer.btnClose")) {
          ui.tap("DailyBonusLayer.btnClose");
          return false;
        }
        // A level reached in a run that ended before its reward was seen shows at the menu.
        if (ui.isVisible("LevelUpLayer.btnClose")) {
          ui.tap("LevelUpLayer.btnClose");
          return false;
        }
        const bool bare = ui.isVisible("ListViewMenu") && !ui.find("IntroLayer") &&
                          !ui.find("DailyBonusLayer") && !ui.find("LevelUpLayer");
        if (!bare) {
          bareSince = -1;
          return false;
        }
        if (bareSince < 0) bareSince = frames;
        return (frames - bareSince) * frameSeconds >= kMenuSettleSeconds;
      },
      kScreenSeconds);
  return shown || fail("the main menu did not show");
}

bool MenuRoad::centreCard(GMode variant) {
  const std::string card = std::string("Card") + entryOf(variant)->card;
  eng::Node* list = ui.find("ListViewMenu");
  if (!list) return fail("no carousel ListViewMenu");
  const float middle = eng::Engine::getInstance()->getVisibleSize().width / 2;
  const std::vector<std::string> order = {"CardClassic", "CardStraight", "CardOklahoma", "CardHollywood"};
  for (int taps = 0; taps <= kMaxScrollTaps; ++taps) {
    // The copy of the card nearest the middle of the screen.
    std::vector<eng::Node*> copies;
    collectNamed(list, card, copies);
    eng::Node* nearest = nullptr;
    float nearestDistance = 0;
    for (eng::Node* copy : copies) {
      const float distance = std::fabs(eng::test::Ui::worldCenter(copy).x - middle);
      if (showsOnScreen(copy) && (!nearest || distance < nearestDistance)) {
        nearest = copy;
        nearestDistance = distance;
      }
    }
    if (!nearest) return fail("no carousel card " + card);
    const float width = eng::test::Ui::worldRect(nearest).size.width;
    if (nearestDistance < width / 4) return true;
    // Tap the card itself when it shows on screen, else the card next to the middle one on its
    // side, and wait for the scroll.
    const bool onScreen = nearestDistance < middle - width / 4;
    const float toward = eng::test::Ui::worldCenter(nearest).x < middle ? -1.0f : 1.0f;
    eng::Vec2 point = eng::test::Ui::worldCenter(nearest);
    if (!onScreen) point = eng::Vec2(middle + toward * width, point.y);
    if (!ui.tapAt(point)) return fail("tap toward " + card + ": " + ui.lastError());
    waitSeconds(kScrollSeconds);
  }
  return fail("the carousel did not bring " + card + " to the middle");
}

bool MenuRoad::waitForTable() {
  bool refused = false;
  const bool shown = waitFor(
      [&] {
        refused = ui.isVisible("GeneralMessageBox.btnOK");
        return refused || tableNode() != nullptr;
      },
      kScreenSeconds);
  if (refused) return fail("the match did not start: \"" + ui.text("GeneralMessageBox.TextTitle") + "\"");
  return shown || fail("no table came");
}

bool MenuRoad::startNew(const MatchSettings& settings) {
  failure.clear();
  const VariantName* entry = entryOf(settings.variant);
  if (!entry) return fail("no such variant " + std::to_string(settings.variant));
  if (!reachMainMenu() || !centreCard(settings.variant)) return false;
  const std::string card = std::string("Card") + entry->card;
  // The centred copy's create button opens the popup.
  std::vector<eng::Node*> buttons;
  collectNamed(ui.find("ListViewMenu"), std::string("btnCreate") + entry->card, buttons);
  const float middle = eng::Engine::getInstance()->getVisibleSize().width / 2;
  eng::Node* create = nullptr;
  for (eng::Node* button : buttons) {
    if (!create || std::fabs(eng::test::Ui::worldCenter(button).x - middle) <
                       std::fabs(eng::test::Ui::worldCenter(create).x - middle)) {
      create = button;
    }
  }
  if (!create) return fail("no create button on " + card);
  if (!ui.tap(create, card + ".btnCreate" + entry->card)) return fail(ui.lastError());
  if (!waitFor([this] { return ui.isVisible("GameModeLayer.PanelPopup"); }, kScreenSeconds)) {
    if (ui.isVisible("GeneralMessageBox.btnOK")) {
      return fail("the variant popup did not open: \"" + ui.text("GeneralMessageBox.TextTitle") + "\"");
    }
    return fail("the variant popup did not open");
  }
  if (settings.wager > 0) {
    const std::string refused = typeWager(ui, settings.wager);
    if (!refused.empty()) return fail(refused);
  }
  if (settings.target > 0) {
    int index = -1;
    for (int i = 0; i < 3; ++i) {
      if (kTargetPoints[i] == settings.target) index = i;
    }
    const std::string path = "GameModeLayer.SwitchGamePoints" + std::to_string(index);
    if (index < 0 || !ui.isVisible(path)) {
      return fail("the popup offers no target of " + std::to_string(settings.target) + " points");
    }
    if (!tap(path)) return false;
  }
  if (!tap("GameModeLayer.SwitchDifficulty" + std::to_string(settings.level))) return false;
  if (!tap("GameModeLayer.btnPlayCPU")) return false;
  return waitForTable();
}

bool MenuRoad::resume() {
  failure.clear();
  if (!reachMainMenu()) return false;
  const std::string path = ui.isVisible("btnResume") ? "btnResume" : "btnResumeLastSaveGame";
  if (!tap(path)) return false;
  return waitForTable();
}

}  // namespace gametest
