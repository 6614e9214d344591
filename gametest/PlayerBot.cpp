#include "gametest/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Widget.h"
#include "gametest/BotChoices.h"
#include "table/CardComponent.h"
#include "table/GamePlayScene.h"
#include "table/ScorePadLayer.h"

namespace gametest {
namespace {

// Class names of the screens the bot tells apart on the table.
constexpr const char* kRevealClass = "ShowHandLayer";
constexpr const char* kMenuClass = "MenuPopupLayer";
// The panel of the Oklahoma up-card beside the pile.
constexpr const char* kSpadeCardPanel = "PanelSpadeCard";
// Notices that come up over the table, each closed by its "btnClose".
constexpr const char* kPopupClasses[] = {"LevelUpLayer", "DailyBonusLayer"};
// The pointer of the turn indicator points at the player's piles at this angle.
constexpr float kPlayerPointerDegrees = -60.0f;
constexpr float kAngleTolerance = 1.0f;
// Marks the display copies the hand views make for the reveal.
constexpr int kDisplayCopyMark = 2;
constexpr int kHandSizeToDraw = 10;
// Points away from its place in the fan at which a resting card shows lifted.
constexpr float kLiftedDistance = 1.0f;
constexpr int kHandSizeToDiscard = 11;

// The node is of the class (no namespace) itself: a comparison of type names, cheap enough to
// run on every node of every look.
bool isClass(const eng::Node* node, const char* name) {
  if (!node) return false;
  const char* mangled = typeid(*node).name();
  // A class outside namespaces mangles as its name's length followed by the name.
  const char* rest = mangled;
  size_t length = 0;
  for (; *rest >= '0' && *rest <= '9'; ++rest) length = length * 10 + static_cast<size_t>(*rest - '0');
  return rest != mangled && length == std::strlen(name) && std::strcmp(rest, name) == 0;
}

// The node is a T itself (these widgets have no subclasses): one comparison of type names,
// where a dynamic_cast walks the node's whole class tree on each of the many nodes of a look.
template <typename T>
bool isExactly(const eng::Node* node) {
  return typeid(*node) == typeid(T);
}

// The node and its ancestors are visible and it shows some colour; a widget also takes taps.
bool shows(const eng::Node* node) {
  if (!node) return false;
  for (const eng::Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  if (node->getDisplayedOpacity() == 0) return false;
  if (auto* widget = dynamic_cast<const eng::ui::Widget*>(node)) return widget->isEnabled();
  return true;
}

// The first node of the name below root, outside the subtrees of other screens laid over it
// (the reveal, the score pad, the menu), which hold buttons of the same names.
eng::Node* findOnTable(eng::Node* root, const std::string& name) {
  if (!root) return nullptr;
  for (eng::Node* child : root->getChildren()) {
    if (child->getName() == name) return child;
  }
  for (eng::Node* child : root->getChildren()) {
    if (isExactly<CardComponent>(child) || isExactly<ScorePadLayer>(child) ||
        isClass(child, kRevealClass) || isClass(child, kMenuClass)) {
      continue;
    }
    if (eng::Node* found = findOnTable(child, name)) return found;
  }
  return nullptr;
}

bool showsOnTable(eng::Node* table, const char* name) { return shows(findOnTable(table, name)); }

eng::Node* findIn(eng::Node* root, const char* name) {
  return root ? eng::ui::findChildByName(root, name) : nullptr;
}

// Every card widget of the tree, in draw order, without the up-card shown beside the pile in
// Oklahoma (a picture of the match's first up-card, in no hand and on no pile).
void collectCards(eng::Node* node, std::vector<CardComponent*>& out) {
  for (eng::Node* child : node->getChildren()) {
    if (isExactly<CardComponent>(child)) {
      out.push_back(static_cast<CardComponent*>(child));
    } else if (!isExactly<ScorePadLayer>(child) && child->getName() != kSpadeCardPanel) {
      collectCards(child, out);
    }
  }
}

bool readInt(const eng::Node* node, int& out) {
  const std::string text = eng::test::Ui::textOf(node);
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  while (end && *end == ' ') ++end;
  if (!end || *end != '\0') return false;
  out = static_cast<int>(value);
  return true;
}

// The turn indicator: with the progress circle ("PanelProgress") its pointer aims at the
// player's piles at -60 degrees once it has stopped turning, and a hidden circle is no one's
// turn (a declaration stops it), whatever other arrow the layout leaves showing; with three
// arrows the pick arrows show only in the player's draw.
void readIndicator(eng::Node* table, TableSight& sight) {
  sight.discardTurn = showsOnTable(table, "ImageArrowDiscard");
  eng::Node* pointer = findOnTable(table, "ImageArrowPick1");
  eng::Node* progress = findOnTable(table, "PanelProgress");
  if (progress) {
    sight.drawTurn = shows(progress) && shows(pointer) && pointer->getNumberOfRunningActions() == 0 &&
                     std::fabs(pointer->getRotation() - kPlayerPointerDegrees) < kAngleTolerance;
  } else {
    sight.drawTurn = shows(pointer) || showsOnTable(table, "ImageArrowPick2");
  }
}

void readCards(eng::Node* table, TableSight& sight) {
  std::vector<CardComponent*> cards;
  collectCards(table, cards);
  for (CardComponent* card : cards) {
    if (!shows(card) || card->getDisplayMark() == kDisplayCopyMark) continue;
    switch (card->getCardOwner()) {
      case OWNER_PLAYER:
        sight.playerCards.push_back(card);
        // Lifted: resting away from its place in the fan.
        if (card->getNumberOfRunningActions() == 0 &&
            card->getPosition().distance(card->getHomePosition()) > kLiftedDistance) {
          sight.liftedCard = card->getCardNumber();
        }
        break;
      case OWNER_OPPONENT: ++sight.opponentCardCount; break;
      case OWNER_DECK:
        ++sight.stockCardCount;
        if (card->getNumberOfRunningActions() > 0) sight.stockMoving = true;
        break;
      case OWNER_DISCARDED:
        if (card->isFaceUp()) sight.pileCards.push_back(card);
        break;
      default: break;
    }
  }
}

// The match's winner as the score pad shows it (for a result panel that came and went between
// two looks): in Hollywood the games won on its summary, otherwise the game bonus, which only
// the winner's column holds beyond a shutout's.
int readWinner(eng::Node* pad) {
  int player = 0;
  int opponent = 0;
  eng::Node* summary = findIn(pad, "MainScrollViewHollywood");
  const bool hollywood = summary && summary->isVisible();
  const char* playerText = hollywood ? "TextPlayerWinHollywood" : "TextPlayerGameBonusScore";
  const char* opponentText = hollywood ? "TextPhoneWinHollywood" : "TextPhoneGameBonusScore";
  if (!readInt(findIn(pad, playerText), player) || !readInt(findIn(pad, opponentText), opponent) ||
      player == opponent) {
    return 0;
  }
  return player > opponent ? PlayerBot::kPlayerWon : PlayerBot::kComputerWon;
}

}  // namespace

std::string handResultText(const BotHandResult& r) {
  std::string text = "hand " + std::to_string(r.number) + ": ";
  if (r.drawn) {
    text += "drawn";
  } else if (r.playerPoints > 0 || r.opponentPoints == 0) {
    text += "player +" + std::to_string(r.playerPoints);
  } else {
    text += "computer +" + std::to_string(r.opponentPoints);
  }
  return text + ", score " + std::to_string(r.playerScore) + " : " +
         std::to_string(r.opponentScore);
}

std::vector<CardNumber> TableSight::playerNumbers() const {
  std::vector<CardNumber> numbers;
  for (CardComponent* card : playerCards) numbers.push_back(card->getCardNumber());
  return numbers;
}

CardNumber TableSight::disabledPlayerCard() const {
  for (CardComponent* card : playerCards) {
    if (!card->isEnableCard()) return card->getCardNumber();
  }
  return kNoCard;
}

CardNumber TableSight::pileTop() const {
  return pileCards.empty() ? kNoCard : pileCards.back()->getCardNumber();
}

std::string TableSight::signature() const {
  std::string s;
  s += table ? 'T' : '-';
  s += reveal ? 'R' : '-';
  s += scorePad ? 'S' : '-';
  s += popup ? 'P' : '-';
  for (bool b : {passShown, knockShown, ginShown, drawShown, drawTurn, discardTurn, stockMoving,
                 continueShown, resultPanelShown}) {
    s += b ? '1' : '0';
  }
  s += " p";
  for (CardComponent* card : playerCards) s += std::to_string(card->getCardNumber()) + ",";
  s += " l" + std::to_string(liftedCard);
  s += " o" + std::to_string(opponentCardCount) + " s" + std::to_string(stockCardCount);
  s += " d" + std::to_string(pileCards.size()) + ":" + std::to_string(pileTop());
  return s;
}

eng::Node* PlayerBot::findTable() const {
  eng::Node* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  eng::Node* table = nullptr;
  for (eng::Node* child : scene->getChildren()) {
    if (isClass(child, options.tableClass)) table = child;
  }
  return table;
}

TableSight PlayerBot::look() const {
  TableSight sight;
  eng::Node* table = findTable();
  sight.table = table;
  if (!table) return sight;
  eng::Node* scene = eng::Engine::getInstance()->getRunningScene();
  for (eng::Node* layer : {scene, table}) {
    for (eng::Node* child : layer->getChildren()) {
      for (const char* popup : kPopupClasses) {
        if (isClass(child, popup) && child->isVisible()) sight.popup = child;
      }
    }
  }
  for (eng::Node* child : table->getChildren()) {
    if (isClass(child, kRevealClass) && child->isVisible()) sight.reveal = child;
    if (dynamic_cast<ScorePadLayer*>(child) && child->isVisible()) sight.scorePad = child;
  }
  if (sight.reveal) {
    sight.continueShown = shows(findIn(sight.reveal, "btnContinue"));
    // The result panel appears from transparency and may leave the reveal for the table.
    for (const char* panel : {"MsgYouWin", "MsgYouLoss"}) {
      eng::Node* node = findIn(sight.reveal, panel);
      if (!node) node = findOnTable(table, panel);
      if (shows(node) && node->getScale() > 0) {
        sight.resultPanelShown = true;
        sight.matchWonShown = std::strcmp(panel, "MsgYouWin") == 0;
      }
    }
  }
  sight.passShown = showsOnTable(table, "btnPass");
  sight.knockShown = showsOnTable(table, "btnKnock");
  sight.ginShown = showsOnTable(table, "btnGoGin");
  sight.drawShown = showsOnTable(table, "btnDraw");
  readIndicator(table, sight);
  readCards(table, sight);
  return sight;
}

PlayerBot::PlayerBot(eng::test::Ui::FrameStepper stepFrame, Options opts)
    : stepper(std::move(stepFrame)), ui([this] { runFrame(); }), options(opts) {}

void PlayerBot::runFrame() {
  ++frames;
  if (stepper) {
    stepper();
  } else {
    eng::Engine::getInstance()->step(options.frameSeconds);
  }
  if (onHandEndShown) noteHandEndShown();
}

void PlayerBot::noteHandEndShown() {
  auto* table = dynamic_cast<GamePlayScene*>(findTable());
  const bool over = table && table->showHandLayer && table->isRoundOver;
  if (over && !handEndShown) onHandEndShown(static_cast<int>(hands.size()) + 1);
  handEndShown = over;
}

PlayerBot::State PlayerBot::playMatch(double maxSeconds) {
  while (state == State::kPlaying) {
    if (getElapsedSeconds() > maxSeconds) {
      return fail("no match end within " + std::to_string(maxSeconds) + " virtual seconds");
    }
    step();
    if (state == State::kPlaying && !tapped) {
      const long framesPerLook = std::max(1L, std::lround(options.lookEverySeconds / options.frameSeconds));
      for (long i = 0; i < framesPerLook; ++i) runFrame();
    }
  }
  return state;
}

PlayerBot::State PlayerBot::step() {
  tapped = false;
  if (state != State::kPlaying) return state;
  const TableSight sight = look();
  const std::string now = sight.signature();
  if (now != lastSight) {
    lastSight = now;
    sameSightSince = frames;
  } else if ((frames - sameSightSince) * options.frameSeconds > options.stallSeconds) {
    return fail("the screen did not change for " + std::to_string(options.stallSeconds) +
                " virtual seconds: " + now);
  }
  // After a tap: wait for the screen to answer, and tap again only after a while.
  if (tapFrame >= 0 && now == sightAtTap &&
      (frames - tapFrame) * options.frameSeconds < options.retrySeconds) {
    return state;
  }
  return act(sight);
}

PlayerBot::State PlayerBot::act(const TableSight& sight) {
  if (sight.popup) {
    tapNode(findIn(sight.popup, "btnClose"), "the notice's btnClose");
    return state;
  }
  if (sight.scorePad) {
    recordHandEnd(sight);
    if (matchWinner == 0) matchWinner = readWinner(sight.scorePad);
    if (options.closeScorePad && !scorePadClosed) {
      eng::Node* close = findIn(sight.scorePad, "btnClose");
      if (!tapNode(close, "the score pad's btnClose")) return state;
      scorePadClosed = true;
    }
    state = State::kMatchOver;
    return state;
  }
  if (!sight.table) {
    // The score pad was closed and the table left: the match is over.
    if (scorePadClosed) state = State::kMatchOver;
    return state;
  }
  if (!sight.reveal) {
    revealRecorded = false;
    resultPanelClosed = false;
    noteTableScores(sight);
    return actOnTable(sight);
  }
  if (sight.resultPanelShown) {
    recordHandEnd(sight);
    matchWinner = sight.matchWonShown ? kPlayerWon : kComputerWon;
    if (options.closeResultPanel && !resultPanelClosed) {
      eng::Node* close = findIn(sight.reveal, "btnCloseMsgWin");
      if (!close) close = findOnTable(sight.table, "btnCloseMsgWin");
      // The panel may be leaving by itself as the bot taps: a refused tap is no fault.
      if (shows(close)) tapNode(close, "btnCloseMsgWin");
      resultPanelClosed = true;
    }
    return state;
  }
  if (sight.continueShown) {
    recordHandEnd(sight);
    tapNode(findIn(sight.reveal, "btnContinue"), "the reveal's btnContinue");
  }
  return state;
}

PlayerBot::State PlayerBot::actOnTable(const TableSight& sight) {
  const std::vector<CardNumber> hand = sight.playerNumbers();
  if (sight.ginShown) {
    tapNode(findOnTable(sight.table, "btnGoGin"), "btnGoGin");
  } else if (sight.knockShown) {
    tapNode(findOnTable(sight.table, "btnKnock"), "btnKnock");
  } else if (sight.passShown) {
    if (shouldTakePileCard(hand, sight.pileTop())) {
      tapOnPanel("PanelDiscard");
    } else {
      tapNode(findOnTable(sight.table, "btnPass"), "btnPass");
    }
  } else if (sight.discardTurn && hand.size() == kHandSizeToDiscard) {
    const CardNumber card = chooseDiscard(hand, sight.disabledPlayerCard());
    for (CardComponent* widget : sight.playerCards) {
      if (widget->getCardNumber() == card) {
        tapCard(widget);
        break;
      }
    }
  } else if (sight.drawTurn && hand.size() == kHandSizeToDraw) {
    // A drawn card still on its way from the stock: the stock may have just emptied under it,
    // and a tap on the deck would find nothing there; the next look sees the turn as it is.
    if (sight.stockMoving) return state;
    if (sight.drawShown) {
      if (tapNode(findOnTable(sight.table, "btnDraw"), "btnDraw")) recordDrawnHand();
    } else if (sight.stockCardCount == 0 || shouldTakePileCard(hand, sight.pileTop())) {
      tapOnPanel("PanelDiscard");
    } else {
      tapOnPanel("PanelDeck");
    }
  }
  return state;
}

bool PlayerBot::tapCard(CardComponent* card) {
  // A card is reached by its tag; where an earlier widget carries the same tag (a stock card
  // whose number the computer moved), the bot taps the widget it sees in its hand.
  const std::string path = "#" + std::to_string(card->getCardNumber());
  if (ui.find(path) == card) {
    sightAtTap = lastSight;
    tapFrame = frames;
    ++tapCount;
    tapped = true;
    if (!ui.tap(path)) {
      fail("tap " + path + ": " + ui.lastError());
      return false;
    }
    return true;
  }
  return tapNode(card, path + " (in the player's hand)");
}

bool PlayerBot::tapNode(eng::Node* node, const std::string& what) {
  if (!node) {
    fail("tap " + what + ": not on the screen");
    return false;
  }
  sightAtTap = lastSight;
  tapFrame = frames;
  ++tapCount;
  tapped = true;
  if (!ui.tap(node, what)) {
    fail(ui.lastError());
    return false;
  }
  return true;
}

bool PlayerBot::tapOnPanel(const std::string& panel) {
  sightAtTap = lastSight;
  tapFrame = frames;
  ++tapCount;
  tapped = true;
  if (!ui.tapOn(panel)) {
    fail(ui.lastError());
    return false;
  }
  return true;
}

PlayerBot::State PlayerBot::fail(const std::string& why) {
  state = State::kFailed;
  error = why + "\n" + ui.dump();
  return state;
}

void PlayerBot::noteTableScores(const TableSight& sight) {
  int player = 0;
  int opponent = 0;
  if (readInt(findOnTable(sight.table, "labelPlayerScore"), player) &&
      readInt(findOnTable(sight.table, "labelPhoneScore"), opponent)) {
    playerScore = player;
    opponentScore = opponent;
    scoresKnown = true;
  }
}

void PlayerBot::recordHandEnd(const TableSight& sight) {
  if (revealRecorded) return;
  BotHandResult result;
  bool read = sight.reveal && readInt(findIn(sight.reveal, "Player1PointText"), result.playerScore) &&
              readInt(findIn(sight.reveal, "Player2PointText"), result.opponentScore);
  if (!read && sight.scorePad) {
    read = readInt(findIn(sight.scorePad, "TextTotalPlayerScore"), result.playerScore) &&
           readInt(findIn(sight.scorePad, "TextTotalPhoneScore"), result.opponentScore);
  }
  if (!read) return;
  revealRecorded = true;
  const int startPlayer = scoresKnown ? playerScore : 0;
  const int startOpponent = scoresKnown ? opponentScore : 0;
  result.playerPoints = result.playerScore - startPlayer;
  result.opponentPoints = result.opponentScore - startOpponent;
  playerScore = result.playerScore;
  opponentScore = result.opponentScore;
  addHand(result);
}

void PlayerBot::recordDrawnHand() {
  BotHandResult result;
  result.drawn = true;
  result.playerScore = playerScore;
  result.opponentScore = opponentScore;
  addHand(result);
}

void PlayerBot::addHand(BotHandResult result) {
  result.number = static_cast<int>(hands.size()) + 1;
  hands.push_back(result);
  if (onHandOver) onHandOver(result);
}

}  // namespace gametest
