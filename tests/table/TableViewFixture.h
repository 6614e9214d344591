/*
 * Lets tests drive the hand, stock and pile views by taps without the real table. FakeTable makes
 * the card widgets, receives the views' delegate calls and writes them down as text in the order
 * they arrive. TableViewTest lays out the panels and builds each view on them, linking it to the
 * fake table in both directions: the view gets the table as its delegate, and the table keeps a
 * pointer to the view. A tap therefore goes from the widget to FakeTable, on to the view it
 * belongs to, and comes back as a recorded call.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/BaseLayerTestFixture.h"
#include "app/AppRulesSettings.h"
#include "engine/core/Layer.h"
#include "engine/ui/Panel.h"
#include "rules/CardText.h"
#include "rules/RulesSettings.h"
#include "table/CardComponent.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"

// A stand-in for the table: it makes the card widgets on a test layer, records what the views
// tell it, and plays the table's tap rules (a player's card discards or lifts, the stock and
// the pile draw), so the views can be driven by taps as a player does.
class FakeTable : public PlayerNodeDelegate,
                  public OpponentNodeDelegate,
                  public DeckNodeDelegate,
                  public DiscardedNodeDelegate,
                  public CardComponentDelegate {
 public:
  // The layer is only borrowed: it has to outlive the table's use of it, and new cards are added
  // to it as children.
  explicit FakeTable(eng::Node* layer) : layer(layer) {}

  // The widget has its size, number and owner before it joins the layer, and doLayout runs last so
  // that its children are arranged for that size. If no widget can be made the result is null and
  // nothing is recorded in cards.
  CardComponent* addNewCardComponent(eng::Vec2 position, eng::Size size, eng::Vec2 skew,
                                     int cardNumber, CardOwner owner, int zOrder) override {
    CardComponent* card = CardComponent::newInstance();
    if (!card) return nullptr;
    card->setPosition(position);
    card->setContentSize(size);
    card->setSkewX(skew.x);
    card->setSkewY(skew.y);
    card->setDelegate(this);
    card->setupCard(cardNumber, false);
    card->setCardOwner(owner);
    layer->addChild(card, zOrder);
    eng::ui::doLayout(card);
    cards.pushBack(card);
    return card;
  }

  void playerNodeDidFinishArranging(PlayerNode*) override { calls.push_back("player arranged"); }
  void playerNodeDidBeginDiscard(PlayerNode*, int card) override {
    calls.push_back("player begins discard " + cardText(card));
  }
  // The discarded widget moves on to the pile only if the test has made one. Without a pile the
  // call is just recorded, so a hand can be tested alone.
  void playerNodeDidFinishDiscard(PlayerNode*, CardComponent* card) override {
    calls.push_back("player discarded " + cardText(card->getCardNumber()));
    if (pile) pile->addCard(card, nullptr);
  }
  void opponentNodeDidFinishArranging(OpponentNode*) override { calls.push_back("opponent arranged"); }
  void opponentNodeDidBeginDiscard(OpponentNode*, int card) override {
    calls.push_back("opponent begins discard " + cardText(card));
  }
  void opponentNodeDidFinishDiscard(OpponentNode*, CardComponent* card) override {
    calls.push_back("opponent discarded " + cardText(card->getCardNumber()));
    if (pile) pile->addCard(card, nullptr);
  }
  // Only the request is recorded: no card leaves the stock, and a test that needs the draw has to
  // add the card to the hand itself.
  void deckNodePickedByPlayer(DeckNode*, eng::CallbackAction*) override {
    calls.push_back("player draws from the stock");
  }
  // Unlike the player's draw, this one is carried out: the card goes straight into the opponent's
  // hand if there is one.
  void deckNodePickedByOpponent(DeckNode*, CardComponent* card) override {
    calls.push_back("opponent draws " + cardText(card->getCardNumber()));
    if (opponent) opponent->addFromDeck(card, nullptr);
  }
  void discardedNodePickedByPlayer(DiscardedNode*, eng::CallbackAction*) override {
    calls.push_back("player takes the pile's top");
  }
  // The card is not passed on to the opponent's hand here, in contrast to a draw from the stock.
  void discardedNodePickedByOpponent(DiscardedNode*, CardComponent* card) override {
    calls.push_back("opponent takes " + cardText(card->getCardNumber()));
  }

  // The table's tap rules.
  void onTouchCardComponent(CardComponent* card, eng::ui::Widget::TouchEventType type) override {
    // Only the end of a touch on an enabled card counts, so one tap acts once. It is noted in taps
    // before the owner is looked at; a tap on an inactive view thus appears in taps but leaves no
    // entry in calls.
    if (type != eng::ui::Widget::TouchEventType::ENDED || !card->isEnableCard()) return;
    taps.push_back(cardText(card->getCardNumber()));
    switch (card->getCardOwner()) {
      case OWNER_PLAYER:
        // When selectNewCardComponent returns true the tap has been used for lifting the card and
        // ends there. Only false goes on to the discard.
        if (player && player->isActivate() && !player->selectNewCardComponent(card)) {
          // The callback may run after this function has returned, so it captures its own
          // reference to keep the card alive until then.
          eng::Ptr<CardComponent> held(card);
          player->discard(card, eng::CallbackAction::create([this, held] {
                            playerNodeDidFinishDiscard(player, held);
                          }));
        }
        break;
      case OWNER_DECK:
        if (deck && deck->isActivate()) deckNodePickedByPlayer(deck, nullptr);
        break;
      case OWNER_DISCARDED:
        // The last widget in the list is the top of the pile, and a tap on a card beneath it does
        // nothing.
        if (pile && pile->isActivate() && pile->getCardComponents().back() == card) {
          discardedNodePickedByPlayer(pile, nullptr);
        }
        break;
      default:
        break;
    }
  }

  eng::Node* layer;
  eng::RefVector<CardComponent> cards;
  std::vector<std::string> calls;
  std::vector<std::string> taps;
  // These stay null until a test builds the view, and the methods above check them before use, so
  // a test may build only the views it needs.
  PlayerNode* player = nullptr;
  OpponentNode* opponent = nullptr;
  DeckNode* deck = nullptr;
  DiscardedNode* pile = nullptr;
};

// The table's panels on a test layer at the origin (world space = the layer's space), the
// card layout on the search path, the rules reading the global settings, animation off
// unless a test turns it on.
class TableViewTest : public ScreenFixture {
 protected:
  // The settings are global and would otherwise carry over from an earlier test, so the ones the
  // views depend on are set again each time. Panels are made before the table, and the views come
  // later, when a test asks for them.
  TableViewTest() {
    RulesSettings::setInstance(AppRulesSettings::getInstance());
    global()->setAnimationOn(false);
    global()->setPlayDoubleTap(false);
    global()->setMeldsMode(0);
    global()->setSortByMode(0);
    layer = eng::Layer::create();
    scene->addChild(layer);
    playerPanel = addPanel("PanelPlayerCards", eng::Vec2(20, 40), eng::Size(600, 160));
    opponentPanel = addPanel("PanelOpponentCards", eng::Vec2(20, 900), eng::Size(600, 120));
    deckPanel = addPanel("PanelDeck", eng::Vec2(150, 500), eng::Size(120, 168));
    pilePanel = addPanel("PanelDiscard", eng::Vec2(370, 500), eng::Size(120, 168));
    meldPanel = addPanel("MeldPanel", eng::Vec2(20, 300), eng::Size(400, 140));
    deadwoodPanel = addPanel("DeadwoodPanel", eng::Vec2(420, 300), eng::Size(200, 140));
    layoffPanel = addPanel("LayoffPanel", eng::Vec2(20, 200), eng::Size(600, 80));
    table = std::make_unique<FakeTable>(layer);
  }
  // The rules instance is global as well, so it is taken back here and does not reach the next
  // test.
  ~TableViewTest() override {
    table.reset();
    RulesSettings::setInstance(nullptr);
  }

  eng::ui::Panel* addPanel(const std::string& name, const eng::Vec2& origin, const eng::Size& size) {
    eng::ui::Panel* panel = eng::ui::Panel::create();
    panel->setName(name);
    // With the anchor at zero the position is the lower left corner: the player's panel at (20,
    // 40), sized 600 by 160, reaches to (620, 200) and has its centre at (320, 120).
    panel->setAnchorPoint(eng::Vec2::ZERO);
    panel->setContentSize(size);
    panel->setPosition(origin);
    layer->addChild(panel, 1);
    return panel;
  }

  // The player's hand of those cards, its widgets made by the table, arranged, in play.
  PlayerNode* dealPlayer(const std::vector<int>& cards) {
    PlayerNode* node = PlayerNode::create(cards, true);
    node->setCardPanel(playerPanel);
    node->setDelegate(table.get());
    layer->addChild(node, 50);
    // The widgets are added in the same order as the numbers given to create, so both lists
    // describe the same hand.
    for (int card : cards) {
      CardComponent* widget = makeCard(card, OWNER_PLAYER);
      widget->makeFaceUp();
      node->getCardComponents().pushBack(widget);
    }
    table->player = node;
    node->arrangeCards(false, nullptr, true);
    // Arranging may already have reported to the table. Clearing the record lets a test compare
    // calls with only what happens after the deal.
    table->calls.clear();
    return node;
  }
  OpponentNode* dealOpponent(const std::vector<int>& cards) {
    OpponentNode* node = OpponentNode::create(cards, true);
    node->setCardPanel(opponentPanel);
    node->setDelegate(table.get());
    layer->addChild(node, 50);
    // These widgets stay face down, as makeCard leaves them; only the player's hand and the pile
    // are turned up.
    for (int card : cards) node->getCardComponents().pushBack(makeCard(card, OWNER_OPPONENT));
    table->opponent = node;
    node->arrangeCards(false, nullptr, true);
    table->calls.clear();
    return node;
  }
  // Cards are listed from bottom to top. The record of calls is not cleared here, so a test that
  // wants it empty should build the stock before dealing a hand.
  DeckNode* makeDeck(const std::vector<int>& cards) {
    DeckNode* node = DeckNode::create(cards, true);
    node->setCardPanel(deckPanel);
    node->setDelegate(table.get());
    layer->addChild(node, 50);
    for (int card : cards) node->getCardComponents().pushBack(makeCard(card, OWNER_DECK));
    node->placeDeck(false);
    table->deck = node;
    return node;
  }
  // The last number becomes the top card, the only one that a tap can take.
  DiscardedNode* makePile(const std::vector<int>& cards) {
    DiscardedNode* node = DiscardedNode::create(cards, true);
    node->setCardPanel(pilePanel);
    node->setDelegate(table.get());
    layer->addChild(node, 50);
    for (int card : cards) {
      CardComponent* widget = makeCard(card, OWNER_DISCARDED);
      widget->makeFaceUp();
      node->getCardComponents().pushBack(widget);
    }
    node->placeDiscarded(false);
    table->pile = node;
    return node;
  }
  // A widget as the table makes them: on the stock's panel, face down.
  CardComponent* makeCard(int card, CardOwner owner) {
    // The card is a little smaller than the stock's panel: 120 by 168 gives 97.2 by 156.24. It
    // starts at the panel's centre, (210, 584), whatever its owner, and is moved when its view is
    // arranged.
    const eng::Size size(deckPanel->getContentSize().width * 0.81f,
                         deckPanel->getContentSize().height * 0.93f);
    return table->addNewCardComponent(BaseLayer::getCenterPosInRealWorld(deckPanel), size,
                                      eng::Vec2(-5, 0), card, owner, 50);
  }

  // The numbers of the widgets in list order.
  static std::string widgetText(const eng::RefVector<CardComponent>& cards) {
    // Turning the widgets back into text lets a test compare a whole hand, including its order,
    // with one short string.
    std::vector<int> numbers;
    for (CardComponent* card : cards) numbers.push_back(card->getCardNumber());
    return handText(numbers);
  }

  eng::Layer* layer = nullptr;
  eng::ui::Panel* playerPanel = nullptr;
  eng::ui::Panel* opponentPanel = nullptr;
  eng::ui::Panel* deckPanel = nullptr;
  eng::ui::Panel* pilePanel = nullptr;
  eng::ui::Panel* meldPanel = nullptr;
  eng::ui::Panel* deadwoodPanel = nullptr;
  eng::ui::Panel* layoffPanel = nullptr;
  std::unique_ptr<FakeTable> table;
  // As a member it exists before the constructor's body runs, so messages logged while the panels
  // are built are captured too.
  eng::test::LogCapture log;
};
