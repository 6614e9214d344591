#pragma once

#include <memory>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/RefVector.h"
#include "rules/HandCalculator.h"
#include "table/BasePlayerNodeDelegate.h"
#include "table/CardComponent.h"
#include "table/GameStatus.h"
#include "table/HandGeometry.h"
#include "ui/BaseLayer.h"

class GameDetail;

// The view of one hand on the table: its cards as numbers and as widgets, fanned along the
// hand's card panel, re-ordered by the player's sort and meld settings, with the melds
// coloured, a lift for the double-tap setting, the discard, and at the end of a hand the
// lay-offs and the layout of melds, deadwood and laid-off cards in the reveal's panels.
// The common base of the player's and the opponent's hand. The table makes one per hand,
// sets its panel, links the two hands, fills the widget list and is its delegate; the hand
// never makes a widget itself.
//
// Operations that animate take a "then" callback (null allowed), hold it while they wait and
// run it once when their last movement ends, at once when nothing has to move.
class BasePlayerNode : public BaseLayer {
 public:
  using Callback = eng::CallbackAction*;

  // Depths of the hand's cards on the table: 50 + their place in the hand while in play, 199
  // while one flies in, 210 + their order in the reveal.
  static constexpr int kCardDepth = 50;
  static constexpr int kFlyingCardDepth = 199;
  static constexpr int kRevealDepth = 210;
  // Placement and lift of a card run under this action tag, so starting one stops the last.
  static constexpr int kCardMoveTag = 0x4341;
  // Seconds (times the animation speed): a spread, a lift, a reveal step.
  static constexpr float kSpreadSeconds = 0.3f;
  static constexpr float kLiftSeconds = 0.1f;
  static constexpr float kRevealSeconds = 0.3f;
  // Seconds between cards of the reveal, when animated.
  static constexpr float kRevealStagger = 0.15f;
  static constexpr float kEaseRate = 1.5f;
  // Opacity of a card that marks a lay-off.
  static constexpr int kDimmedOpacity = 125;
  // Marks the display widgets made for the reveal.
  static constexpr int kDisplayCopyMark = 2;
  // Meld colours in meld order; melds mode 1 (the whole hand sorted) colours nothing.
  static constexpr int kMeldsModeWholeHand = 1;
  // What deadwood reads before the first arrangement.
  static constexpr int kUnknownDeadwood = 999;
  // A run takes at most two cards at each end, so a meld notes at most four lay-offs.
  static constexpr size_t kMaxLayoffsPerMeld = 4;
  // Praise pictures of the player's reveal ("UI/ShowHand/" + name), one per meld.
  static constexpr const char* kPraiseFolder = "UI/ShowHand/";
  static constexpr int kPraiseDepth = 3000;

  static BasePlayerNode* create(std::vector<int> cards, bool playerIsDealer);
  ~BasePlayerNode() override;

  virtual bool init(std::vector<int> cards, bool playerIsDealer);
  // Touches go through the hand to the card widgets.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return false; }

