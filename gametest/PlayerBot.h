#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/test/Ui.h"
#include "rules/CardNumber.h"

class CardComponent;
namespace eng {
class Node;
}

namespace gametest {

// A hand's end as the bot saw it on the screen.
struct BotHandResult {
  // 1 for the first hand the bot saw end, then 2, 3 ...
  int number = 0;
  // Ended by the drawn-hand button (no points).
  bool drawn = false;
  // Running scores shown after the hand.
  int playerScore = 0;
  int opponentScore = 0;
  // What the hand added to each side's score.
  int playerPoints = 0;
  int opponentPoints = 0;
};

// "hand 3: player +27, score 52 : 19" or "hand 4: drawn, score 52 : 19".
std::string handResultText(const BotHandResult& result);

// What the bot sees of the table at one moment: the widgets a player looks at, found in the
// running scene by their names and kinds; nothing of the table's own state.
struct TableSight {
  eng::Node* table = nullptr;     // the card table, null while another screen runs
  eng::Node* reveal = nullptr;    // the end-of-hand reveal, while shown
  eng::Node* scorePad = nullptr;  // the score pad, while shown
  eng::Node* popup = nullptr;     // a notice laid over the game (a level-up), while shown
  // The player's cards in draw order (the hand's fan), without the reveal's display copies.
  std::vector<CardComponent*> playerCards;
  // The cards of the discard pile showing their faces, bottom to top.
  std::vector<CardComponent*> pileCards;
  // The player's card that stands lifted out of the fan (the first tap of a double-tap
  // discard), kNoCard when none.
  CardNumber liftedCard = kNoCard;
  int opponentCardCount = 0;
  int stockCardCount = 0;
  // Buttons of the table that show and can be pressed.
  bool passShown = false;
  bool knockShown = false;
  bool ginShown = false;
  bool drawShown = false;
  // The turn indicator points at the piles (the player draws) or at the hand (discards).
  bool drawTurn = false;
  bool discardTurn = false;
  // A card of the stock is moving (a draw on its way into a hand): the stock's count and the
  // indicator are not yet the next turn's.
  bool stockMoving = false;
  // The reveal's continue button shows; the result panel (match decided) shows.
  bool continueShown = false;
  bool resultPanelShown = false;
  // The result panel shown is the won one ("MsgYouWin").
  bool matchWonShown = false;

  std::vector<CardNumber> playerNumbers() const;
  // The card the player may not throw this turn (shown disabled), kNoCard when none.
  CardNumber disabledPlayerCard() const;
  CardNumber pileTop() const;
  // A short text of everything above: the bot waits for it to change after each tap.
  std::string signature() const;
};

// Plays the player's side of an offline match through the UI driver, as a user does: it reads
// the screen (its hand, the pile's top card, the buttons shown, the turn indicator) and taps
// cards (by their tag, the card number), the stock and pile panels, the table's buttons, the
// reveal's continue, and optionally the result panel's and the score pad's close. It decides with
// the rules alone (BotChoices). It knocks whenever the knock button shows, goes gin whenever the
// gin button shows, and ends a hand as drawn when the draw button shows in its draw.
//
// After each tap it waits for the screen to answer (its sight to change); a screen that does
// not change for `stallSeconds` is reported as a stall.
class PlayerBot {
 public:
  enum class State {
    kPlaying,    // the match goes on: call step() again
    kMatchOver,  // the score pad shows (or showed and was closed)
    kFailed,     // a tap failed or the table stalled: see getError()
  };

