#pragma once

#include "engine/core/Actions.h"
#include "engine/core/RefVector.h"
#include "table/GameStatus.h"
#include "ui/BaseLayer.h"

class GamePlayScene;

namespace eng {
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

// The end-of-hand reveal: a modal layer over the table whose panels the hand views lay their
// melds, deadwood and lay-offs into. It then delivers the points (two balls meet, the merged
// ball flies to the winner's score, a bonus banner follows), ends the hand, and either shows
// the match result panel with its coins or offers the next hand.
//
// The reveal owns the pieces it moves onto the table: when it leaves the stage it stops and
// removes them, and each step of its chains first checks that it is still the table's current
// reveal, so an old chain never runs into a newer reveal or a freed one. The points arrive and
// the hand ends at most once per reveal.
class ShowHandLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "ShowHandLayer.csb";
  static constexpr const char* kReaderName = "ShowHandLayerReader";
  static constexpr const char* kSpinAnimation = "SpinAnim";
  static constexpr const char* kSmallSunParticle = "particles/SmallSun.plist";
  static constexpr float kSmallSunSeconds = 0.35f;
  static constexpr int kPieceDepth = 260;
  static constexpr int kParticleDepth = 370;

  static void doRegistReaderObject();
  static bool isRegistReaderObject;
  // The reveal from its layout, its timeline running, controls bound; null (logged) when the
  // layout cannot be built.
  static ShowHandLayer* newInstance();

  // Locks the screen's rotation while a reveal exists.
  bool init() override;
  ~ShowHandLayer() override;
  void loadControl();
  // Stops and removes every piece this reveal moved onto the table.
  void onExit() override;

  // The running scores of the player and the opponent.
  void setScores(int player, int opponent);
  // The point delivery; the callback is not used.
  void doDeliverPoint(eng::CallbackAction* unused);
  void doSmallSunParticle(const eng::Vec2& worldPosition);
  // The end of the hand (at most once): experience, scores, save, then the match result or
  // the next hand. opponentLeft: an online opponent left, the player wins the match.
  void doRoundOrGameOver(bool wonHand, int unused, bool opponentLeft);
  // The rematch (online): back to the main menu, which asks the matchmaking for it.
  void doBackToTable(eng::ui::Button* button);
  void askForReviewOnWin();
  // Leaves the table: clears the table's reference and removes the reveal.
  void onClickClose(eng::Object* sender);

  void onClick(eng::Object* sender) override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override {
    BaseLayer::orientationWillChange(sender);
  }

  // The panels the hand views lay out in: the player's (mine) or the opponent's.
  eng::Node* getDeadwoodPanel(bool mine) const { return mine ? deadwoodPanel1 : deadwoodPanel2; }
  eng::Node* getMeldPanel(bool mine) const { return mine ? meldPanel1 : meldPanel2; }
  eng::Node* getLayoffPanel() const { return layoffPanel; }
  eng::Node* getBonusBanner() const { return bonusBanner; }
  eng::Node* getResultPanel() const { return resultPanel; }
  // This is the table's reveal now.
  bool isCurrent() const;

  // The table that made the reveal; not owned (the reveal is its child).
  GamePlayScene* gamePlayScene = nullptr;
  // 0 the match goes on, 1 the player has won it, 2 the opponent.
  int matchResult = 0;
  int deadwoodDifference = 0;
  int playerDeadwood = 0;
  int opponentDeadwood = 0;
  bool playerWonHand = false;
  int bonusPoints = 0;
  // STATUS_NONE (a plain knock), STATUS_GIN, STATUS_BIG_GIN or STATUS_UNDERCUT.
  int handKind = STATUS_NONE;

 private:
  // Moves a piece onto the table at the piece depth and keeps it to remove later.
  void moveOntoTable(eng::Node* piece);
  // Puts a piece back into the reveal.
  void moveBack(eng::Node* piece);
  void flyBalls();
  void pointsArrived(const eng::Vec2& end);
  void showBanner(const eng::Vec2& end);
  void showResultPanel();
  // Closes the result panel (a tap or the automatic close), once: the score pad opens once.
  void closeResultPanel(bool tapped);
  // The table's match is played online.
  bool isOnlineMatch() const;
  // The end of an online match as the game decides it: the winnings and experience of a won
  // match, then the profile upload. Once, when the result panel is shown.
  void settleOnlineMatch();
  // What the panel shows of it: the coins counting up and the rematch countdown. Once, when the
  // pop-in ends or, when a tap closes the panel first, then.
  void showOnlineMatchEnd();
  void startNextRoundCountdown();
  void addXp(float xp);
  // Runs fn on the reveal after delay seconds, only while it is the table's current reveal.
  void runIfCurrent(float delay, std::function<void()> fn);

  eng::Node* profile1 = nullptr;
  eng::Node* profile2 = nullptr;
  eng::Node* deadwoodPanel1 = nullptr;
  eng::Node* deadwoodPanel2 = nullptr;
  eng::Node* meldPanel1 = nullptr;
  eng::Node* meldPanel2 = nullptr;
  eng::Node* layoffPanel = nullptr;
  eng::Node* panelTable = nullptr;
  eng::Node* tableImage = nullptr;
  eng::Node* ball1 = nullptr;
  eng::Node* ball2 = nullptr;
  eng::ui::Text* ballText1 = nullptr;
  eng::ui::Text* ballText2 = nullptr;
  eng::ui::Text* pointText1 = nullptr;
  eng::ui::Text* pointText2 = nullptr;
  eng::ui::Text* textWinCoins = nullptr;
  eng::Node* layoffPos = nullptr;
  eng::Node* curve1Pos1 = nullptr;
  eng::Node* curve1Pos2 = nullptr;
  eng::Node* curve2Pos1 = nullptr;
  eng::Node* curve2Pos2 = nullptr;
  eng::Node* msgGinPanel = nullptr;
  eng::Node* msgBigGinPanel = nullptr;
  eng::Node* msgUndercutPanel = nullptr;
  eng::Node* msgYouWin = nullptr;
  eng::Node* msgYouLoss = nullptr;
  eng::Node* btnLeaveTableNow = nullptr;
  eng::Node* textGroupCountDown = nullptr;
  eng::ui::Button* btnContinue = nullptr;
  eng::Node* imageViewBG = nullptr;
  eng::Node* imageViewBG2 = nullptr;
  // The banner shown for this hand; null for a plain knock.
  eng::Node* bonusBanner = nullptr;
  // "MsgYouWin" or "MsgYouLoss" once the match is decided.
  eng::Node* resultPanel = nullptr;
  // Pieces moved onto the table and not yet back.
  eng::RefVector<eng::Node> piecesOnTable;
  // The points were delivered, the hand ended, the result panel closed, a button acted.
  bool pointsDelivered = false;
  bool pointsArrivedOnce = false;
  bool roundOver = false;
  bool resultClosed = false;
  bool onlineMatchSettled = false;
  bool onlineMatchEndShown = false;
  bool buttonActed = false;
};