  // An empty hook.
  virtual void dealCards() {}
  // Puts every card (index -1) or one card (index k: the widget at n-1-k goes to slot k) on its
  // slot of the fan, animated over 0.3 s or at once.
  virtual void spreadCards(bool animate, Callback then, int index);
  // Re-orders the hand by the display settings and spreads it.
  virtual void arrangeCards(bool animate, Callback then, bool force);
  virtual void activate() { isActivated = true; }
  virtual void deActivate() { isActivated = false; }
  virtual bool isActivate() const { return isActivated; }
  virtual void addFromDeck(CardComponent* card, Callback then) {}
  virtual void addFromDiscard(CardComponent* card, Callback then) {}
  // Takes the card out of the hand and closes it up; the widget stays where it is for the
  // caller to lay on the pile.
  virtual void discard(CardComponent* card, Callback then);
  virtual int getDeadwood() const { return deadwood; }
  // Deadwood of a fresh analysis of the hand (also stored as the hand's deadwood).
  virtual int getNewestDeadwood();
  virtual std::vector<std::vector<int>> getVecFinalMelds() const;
  // Deadwood cards of a fresh analysis, in rank order.
  virtual std::vector<int> getVecFinalDeadwood() const;
  // The flat row of count cards in area (a zero area takes the card panel's x and width):
  // Rect(centre x of the first card, 0, step, card height); the area itself for no card.
  virtual eng::Rect getStartXandCardWidth(int count, eng::Size cardSize, eng::Rect area);
  virtual int checkForKnockOrGin(GameDetail* detail) { return STATUS_NONE; }
  // Discards the analysis's highest deadwood card and answers its widget (null without one).
  virtual CardComponent* discardMaxDeadWoodCard();
  // Lays the hand out in the reveal: melds in columns of meldPanel, deadwood in a row of
  // deadwoodPanel at the meld panel's height; laid-off cards get display copies.
  virtual void showMeldsAndDeadwoods(eng::Node* deadwoodPanel, eng::Node* meldPanel, bool animate,
                                     Callback then);
  virtual void setBaseZOrderForAllCardComps(int base);
  virtual void moveByForAllCardComps(float duration, eng::Vec2 delta, Callback then);
  virtual int deadwoodFromCardNum(int card) const { return cardDeadwood(card); }
  // Moves lay-off copy `index` and those after it from the other hand's deadwood onto their
  // places in this hand's melds, then below or above them at layoffPanel's height.
  virtual void doLayoff(int index, eng::Node* layoffPanel, bool animate, Callback then);
  // What of `cards` (null: the other hand's deadwood) fits the other hand's melds in one pass.
  virtual int calculateLayoffPoint(std::vector<int>* cards);
  // This hand's melds, extended by the other hand's deadwood laid off when this hand knocked.
  virtual void makeVecFinalMeldsWithLayOffCards();
  // Erases the first occurrence; a number not in the hand is logged and changes nothing.
  virtual void removeCardFromHand(int cardNumber);
  virtual void removeAllDeadwoodFromHand();
  // "meldMade.wav" when card lowers the hand's deadwood by joining a meld.
  virtual void playSoundIfHaveMeldOrSuit(int card);
  virtual void addAllDeadwoodBackToHand();
  virtual void makeAllCardsFaceUp();
  virtual CardComponent* getCardComponent(int cardNumber) const;
  // The card's slot on the fan: (x, y, angle in degrees).
  virtual eng::Vec3 createPosCardOnCurve(int index);
  // Colours the final melds blue, green and yellow.
  virtual void highLightMelds();

  // The double-tap lift: false when double tap is off or the card was lifted already (the
  // table then discards it); else lifts it, dropping the card lifted before, and answers true.
  bool selectNewCardComponent(CardComponent* card);
  void enableAllCardComponents();
  // 1 for an opponent's hand, 3 for any other.
  virtual int getNodePosition() const { return 3; }

  // A display setting (double tap, sorting, melds) changed: in play the hand re-arranges
  // (arrangeCards(animate, none, force)); while dealing, after a declaration or in the reveal
  // the setting only waits for the hand's next arrangement and no card moves. True when the
  // hand was re-arranged.
  bool refreshDisplaySettings(bool animate = false, bool force = false);
  // The deal is over and the table plays the hand (set by the hand's first arrangement).
  bool isInPlay() const { return playStarted && !playEnded; }

  void setDelegate(BasePlayerNodeDelegate* receiver) { delegate = receiver; }
  BasePlayerNodeDelegate* getDelegate() const { return delegate; }
  void setCardPanel(eng::Node* panel) { cardPanel = panel; }
  eng::Node* getCardPanel() const { return cardPanel; }
  void setOppositeHand(BasePlayerNode* hand) { oppositeHand = hand; }
  BasePlayerNode* getOppositeHand() const { return oppositeHand; }
  // Declaring ends play for both hands.
  void setIsDeclarer(bool declarer);
  bool getIsDeclarer() const { return isDeclarer; }
  void setDeclaredKind(int kind);
  int getDeclaredKind() const { return declaredKind; }
  int getLayoffPoints() const { return layoffPoints; }
  void setLayoffPoints(int points) { layoffPoints = points; }
  CardComponent* getSelectedCardComponent() const { return selectedCardComponent; }
  void setSelectedCardComponent(CardComponent* card) { selectedCardComponent = card; }
  const std::vector<int>& getVecCards() const { return vecCards; }
  // The stock's and the table's own moves write the numbers directly (the table adds a dealt
  // card's number during a resume, for example).
  std::vector<int>& getMutableVecCards() { return vecCards; }
  eng::RefVector<CardComponent>& getCardComponents() { return cardComponents; }
  const eng::RefVector<CardComponent>& getLayoffCopies() const { return layoffCopies; }
  const std::vector<std::vector<int>>& getVecFinalMeldsWithLayOff() const {
    return vecFinalMeldsWithLayOff;
  }
  HandCalculator* getHandCalculator() const { return handCalculator.get(); }
  bool getPlayerIsDealer() const { return playerIsDealer; }
  void setSpreadOnCurve(bool onCurve) { spreadOnCurve = onCurve; }

