/*
 * Fills one profile screen from two sources: the player's own account and totals, or the opponent
 * seat of the current online table. loadControl binds the widgets and shows the player's own
 * profile; a later loadOpponentStats overwrites it and sets showingOpponent. That flag is not
 * cleared again, and it keeps own-avatar events, resets and level tabs from changing an opponent's
 * profile. Both sources go through showFigures, showLevel and drawAvatar. loadControl must come
 * first, because the widget pointers are null until then and the writes would be skipped.
 */
#include "screens/StatsLayer.h"

#include "app/AppGlobal.h"
#include "app/CountryFlag.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/ClipNode.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "screens/ChangeAvatarLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

// Dotted path from this screen down to the bar. The bar has no member: loadControl and showLevel
// each look it up again.
constexpr const char* kProgressBarPath = "PanelMain.PanelTableInfo.ProgessBarLevel";
constexpr const char* kLevelTabPrefix = "SwitchDifficulty";
// Matches the range 0 to 2 that loadCurrentLevelStats accepts.
constexpr int kLevelTabs = 3;
constexpr float kPanelWidthShare = 0.95f;
// The last instant with a four-digit year (31 December 9999, UTC); later dates are no dates.
constexpr int64_t kLatestShownDate = 253402300799999;

bool isRegistered() { return AppGlobal::getInstance()->getIsRegisteredUser(true) != 0; }

// The fraction of a level in percent; a value that is no level shows 0.
float progressPercent(float level) {
  // Written as a negated range test so that NaN, which fails every comparison, also returns 0. The
  // limits are those of a 32-bit int, the range in which a whole part can be taken.
  if (!(level > -2147483648.0f && level < 2147483648.0f)) return 0.0f;
  // What is left above the whole level, times 100: a level of 3.25 with a whole part of 3 fills
  // the bar to 25 percent.
  return (level - static_cast<float>(AppGlobal::wholeLevel(level))) * 100.0f;
}

std::string decimal(int64_t value) { return std::to_string(value); }

}  // namespace

bool StatsLayer::isRegistReaderObject = false;

StatsLayer* StatsLayer::newInstance() {
  return newScreen<StatsLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

bool StatsLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kShowEvent, GeneralFunction::kScreenTracked);
  // The event and the "yes" of the reset question end in the same onClickReset.
  addCustomEventListener(CustomEventName::kResetStatistics, [this] { onClickReset(); });
  return true;
}

std::string StatsLayer::registerDateText(int64_t milliseconds) {
  // Zero is a valid date, the start of 1970 in UTC; a negative value gives an empty text, and so
  // does one past the limit.
  if (milliseconds < 0 || milliseconds > kLatestShownDate) return "";
  const std::string date = BaseGameServer::milisecondUTCToLocalDateTimeString(milliseconds, kDateFormat);
  // An empty conversion result drops the prefix too, so the label does not read "Player since: "
  // with nothing behind it.
  return date.empty() ? "" : kSincePrefix + date;
}

std::string StatsLayer::flagPictureFor(const std::string& country) {
  return CountryFlag::pictureFor(country, kDefaultFlag);
}

void StatsLayer::loadControl() {
  panelMain = getChildByNameRecursively<eng::ui::Panel>("PanelMain", this);
  mainScrollView = getChildByNameRecursively<eng::ui::ScrollView>("MainScrollView", this);
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  panelTableInfo = getChildByNameRecursively<eng::ui::Panel>("PanelTableInfo", this);
  // Searches under the table panel only, so panelTableInfo has to be bound before the first use.
  // The title and the registration date are looked up under panelMain instead.
  auto text = [this](const char* name) {
    return getChildByNameRecursively<eng::ui::Text>(name, panelTableInfo);
  };
  textGamePlayed = text("TextGamePlayed");
  textGameWon = text("TextGameWon");
  textGameLost = text("TextGameLost");
  textHandsPlayed = text("TextHandsPlayed");
  textHandsWon = text("TextHandsWon");
  textHighScore = text("TextHighScore");
  textGameWinVSLost = text("TextGameWinVSLost");
  textGins = text("TextGins");
  textBigGins = text("TextBigGins");
  textUndercuts = text("TextUndercuts");
  textHighestWin = text("TextHighestWin");
  textLevel = text("TextLevel");
  textCoin = text("TextCoin");
  textTitle = getChildByNameRecursively<eng::ui::Text>("TextTitle", panelMain);
  textDateRegister = getChildByNameRecursively<eng::ui::Text>("TextDateRegister", panelMain);
  imageAvatar = getChildByNameRecursively<eng::ui::ImageView>("ImageAvatar", panelTableInfo);
  panelAvatar = getChildByNameRecursively<eng::ui::Panel>("PanelAvatar", panelTableInfo);
  // The two buttons are found by their exact path from this screen, so moving them to another
  // panel in the layout would leave these pointers null.
  btnChangeAvatar = getChildByPathName<eng::ui::Button>("PanelMain.btnChangeAvatar", this);
  btnReset = getChildByPathName<eng::ui::Button>("PanelMain.btnReset", this);

  // A registered player's statistics are the server's: no reset, and the avatar is the
  // Facebook picture.
  if (isRegistered()) {
    // Hiding is only the visible half of the rule; onClick checks the account again before it
    // acts.
    if (btnChangeAvatar) btnChangeAvatar->setVisible(false);
    if (btnReset) btnReset->setVisible(false);
  }
  if (auto* bar = getChildByPathName<eng::ui::LoadingBar>(kProgressBarPath, this)) {
    bar->setScale9Enabled(true);
    bar->setCapInsets(eng::Rect(0, 0, 0, 0));
  }
  setText(textCoin, AppGlobal::FormatWithCommas(UserController::getMainUserCoins()));
  // The player's own picture can arrive while an opponent is shown; the flag test keeps it from
  // replacing the opponent's.
  addCustomEventListener(CustomEventName::kAvatarMainUser, [this] {
    if (!showingOpponent) drawMainAvatar();
  });
  // Draws the picture available now; the listener above redraws when the avatar event comes.
  drawMainAvatar();
  setText(textDateRegister, registerDateText(UserController::getMainUserRegisterDate()));
  loadLevelStats(AppGlobal::getInstance()->levelStats[0]);
  eng::ui::doLayout(this);
  // Sizes the panel and sets the avatar panel's visibility for the current orientation, as no
  // rotation has happened yet.
  orientationDidChange(nullptr);
}

