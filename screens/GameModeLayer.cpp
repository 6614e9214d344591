/*
 * Lets the player set wager, target points and computer level for a variant, and starts a match
 * with them. refreshUIWithGameDetail loads the variant's wager limits and stored defaults into the
 * members and widgets. The wager then lives as text in the bet field until saveSetting parses it,
 * clamps it and writes it, with the points, to AppGlobal's default settings and to
 * gameDetailOnline. Starting from the popup saves first, then goes to an offline match or to the
 * matchmaking layer. Code that needs the limits calls ensureVariantLoaded first, as a button can
 * be tapped before a variant was set.
 */
#include "screens/GameModeLayer.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "online/JoinTableLayer.h"
#include "platform/GeneralXBridge.h"
#include "screens/InstructionLayer.h"
#include "screens/MainMenuLayer.h"

namespace {

constexpr const char* kTextFieldBet = "TextFieldBet";
constexpr const char* kTextBetRange = "TextBetRange";
constexpr const char* kImageTitleText = "ImageTitleText";
constexpr const char* kBetRangeFormat = "Bet Range: %s - %s";
constexpr const char* kScreenEvent = "Show Game Mode Screen";
constexpr const char* kDifficultyEvent = "Tap Difficulty: %d";

// The wager step is 100 for minimums up to this, else a tenth of the minimum.
constexpr int kSmallMinimumLimit = 1001;
constexpr int kSmallStep = 100;
constexpr float kLargeStepFactor = 0.1f;
// Target points of the three point boxes, by tag.
constexpr int kPointsByTag[] = {10, 50, 100};

// For each variant: its smallest and largest wager and its title picture.
const GameModeLayer::VariantRange kRanges[] = {
    {GModeClassic, 500, 10000, "UI/MainMenu/classicModeTitle.png"},
    {GModeStraight, 2000, 40000, "UI/MainMenu/straightModeTitle.png"},
    {GModeOklahoma, 1000, 25000, "UI/MainMenu/oklahomaModeTitle.png"},
    {GModeHollywood, 5000, 250000, "UI/MainMenu/hollywoodModeTitle.png"},
};

// Offline starters of the variant buttons "btnMode1" .. "btnMode4".
const struct {
  const char* button;
  GMode mode;
} kModeButtons[] = {
    {"btnMode1", GModeClassic},
    {"btnMode2", GModeStraight},
    {"btnMode3", GModeOklahoma},
    {"btnMode4", GModeHollywood},
};

// Clamps instead of letting the cast wrap: 3000000000 becomes 2147483647.
int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::max<int64_t>(std::numeric_limits<int32_t>::min(),
                                                std::min<int64_t>(std::numeric_limits<int32_t>::max(),
                                                                  value)));
}

}  // namespace

bool GameModeLayer::isRegistReaderObject = false;

// ---- variant table ------------------------------------------------------------------------------

const GameModeLayer::VariantRange* GameModeLayer::rangeOf(GMode mode) {
  for (const VariantRange& range : kRanges) {
    if (range.mode == mode) return &range;
  }
  // Callers take null as an unknown variant: they keep the limits they have and store no defaults
  // for it.
  return nullptr;
}

// Minimums of 500 and 1000 both step by 100, 2000 steps by 200 and 5000 by 500. The fraction is
// cut off.
int GameModeLayer::wagerStep(int minBet) {
  if (minBet < kSmallMinimumLimit) return kSmallStep;
  return static_cast<int>(static_cast<float>(minBet) * kLargeStepFactor);
}

// Reads leading white space, one optional sign and then digits up to the first other character.
// Empty text gives 0, " -12x" gives -12 and "1,500" gives 1, so the field must be filled without
// thousands separators, as showWager does.
int32_t GameModeLayer::parseDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Once the value has passed the 32-bit maximum, further digits are skipped. However long the
    // text, the 64-bit value cannot overflow, and the result is the limit of its sign.
    if (saturated) continue;
    value = value * 10 + (text[i] - '0');
    saturated = value > std::numeric_limits<int32_t>::max();
  }
  return saturate(negative ? -value : value);
}

// Returns a reference into AppGlobal's array, so assigning through it changes the stored defaults.
// An unknown variant gets the Classic slot, which is why saveSetting asks rangeOf before it
// writes.
GameDetailOnline& GameModeLayer::defaultsOf(GMode mode) {
  AppGlobal* global = AppGlobal::getInstance();
  switch (mode) {
    case GModeStraight: return global->defaultSettings[1];
    case GModeOklahoma: return global->defaultSettings[2];
    case GModeHollywood: return global->defaultSettings[3];
    default: return global->defaultSettings[0];
  }
}