 protected:
  // Seconds of an animation step at the current speed (0 with animation off).
  static float scaled(float seconds);
  // A card as tall as the panel, as wide as its face's proportions give.
  eng::Size handCardSize() const;
  // Runs then now, with a null check.
  static void runNow(Callback then);
  // Runs fn on this node after delay seconds; a separate action, so stopping a card's
  // movement never loses it.
  void runAfter(float delay, std::function<void()> fn);
  // Moves the card to position, rotation and size over duration (at once for 0), as the
  // card's one tagged movement: a movement already running on it stops first. The move slows
  // into its end (ease-out) when easeMove is set, as a lift and its drop do; a spread moves
  // evenly.
  static void placeCard(CardComponent* card, const eng::Vec2& position, float rotation,
                        const eng::Size& size, float duration, bool easeMove = false);
  // Marks the hand's play over (declaration, reveal): display changes move nothing any more.
  void endPlay();
  // Rebuilds the widget list in the order of vecCards (each number takes its first unused
  // widget), each widget at depth 50 + its place.
  void reorderWidgetsByNumbers();
  // The number is in the hand.
  bool holdsCard(int cardNumber) const;
  void playEffect(const char* file) const;
  // Spreading with the completion that every full spread ends with.
  void finishSpread(int index, Callback then);

  // The hand's widgets in display order (the order of vecCards).
  eng::RefVector<CardComponent> cardComponents;
  // The hand's cards in display order.
  std::vector<int> vecCards;
  // Display copies of the other hand's cards laid off on this hand's melds.
  eng::RefVector<CardComponent> layoffCopies;
  // The panel whose world box the hand occupies; not owned (a child of the table).
  eng::Node* cardPanel = nullptr;
  // This hand's final melds, each extended by the cards laid off on it.
  std::vector<std::vector<int>> vecFinalMeldsWithLayOff;
  // This hand ended the hand (knock, gin or big gin).
  bool isDeclarer = false;
  // STATUS_KNOCK, STATUS_GIN or STATUS_BIG_GIN once this hand declared; STATUS_NONE before.
  int declaredKind = STATUS_NONE;
  // The other hand; not owned (the table links the two and replaces both every hand).
  BasePlayerNode* oppositeHand = nullptr;
  // Deadwood value of this hand's cards that the opposing knocker laid off on its melds.
  int layoffPoints = 0;
  // The cards fan out on a curve; nothing clears it.
  bool spreadOnCurve = true;
  // The card the first tap lifted with double tap on; not retained (one of cardComponents,
  // cleared when it leaves the hand).
  CardComponent* selectedCardComponent = nullptr;
  // Whether the local player held the dealer flag when the hand was made; nothing reads it.
  bool playerIsDealer = false;
  // The hand accepts the player's taps.
  bool isActivated = false;
  // Deadwood points as last analysed.
  int deadwood = kUnknownDeadwood;
  // The analysis of the last arrangement.
  std::unique_ptr<HandCalculator> handCalculator;
  // The table.
  BasePlayerNodeDelegate* delegate = nullptr;
  // The first arrangement (the end of the deal) starts play; a declaration or the reveal
  // ends it. Only play lets a display setting move the cards.
  bool playStarted = false;
  bool playEnded = false;

 private:
  // One step of the reveal's layout of a hand.
  struct RevealPlan;
  void revealMelds(RevealPlan& plan);
  void revealDeadwood(RevealPlan& plan, eng::Node* deadwoodPanel);
  void runPraise(int meldIndex, const RevealPlan& plan);
  // The reveal's movement of a card onto position after delay, over duration.
  void revealCard(CardComponent* card, const eng::Vec2& position, const eng::Size& size,
                  float delay, float duration);
  // The display placeholder and lay-off copy of a card laid off on this hand; null when the
  // table could not make them.
  CardComponent* makeLayoffWidgets(int card, const eng::Size& size);
};