// Skips a label the layout lacks, so the callers can fill the labels without testing each pointer.
void StatsLayer::setText(eng::ui::Text* text, const std::string& value) {
  if (text) text->setString(value);
}

// Splits one number over two widgets: the whole part goes to the label and the fraction to the
// bar. With a whole part of 7, level 7.5 reads "Level 7" and the bar stands at 50.
void StatsLayer::showLevel(float level) {
  setText(textLevel, AppGlobal::stringf("Level %d", AppGlobal::wholeLevel(level)));
  if (auto* bar = getChildByPathName<eng::ui::LoadingBar>(kProgressBarPath, this)) {
    bar->setPercent(progressPercent(level));
  }
}

void StatsLayer::loadLevelStats(GameStatistics) {
  // The figures are the totals whichever block is asked for.
  showLevel(UserController::getMainUserLevel());
  setText(textTitle, UserController::getMainUserDisplayName());
  const GameStatistics total = AppGlobal::getInstance()->getTotalStats();
  showFigures(total.gamesWon, total.gamesLost, total.gins, total.bigGins, total.undercuts,
              total.highScore);
}

// Games played is not passed in but added up: 12 won and 8 lost show "20" and "12 / 8". All six
// parameters have the same type, so the compiler will not notice swapped arguments; keep both
// calls in this order.
void StatsLayer::showFigures(int64_t won, int64_t lost, int64_t gins, int64_t bigGins,
                             int64_t undercuts, int64_t highScore) {
  setText(textGamePlayed, decimal(won + lost));
  setText(textGameWinVSLost, decimal(won) + " / " + decimal(lost));
  setText(textGins, decimal(gins));
  setText(textBigGins, decimal(bigGins));
  setText(textUndercuts, decimal(undercuts));
  setText(textHighestWin, decimal(highScore));
}

void StatsLayer::loadOpponentStats() {
  const boost::shared_ptr<TableInfo>& table = BaseGameServer::getInstance()->tableInfo;
  // Returns before the flag is set, so without an opponent the screen remains the player's own
  // profile, with reset and tabs working.
  if (!table || !table->opponentDesk) return;
  const Desk& seat = *table->opponentDesk;
  // From here on the guards in the avatar listener, onClick and onClickReset treat the screen as
  // the opponent's.
  showingOpponent = true;
  if (btnChangeAvatar) btnChangeAvatar->setVisible(false);
  if (btnReset) btnReset->setVisible(false);
  showFigures(seat.gameWon, seat.gameLost, seat.gameGins, seat.gameBigGins, seat.gameUndercut,
              seat.gameHighScore);
  showLevel(seat.level);
  setText(textTitle, seat.displayname);
  setText(textDateRegister, registerDateText(seat.dateregister));
  // The flag picture belongs to the opponent's profile; it is loaded and made visible only here.
  if (auto* flag = getChildByNameRecursively<eng::ui::ImageView>("ImageFlag", this)) {
    flag->loadTexture(flagPictureFor(seat.country));
    flag->setVisible(true);
  }
  setText(textCoin, AppGlobal::FormatWithCommas(seat.chip));
  // This method may run again to refresh the profile. Without the flag each run would add another
  // listener, and one avatar event would redraw the picture several times.
  if (!opponentAvatarListened) {
    opponentAvatarListened = true;
    addCustomEventListener(CustomEventName::kAvatarOpponentUser, [this] { drawOpponentAvatar(); });
  }
  // Draws at once as well, since the avatar event may have come before the listener was
  // registered.
  drawOpponentAvatar();
  eng::ui::doLayout(this);
}