// ---- construction -------------------------------------------------------------------------------

GameModeLayer* GameModeLayer::newInstance() {
  return newScreen<GameModeLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

bool GameModeLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kScreenEvent, GeneralFunction::kScreenTracked);
  return true;
}

void GameModeLayer::loadControl() {
  textFieldBet = getChildByNameRecursively<eng::ui::TextField>(kTextFieldBet, this);
  // Only the level is shown at this point; wager and points wait for a variant.
  toggleRadioGroup(kDifficultyGroup, kRadioCount, AppGlobal::getInstance()->getDifficulty(true));
}

void GameModeLayer::refreshUIWithGameDetail(GameDetailOnline detail) {
  gameDetailOnline = detail;
  variantLoaded = true;
  const VariantRange* range = rangeOf(gameDetailOnline.gameMode);
  if (range) {
    minBet = range->minBet;
    maxBet = range->maxBet;
    // For a known variant the stored wager and points replace those the caller passed in. An
    // unknown one keeps the caller's values and the limits already set.
    const GameDetailOnline& stored = defaultsOf(range->mode);
    gameDetailOnline.gameBet = stored.gameBet;
    gameDetailOnline.gamePoints = stored.gamePoints;
  }
  if (auto* text = getChildByNameRecursively<eng::ui::Text>(kTextBetRange, this)) {
    text->setString(AppGlobal::stringf(kBetRangeFormat, AppGlobal::FormatWithCommas(minBet).c_str(),
                                       AppGlobal::FormatWithCommas(maxBet).c_str()));
  }
  if (range) {
    if (auto* title = getChildByNameRecursively<eng::ui::ImageView>(kImageTitleText, this)) {
      title->loadTexture(range->titleImage);
    }
  }
  showWager(gameDetailOnline.gameBet);
  selectedPoints = gameDetailOnline.gamePoints;
  selectedBet = gameDetailOnline.gameBet;
  // Box 0 stands for 10 points and box 1 for 50; any other target shows as box 2, while
  // selectedPoints keeps its real value.
  const int pointsIndex = selectedPoints == 10 ? 0 : selectedPoints == 50 ? 1 : 2;
  toggleRadioGroup(kPointsGroup, kRadioCount, pointsIndex);
}

// Loads the variant once, on first need. Loading overwrites the points with the stored ones, so a
// box tapped earlier is put back afterwards: with 100 stored and 50 tapped, 50 remains selected.
void GameModeLayer::ensureVariantLoaded() {
  if (variantLoaded) return;
  const int chosenPoints = selectedPoints;  // a points box tapped before any variant was loaded
  refreshUIWithGameDetail(gameDetailOnline);
  if (chosenPoints > 0) {
    selectedPoints = chosenPoints;
    toggleRadioGroup(kPointsGroup, kRadioCount, chosenPoints == 10 ? 0 : chosenPoints == 50 ? 1 : 2);
  }
}

void GameModeLayer::showWager(int wager) {
  if (textFieldBet) textFieldBet->setString(std::to_string(wager));
}

void GameModeLayer::saveSetting() {
  // Must come before the clamping, which reads minBet and maxBet.
  ensureVariantLoaded();
  // The text in the field is what counts, including a wager typed by hand; selectedBet stands in
  // only when the layout has no field.
  int64_t wager = textFieldBet ? parseDecimal(textFieldBet->getString()) : selectedBet;
  // The order of the limits decides the result. In Classic, 20000 typed with 3000 coins goes to
  // 10000, then 3000; 50 typed with 300 coins goes to 500, then 300; with no coins the wager ends
  // at 1.
  wager = std::max<int64_t>(wager, minBet);
  wager = std::min<int64_t>(wager, maxBet);
  // The coins come last: a player with fewer coins than the minimum plays for all of them.
  wager = std::min<int64_t>(wager, UserController::getMainUserCoins());
  // Never a match for nothing (or for a debt), whatever the coins say.
  wager = std::max<int64_t>(wager, 1);
  selectedBet = static_cast<int>(wager);

  if (rangeOf(gameDetailOnline.gameMode)) {
    GameDetailOnline& stored = defaultsOf(gameDetailOnline.gameMode);
    stored.gameBet = selectedBet;
    stored.gamePoints = selectedPoints;
  }
  AppGlobal::getInstance()->saveDefaultSettingGameMode();
  // The match settings get the clamped values too, since playFromPopup hands this object to
  // matchmaking.
  gameDetailOnline.gameBet = selectedBet;
  gameDetailOnline.gamePoints = selectedPoints;
}

// ---- buttons ------------------------------------------------------------------------------------

void GameModeLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // A copy, not a reference: the close branch removes this screen with its buttons, and the name
  // must not depend on them.
  const std::string name = node->getName();
  if (name == "btnHelp") {
    if (InstructionLayer* rules = InstructionLayer::newInstance()) addChild(rules, kHelpDepth);
  } else if (name == "btnClose") {
    onClickClose(sender);
  } else if (name.compare(0, 16, kDifficultyGroup) == 0 && name.size() == 17) {
    // Reached by a name of 17 characters whose first 16 match the group's name. The box is told by
    // its tag, not by the last character of the name.
    selectDifficulty(node->getTag());
  } else if (name.compare(0, 16, kPointsGroup) == 0 && name.size() == 17) {
    selectPoints(node->getTag());
  } else if (name == "btnPlayCPU" || name == "btnPlayOnline" || name == "btnCreate") {
    playFromPopup(name);
  } else if (name == "btnMinus" || name == "btnPlus") {
    changeWager(name == "btnPlus");
  } else {
    // These buttons start their own variant offline at once, without going through saveSetting
    // here. A name missing from the table starts nothing.
    for (const auto& button : kModeButtons) {
      if (name == button.button) playOfflineWithGameMode(button.mode);
    }
  }
}

void GameModeLayer::onClickClose(eng::Object*) {
  // Closing keeps the choices as well. The save comes before the removal because it reads the bet
  // field, a child of this screen.
  saveSetting();
  removeFromParent();
}

void GameModeLayer::selectDifficulty(int level) {
  AppGlobal::getInstance()->setDifficulty(level);
  GeneralXBridge::logEventWithContenType(AppGlobal::stringf(kDifficultyEvent, level), GeneralFunction::kButtonsTracked);
  toggleRadioGroup(kDifficultyGroup, kRadioCount, level);
}

void GameModeLayer::selectPoints(int tag) {
  // Keeps the index inside the table; a tag beyond the three boxes leaves the chosen points as
  // they were.
  if (tag >= 0 && tag < static_cast<int>(sizeof(kPointsByTag) / sizeof(kPointsByTag[0]))) {
    selectedPoints = kPointsByTag[tag];
  }
  toggleRadioGroup(kPointsGroup, kRadioCount, tag);
}

void GameModeLayer::changeWager(bool up) {
  if (!textFieldBet) return;
  // The step and both limits depend on the variant, and loading it may also replace the text, so
  // this comes before the text is read.
  ensureVariantLoaded();
  const int64_t typed = parseDecimal(textFieldBet->getString());
  const int step = wagerStep(minBet);
  if (up) {
    // Going up is held by the variant's maximum and then by the player's coins. In Straight, 39900
    // plus 200 gives 40100 and is cut to 40000, or to 5000 for a player with 5000 coins.
    int64_t value = std::min<int64_t>(typed + step, maxBet);
    value = std::min<int64_t>(value, UserController::getMainUserCoins());
    showWager(saturate(value));
  } else {
    // Going down stops at the minimum: in Straight, 2100 less 200 gives 1900 and shows 2000. The
    // coins are not looked at here; saveSetting applies them. Either way only the text changes,
    // and nothing is stored yet.
    showWager(saturate(std::max<int64_t>(typed - step, minBet)));
  }
}

void GameModeLayer::playFromPopup(const std::string& button) {
  saveSetting();
  // Saving may have changed the typed wager, so the field is set to the one that will be played
  // for.
  showWager(defaultsOf(gameDetailOnline.gameMode).gameBet);
  if (button == "btnPlayCPU") {
    playOfflineWithGameMode(gameDetailOnline.gameMode);
    return;
  }
  // From here on btnPlayOnline and btnCreate take the same path.
  gameDetailOnline.isGameCustom = true;
  // A repeated tap must not open a second matchmaking layer or start one beside a match that is
  // about to begin. The settings have been saved by then all the same.
  if (isStartPending() || MainMenuLayer::isMatchmakingOpen()) return;
  if (!MainMenuLayer::checkConditionForPlayGame(gameDetailOnline.gameBet)) return;
  JoinTableLayer* matchmaking = JoinTableLayer::newInstance();
  if (!matchmaking) return;
  // The layer gets the match details and joins the scene tree before the search for a table
  // starts.
  matchmaking->refreshUIWithGameDetail(gameDetailOnline);
  addChild(matchmaking, kMatchmakingDepth);
  matchmaking->quickJoinTable(gameDetailOnline);
}

// ---- layout -------------------------------------------------------------------------------------

void GameModeLayer::orientationDidChange(eng::Object* sender) { BaseLayer::orientationDidChange(sender); }

void GameModeLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void GameModeLayer::bindUItoVar() { BaseLayer::bindUItoVar(); }