  struct Options {
    // Virtual seconds of one frame, as the caller steps them.
    double frameSeconds = 1.0 / 60.0;
    // Virtual seconds without any change on the screen that count as a stall.
    double stallSeconds = 30.0;
    // Virtual seconds between two looks of playMatch while nothing is to be done: a player's
    // reaction time, and most of the bot's cost per match.
    double lookEverySeconds = 0.1;
    // Virtual seconds after an unanswered tap before the bot taps again.
    double retrySeconds = 5.0;
    // Taps "btnCloseMsgWin" when the result panel shows (otherwise waits for it to go).
    bool closeResultPanel = true;
    // Taps the score pad's "btnClose" once the match is over.
    bool closeScorePad = false;
    // The class of the card table's node (a test's stand-in table has its own).
    const char* tableClass = "GamePlayScene";
  };

  // `stepFrame` runs one frame (null: the engine's step of Options::frameSeconds); the bot
  // runs one after each of its taps.
  PlayerBot(eng::test::Ui::FrameStepper stepFrame, Options options);

  // Looks once and taps at most once (the tap runs a frame). A caller that runs the frames
  // itself runs one with runFrame() between calls when lastStepTapped() is false.
  State step();
  bool lastStepTapped() const { return tapped; }
  void runFrame();
  // Steps and runs frames until the match is over, the bot fails, or `maxSeconds` virtual
  // seconds have passed (a failure: "no match end within ...").
  State playMatch(double maxSeconds);

  State getState() const { return state; }
  const std::string& getError() const { return error; }
  const std::vector<BotHandResult>& getHands() const { return hands; }
  // Who won the match, as its result panel (or, when the bot missed it, the score pad) said:
  // kPlayerWon, kComputerWon, or 0 before.
  static constexpr int kPlayerWon = 1;
  static constexpr int kComputerWon = 2;
  int getMatchWinner() const { return matchWinner; }
  // Frames run since the bot was made (its own taps and the caller's).
  long getFrames() const { return frames; }
  double getElapsedSeconds() const { return frames * options.frameSeconds; }
  // Taps made so far.
  int getTapCount() const { return tapCount; }

  // Called with each hand's end as soon as the bot has seen it.
  std::function<void(const BotHandResult&)> onHandOver;
  // Called after the first frame in which a scored hand's end shows on the table (the reveal
  // with both hands laid open and the points delivered), before the match's result panel or
  // the score pad comes over it; with the number the hand will have in getHands(). Checked
  // on every frame, as with the animations off the score pad follows within a few frames.
  std::function<void(int number)> onHandEndShown;

  // What the bot sees now.
  TableSight look() const;

 private:
  State act(const TableSight& sight);
  State actOnTable(const TableSight& sight);
  bool tapCard(CardComponent* card);
  bool tapNode(eng::Node* node, const std::string& what);
  bool tapOnPanel(const std::string& panel);
  State fail(const std::string& why);
  // Reads the scores the reveal or the score pad shows and records the hand once.
  void recordHandEnd(const TableSight& sight);
  void recordDrawnHand();
  void addHand(BotHandResult result);
  // Remembers the scores the table shows between hands.
  void noteTableScores(const TableSight& sight);
  // Calls onHandEndShown once per reveal whose hand is over.
  void noteHandEndShown();
  // The running scene's child of the table class (the last one), or null.
  eng::Node* findTable() const;

  eng::test::Ui::FrameStepper stepper;
  eng::test::Ui ui;
  Options options;
  State state = State::kPlaying;
  std::string error;
  std::vector<BotHandResult> hands;
  // The scores the hand that ends next started from.
  int playerScore = 0;
  int opponentScore = 0;
  bool scoresKnown = false;
  int matchWinner = 0;
  // The current reveal's hand has been recorded.
  bool revealRecorded = false;
  bool resultPanelClosed = false;
  bool scorePadClosed = false;
  // onHandEndShown ran for the reveal now shown.
  bool handEndShown = false;
  bool tapped = false;
  long frames = 0;
  int tapCount = 0;
  // The sight when the bot last tapped, and the frame of that tap: it waits for a change.
  std::string sightAtTap;
  long tapFrame = -1;
  // The sight last seen and since when it has not changed.
  std::string lastSight;
  long sameSightSince = 0;
};

}  // namespace gametest