void StatsLayer::drawMainAvatar() { drawAvatar(UserController::getMainUserAvatarSprite()); }

void StatsLayer::drawOpponentAvatar() { drawAvatar(UserController::getOpponentAvatarSprite()); }

void StatsLayer::drawAvatar(eng::Sprite* sprite) {
  if (!imageAvatar) return;
  // One picture at a time: a redraw replaces the one shown.
  imageAvatar->removeAllChildren();
  // The circle takes its radius from the width alone: a view 120 wide gives 60.
  const float radius = imageAvatar->getContentSize().width / 2;
  imageAvatar->addChild(GeneralFunction::createCircleSprite(radius, "", sprite));
}

void StatsLayer::loadCurrentLevelStats(int level) {
  // The check comes before the array access, so a tag such as -1 or 3 is ignored. Each accepted
  // level shows the same figures, because loadLevelStats displays the totals.
  if (level >= 0 && level <= 2) loadLevelStats(AppGlobal::getInstance()->levelStats[level]);
}

void StatsLayer::onChangeLevel(int level) { loadCurrentLevelStats(level); }

void StatsLayer::onClickReset() {
  AppGlobal* global = AppGlobal::getInstance();
  // Stops short of kOnlineStatsBlock, so the online statistics are left as they are.
  for (int block = 0; block < AppGlobal::kOnlineStatsBlock; ++block) {
    global->levelStats[block] = GameStatistics();
  }
  // Saved whether or not an opponent is shown; the test below affects only the redraw.
  global->saveLeveStats(0);
  // The opponent's figures stay on an opponent's profile.
  if (!showingOpponent) loadLevelStats(global->levelStats[0]);
}

void StatsLayer::askForReset() {
  // The callback holds its own copy of this counted pointer, so the screen stays alive while the
  // question is open, even if it has been taken off its parent. A bare this could point to a
  // deleted screen by the time "yes" is tapped. "No" has no callback and changes nothing.
  eng::Ptr<StatsLayer> held(this);
  GeneralMessageBox::showYesNoMessageBox(kResetTitle, kResetQuestion,
                                         eng::CallbackAction::create([held] { held->onClickReset(); }),
                                         nullptr);
}

void StatsLayer::onClickClose(eng::Object*) { removeFromParentAndCleanup(true); }

void StatsLayer::onClick(eng::Object* sender) {
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "btnClose") {
    // Nothing may touch the screen after this, as the removal can release its last reference.
    removeFromParentAndCleanup(true);
  } else if (name.rfind(kLevelTabPrefix, 0) == 0 && dynamic_cast<eng::ui::CheckBox*>(node)) {
    // Leaves before the tab group is toggled, so a tab tap on an opponent's profile neither loads
    // the player's totals nor moves the selection.
    if (showingOpponent) return;
    loadCurrentLevelStats(node->getTag());
    toggleRadioGroup(kLevelTabPrefix, kLevelTabs, node->getTag());
  } else if (name == "btnLeaderBoard" || name == "btnAchievement") {
    GeneralXBridge::showLeaderboard();
  } else if (name == "btnReset") {
    // Tested again at the tap, because the account may have changed since loadControl decided
    // whether to show the button.
    if (!showingOpponent && !isRegistered()) askForReset();
  } else if (name == "btnChangeAvatar") {
    if (showingOpponent || isRegistered()) return;
    if (ChangeAvatarLayer* choice = ChangeAvatarLayer::newInstance()) {
      addChild(choice, kAvatarChoiceDepth);
    }
  }
}

void StatsLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  coverVisibleArea(imageBG);
  if (panelMain) {
    // Only the width follows the screen, divided by the panel's scale so that 95 percent is what
    // is drawn; the height from the layout is kept.
    panelMain->setContentSize(eng::Size(visibleSize.width * kPanelWidthShare / panelMain->getScaleX(),
                                        panelMain->getContentSize().height));
  }
  // The avatar panel shows in landscape only. It is switched before the layout passes, so they run
  // with its final visibility.
  if (panelAvatar) panelAvatar->setVisible(isLandscape());
  eng::ui::doLayout(this);
  adjustScrollViewLayout(panelMain);
  eng::ui::doLayout(this);
}

void StatsLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void StatsLayer::bindUItoVar() { BaseLayer::bindUItoVar(); }

void StatsLayer::onExitTransitionStart() { BaseLayer::onExitTransitionStart(); }
