#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/GeneralFunction.h"
#include "engine/core/Actions.h"
#include "engine/core/RefVector.h"
#include "rules/HandModel.h"
#include "rules/OpponentTableView.h"
#include "table/CardComponent.h"
#include "table/DeckNodeDelegate.h"
#include "table/DiscardedNodeDelegate.h"
#include "table/GamePlaySceneBase.h"
#include "table/GameStatus.h"
#include "table/OpponentNodeDelegate.h"
#include "table/PlayerNodeDelegate.h"

class CardDistributor;
class DecisionMaker;
class DeckNode;
class DiscardedNode;
class GameDetail;
class MenuPopupLayer;
class OpponentNode;
class PlayerNode;
class PlayerSeatComponent;
class ShowHandLayer;

namespace eng {
class ProgressNode;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

// The card table: a scene-filling screen that plays the hands and the match. It deals, offers
// the first up-card, runs both sides' turns (the computer offline), ends a hand on a knock, gin
// or big gin, scores it, opens the end-of-hand reveal, and saves an offline match after every
// full turn and every scored hand.
//
// The hand's rules live in a HandModel: the table asks it before each move and tells it every
// move, so a move it refuses never reaches the views, and a hand declares and scores once.
class GamePlayScene : public GamePlaySceneBase,
                      public PlayerNodeDelegate,
                      public OpponentNodeDelegate,
                      public DeckNodeDelegate,
                      public DiscardedNodeDelegate,
                      public CardComponentDelegate,
                      public OpponentTableView {
 public:
  static constexpr const char* kLayoutFile = "GamePlayScene.csb";
  static constexpr const char* kReaderName = "GamePlaySceneReader";
  // Keys of the saved table.
  static constexpr const char* kKeyAskedPlayer = "GamePlayScene_askedPlayer";
  static constexpr const char* kKeyAskedOpponent = "GamePlayScene_askedOpponent";
  static constexpr const char* kKeyPlayerScore = "GamePlayScene_playerScore";
  static constexpr const char* kKeyOpponentScore = "GamePlayScene_opponentScore";
  static constexpr const char* kKeyIsRoundOver = "GamePlayScene_isRoundOver";
  static constexpr const char* kKeyLastPlayer1DiscardNum = "GamePlayScene_lastPlayer1DiscardNum";
  // Experience of a won match, times the player's experience factor.
  static constexpr float kMatchWinExperience = 0.05f;
  static constexpr const char* kKeyPendingWinCoins = "GamePlayScene_pendingWinCoins";
  static constexpr const char* kKeyPendingWinExperience = "GamePlayScene_pendingWinExperience";
  // The saved match's own hand records, so an online match in between never changes what an
  // offline match resumes with; a save without them reads the global records.
  static constexpr const char* kKeyRoundStatistics = "GamePlayScene_roundStatistics";
  static constexpr const char* kKeyHollywoodRoundStatistics =
      "GamePlayScene_hollywoodRoundStatistics";
  // Depths on the table.
  static constexpr int kNodeDepth = 50;
  static constexpr int kControlDepth = 200;
  static constexpr int kRevealDepth = 210;
  static constexpr int kRevealPieceDepth = 260;
  static constexpr int kMenuDepth = 270;
  static constexpr int kScreenDepth = 370;
  // Seconds (times the animation speed where noted).
  static constexpr float kDealSeconds = 0.45f;          // x speed
  static constexpr float kArrangeDelaySeconds = 1.6f;   // x speed
  static constexpr float kBottomBarSeconds = 0.55f;     // x speed
  static constexpr float kSpadeCardSeconds = 0.55f;     // x speed
  static constexpr float kDeclarationDelay = 1.15f;
  static constexpr float kClearTableSeconds = 0.25f;
  static constexpr float kWagerDelay = 0.5f;
  static constexpr float kPlayTimeReportSeconds = 15.0f;
  static constexpr float kLeaveAfterMissedTurnsSeconds = 3.0f;
  // Analytics.
  static constexpr const char* kButtonsTracked = GeneralFunction::kButtonsTracked;
  // Texts.
  static constexpr const char* kNotEnoughCoinsTitle = "      Not enough coins to play.      ";
  static constexpr const char* kNotEnoughCoinsMessage = "Please get more coins!";

  // A new auto-released table built from its layout, controls bound, not yet started; null
  // (logged) when the layout cannot be built.
  static GamePlayScene* newInstance();
  // Registers the layout reader once per process.
  static void doRegistReaderObject();
  static bool isRegistReaderObject;

  GamePlayScene();
  ~GamePlayScene() override;
  bool init() override;

  // Starts the match of the detail, which the table shares from then on; always true.
  bool initWithGameDetail(std::shared_ptr<GameDetail> detail) override;
  // Resumes the saved offline match. A save that is missing or damaged is refused: logged,
  // the saved-match flag cleared, the main menu shown, and false answered.
  bool loadGame();
  // Opens the variant and level choice on the table.
  void newGame();
  // The next match with the same settings (or a box when the coins do not cover the wager).
  void newGameWithCurrentGameMode();
  // A display setting changed (double tap, sorting, melds; turnedOff: double tap is off now):
  // the player's hand drops a card lifted by a first tap and lays its cards out again.
  virtual void playDoubleTapChanged(bool turnedOff);

  // ---- controls ----------------------------------------------------------------------------
  void loadControl();
  void createNodes();
  void createLabels();
  void refreshLables();
  void resetControl();
  void onClick(eng::Object* sender) override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  // The table lets every touch through to its cards and buttons.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return false; }
  void update(float dt) override;

  // ---- deal and first up-card ----------------------------------------------------------------
  void restartGame(bool animate);
  void dealCardAnimation(bool animate, bool skipOffer);
  void askForFirstDiscard();
  void askOpponentForFirstDiscard();
  void onClickPass(eng::Object* sender);
  void opponentDidPass();
  // The flying message of a pass, knock, gin or big gin; then runs when it has gone.
  void showMsgAnimation(int status, eng::CallbackAction* then);

  // ---- turns ---------------------------------------------------------------------------------
  void onTouchCardComponent(CardComponent* card,
                            eng::ui::Widget::TouchEventType type) override;
  void deckNodePickedByPlayer(DeckNode* node, eng::CallbackAction* then) override;
  void discardedNodePickedByPlayer(DiscardedNode* node, eng::CallbackAction* then) override;
  void deckNodePickedByOpponent(DeckNode* node, CardComponent* card) override;
  void discardedNodePickedByOpponent(DiscardedNode* node, CardComponent* card) override;
  int playerCheckForKnockOrGin();
  void player2DidFinishPickCard();
  void showCardRemainMsg();

  CardComponent* addNewCardComponent(eng::Vec2 position, eng::Size size, eng::Vec2 skew,
                                     int cardNumber, CardOwner owner, int zOrder) override;
  void playerNodeDidFinishArranging(PlayerNode* node) override;
  void playerNodeDidBeginDiscard(PlayerNode* node, int cardNumber) override {}
  void playerNodeDidFinishDiscard(PlayerNode* node, CardComponent* card) override;
  void opponentNodeDidFinishArranging(OpponentNode* node) override {}
  void opponentNodeDidBeginDiscard(OpponentNode* node, int cardNumber) override;
  void opponentNodeDidFinishDiscard(OpponentNode* node, CardComponent* card) override;

  // ---- declarations and scoring --------------------------------------------------------------
  void doKnockOrGin(int status);
  void doAnimForKnockOrGin(CardComponent* card);
  void doWinOrLose(bool unused = false);
  // 0 the match goes on, 1 the player has won it, 2 the opponent; -1 takes the current score.
  int whoWinGame(int playerScoreArg, int opponentScoreArg);

  // ---- match end, buttons --------------------------------------------------------------------
  void doContinueGame();
  void processDraw();
  void showScorePad();
  // Pays a won offline match's winnings and experience; the first call of a match only.
  void payMatchWin();
  // The winnings of a won offline match that the table has not paid yet: written with the
  // scoring of the hand that decides the match and set back to 0 by the payment, each in one
  // store transaction, so a table killed or left before its result panel closed leaves them
  // owed. Paid (once) at the next start and when a table next starts a match; true when
  // something was paid.
  static bool payPendingMatchWin();

  // ---- saving ----------------------------------------------------------------------------------
  void saveGame();

  // ---- layout, indicator, notices -----------------------------------------------------------
  void fixLayout();
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void changeSkin();
  void showNotify(const std::string& text);
  void closeNotify(bool animated);
  void fixNotifyPanel();
  void refreshArrowDirection(int direction);
  void showOpponentInfo(eng::CallbackAction* then);

  // ---- online play ---------------------------------------------------------------------------
  // The player's turn ran out: acts for the player once per turn (pass, draw, random discard)
  // and counts the missed turn.
  void processTimeOutForPlayer1();
  // Counts one more missed turn; true when the limit is reached and the table is being left.
  bool showMissedTurnNotifyAndLeaveTable();
  // Waits for the player's running draw, then discards at random.
  void waitUntilPlayer1FinishPickCardAndDiscardRandomCard();
  // Throws a random card of the player's that may be thrown; nothing when there is none.
  void forceDiscardRandomCardForPlayer1();
  // The player's turn may time out now: not the opponent's turn, no declaration or discard of
  // the player's own under way.
  bool shouldDoTimeOutForPlayer1() const;
  bool getPlayerTimedOut() const { return playerTimedOut; }
  int getMissedTurnCount() const { return missedTurnCount; }
  // Relayed commands waiting for the table to be ready for them.
  size_t getWaitingCommandCount() const { return receivedCommands.size(); }

  // ---- what the computer sees -----------------------------------------------------------------
  std::vector<CardNumber>& getStockCards() override;
  const GameDetail* getGameDetail() const override { return gameDetail.get(); }
  int getOpponentScore() const override { return opponentScore; }
  MatchStanding getMatchStanding() const override;

  // Adds the player's (mainUser) or the opponent's avatar, cut round, to an image; nothing
  // without one.
  static void drawAvatar(eng::Node* image, bool mainUser);

  // ---- read by the reveal, the other screens and tests -----------------------------------------
  PlayerNode* getPlayerNode() const { return playerNode; }
  OpponentNode* getOpponentNode() const { return opponentNode; }
  DeckNode* getDeckNode() const { return deckNode; }
  DiscardedNode* getDiscardedNode() const { return discardedNode; }
  DecisionMaker* getDecisionMaker() const { return decisionMaker.get(); }
  CardDistributor* getCardDistributor() const { return cardDistributor.get(); }
  const HandModel& getHandModel() const { return handModel; }
  GameDetail* getMatchDetail() const { return gameDetail.get(); }
  int getGameStatus() const { return gameStatus; }
  bool getIsDealing() const { return isDealing; }
  bool getAskedPlayer() const { return askedPlayer; }
  bool getAskedOpponent() const { return askedOpponent; }
  int getLastPlayer1DiscardNum() const { return lastPlayer1DiscardNum; }
  // Hands this table has scored (one per declared hand).
  int getHandsScored() const { return handsScored; }

  // The running match scores.
  int playerScore = 0;
  int opponentScore = 0;
  // The hand is over and its result shown (set by the reveal).
  bool isRoundOver = false;
  // The reveal while it is shown; cleared by the reveal when it goes.
  ShowHandLayer* showHandLayer = nullptr;
  // The in-game menu while it is open; cleared by the menu when it closes.
  MenuPopupLayer* menuPopupLayer = nullptr;

 protected:
  // Runs fn after delay seconds as an action of the table (stopped with the table's actions).
  void runAfter(float delay, std::function<void()> fn);

 private:
  void bindControls();
  void bindProfiles();
  void makeCountdown();
  void makeNotifyLabel();
  void registerListeners();
  void refreshLevel();
  void countCoinsTo(const void* eventData);
  void takeWager();

  // Deal steps.
  void landDealtCard(CardComponent* card, bool animate, bool skipOffer);
  void finishDeal(bool animate, bool skipOffer);
  void flySpadeCard(bool animate);
  void bringBottomBarBack(bool skipOffer);
  void offerUpCardToPlayer();
  // Seconds the computer (or a local robot) thinks before a move.
  float thinkingDelay();
  // The player's draw has landed.
  void playerDrawLanded(CardComponent* card, eng::CallbackAction* then);
  void startOpponentTurn();
  void opponentDraws();
  void opponentDiscards();
  void opponentDiscardLanded();
  // Tells the model a move; false (logged by the model) when it refused it.
  bool tellModel(const HandMove& move);
  // The player's hand, the stock and the pile take no taps until activated again.
  void deactivateCards();
  // Hides the pass, knock, gin and draw buttons.
  void hideMoveButtons();
  bool isLocalBotTable() const;
  bool isOnlineAgainstPerson() const;
  void sendCommand(const char* command);

  // Online play.
  struct ReceivedCommand {
    std::string name;
    CardNumber card;  // the discarded card of "cmd_discard", else kNoCard
  };
  void registerOnlineListeners();
  void receiveCommand(const std::string& name);
  bool isBusyForReceivedCommand() const;
  void runReceivedCommands();
  void playReceivedCommand(const ReceivedCommand& command);
  void dropCommand(const ReceivedCommand& command, const std::string& why);
  // A relayed move of the opponent has finished animating.
  void opponentMoveLanded();
  // The deal of an online hand against a person or a server robot is done.
  void onlineDealDone();
  void turnCountdownEnded(int serial);
  void onTimeoutNotice(int serial, float waitLeft);
  void opponentLeftTable();
  void announceDrawnHand();
  void startNextOnlineHand();
  void refreshWifiStatus();
  bool isOnlineMatchDecided();
  bool isLeavingTable() const;

  // Declaration steps.
  void declare(int status);
  void scoreHand();
  // In the scoring's transaction: a won offline match's winnings are owed until paid.
  void recordPendingMatchWin();
  static void clearPendingMatchWin();
  void recordHandStatistics(const HandResult& result, bool playerWon, int handKind);
  void clearTableForReveal();
  void runRevealChain();
  void stopTurnIndicator();

  // Saving. Every write of a save (or of a scored hand and its save) goes through here, so the
  // store keeps all of them or none.
  static void commitTogether(const std::function<void()>& writes);
  void writeSave();
  bool readSave();
  void placeResumedHand();

  // The flying message nodes of the current hand; restartGame removes any still flying.
  eng::RefVector<eng::Node> messageNodes;

  eng::ui::ImageView* ImageViewBG = nullptr;
  eng::ui::ImageView* ImageViewBG2 = nullptr;
  eng::ui::Button* btnPass = nullptr;
  eng::ui::Button* btnKnock = nullptr;
  eng::ui::Button* btnGoGin = nullptr;
  eng::ui::Button* btnDraw = nullptr;
  eng::ui::Button* btnContinue = nullptr;
  eng::Node* PanelPhoneCards = nullptr;
  eng::Node* PanelPlayerCards = nullptr;
  eng::Node* PanelDeck = nullptr;
  eng::Node* PanelDiscard = nullptr;
  eng::Node* PanelPlayerName = nullptr;
  eng::Node* PanelPhoneName = nullptr;
  eng::ui::Text* labelPlayerScore = nullptr;
  eng::ui::Text* labelPhoneScore = nullptr;
  eng::ui::Text* labelResult = nullptr;
  eng::ui::Text* labelPlayerLog = nullptr;
  eng::ui::Text* labelPhoneLog = nullptr;
  eng::ui::Text* labelCardsRemain = nullptr;
  eng::ui::Text* labelPhoneDeadwood = nullptr;
  eng::ui::Text* labelPlayerDeadwood = nullptr;
  eng::Node* PanelPhoneDeadwood = nullptr;
  eng::Node* PanelMidle = nullptr;
  eng::Node* PanelMidelButton = nullptr;
  eng::Node* PanelDrawInfo = nullptr;
  eng::Node* ImageArrowPick1 = nullptr;
  eng::Node* ImageArrowPick2 = nullptr;
  eng::Node* ImageArrowDiscard = nullptr;
  eng::Node* BottomBarImageView = nullptr;
  eng::ui::ImageView* WifiSignalImageView = nullptr;
  eng::ui::Button* btnMenu = nullptr;
  eng::ui::Button* btnScore = nullptr;
  eng::ui::ImageView* playerAvatarImage = nullptr;
  eng::ui::ImageView* opponentAvatarImage = nullptr;
  PlayerSeatComponent* Player2SeatComponent = nullptr;
  // The widgets still to be dealt (dealt from the back), retained while listed.
  eng::RefVector<CardComponent> dealQueue;
  // Every card widget the table made this hand, retained.
  eng::RefVector<CardComponent> cardComponents;
  DeckNode* deckNode = nullptr;
  PlayerNode* playerNode = nullptr;
  OpponentNode* opponentNode = nullptr;
  DiscardedNode* discardedNode = nullptr;
  eng::Node* PanelPlayerDeadwood = nullptr;
  eng::Node* PanelProgress = nullptr;
  eng::Node* PanelGameInfo = nullptr;
  eng::ProgressNode* progressTimer = nullptr;
  eng::Node* PanelNotify = nullptr;
  eng::Node* TableImage = nullptr;
  // The player's turn time ran out and the table acts for the player (online).
  bool playerTimedOut = false;
  // A GAME_STATUS value: where the player's side of the turn stands.
  int gameStatus = STATUS_NONE;
  // The deal and the computer of the current hand; replaced every hand.
  std::unique_ptr<CardDistributor> cardDistributor;
  std::unique_ptr<DecisionMaker> decisionMaker;
  // The first up-card has been offered to the player, to the opponent.
  bool askedPlayer = false;
  bool askedOpponent = false;
  // The card the player drew last, from either pile.
  int lastPlayer1DiscardNum = kNoCard;
  // 1 the player's turn, 2 the opponent's, as the indicator last showed.
  int turnSide = 1;
  // A deal animation is running: card taps are ignored, rotations wait.
  bool isDealing = false;
  // The player's cards landed so far in an animated deal.
  int dealtPlayerCards = 0;
  eng::Node* PanelAvatarProfile1 = nullptr;
  eng::Node* PanelAvatarProfile2 = nullptr;
  eng::Node* PanelSpadeCard = nullptr;
  CardComponent* SpadeCardComponent = nullptr;
  // Missed turns in a row (online).
  int missedTurnCount = 0;

  // The hand's rules: phases, legal moves, the one declaration and its score.
  HandModel handModel;
  // The hand has been scored into the match (the model answers finishHand once; this also
  // keeps a resumed, already scored hand from scoring).
  int handsScored = 0;
  // A decided match's winnings have been paid (or the match was lost): nothing pays again.
  bool matchRewardDone = false;
  // The coins the profile's coin text shows; counted toward the stored coins, never read back
  // from the text.
  int shownCoins = 0;
  // The status of the declaration under way (0 none), for its delayed step.
  int pendingDeclaration = 0;

  // Online: the opponent's commands in arrival order, played one at a time when the table is
  // ready for them.
  std::deque<ReceivedCommand> receivedCommands;
  // The hand's commands this table heard through its listeners; the client's record of the
  // hand holds the earlier ones (those that came before the table was there).
  size_t commandsHeard = 0;
  // A relayed move of the opponent is animating.
  bool opponentMoveRunning = false;
  // Counts the turn changes (each restart of the turn indicator); a time-out belongs to one.
  int turnSerial = 0;
  // The turn whose time-out the table has acted on (-1 none).
  int timeoutHandledSerial = -1;
  // The current turn has a local countdown (a turn time above 0).
  bool turnTimed = false;
  // The opponent left and the win was given: the match is decided.
  bool opponentLeftPaid = false;
  // Seconds left on the drawn-hand panel, and its timer's key.
  int drawnHandCountdown = 0;
  std::string drawnHandTimerKey = "schedulerUpdateDrawnHand";
};
