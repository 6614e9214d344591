// The turns at the table: the player's taps, draws and discards, the computer's turn.

#include "app/AppGlobal.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "online/TableInfo.h"
#include "protocol/ServerCommand.h"
#include "rules/CardText.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"

namespace {

// Stock counts that warn with a sound: even and at most this.
constexpr int kLastWarnedCards = 10;

void hide(eng::Node* node) {
  if (node) node->setVisible(false);
}

// Maps the rules' declaration onto the player's status numbers, so it can be compared with the
// answer of the hand view. Anything but the three declarations gives STATUS_NONE, which is 3 and
// not zero.
int statusOf(Declaration declaration) {
  switch (declaration) {
    case Declaration::kKnock: return STATUS_PLAYER_KNOCK;
    case Declaration::kGin: return STATUS_PLAYER_GIN;
    case Declaration::kBigGin: return STATUS_PLAYER_BIG_GIN;
    default: return STATUS_NONE;
  }
}

}  // namespace

// Only the end of a touch on an enabled card counts, and nothing counts while cards are dealt. The
// card's owner picks the route: the pile and the stock lead to a draw, the player's own hand to a
// selection or a discard.
void GamePlayScene::onTouchCardComponent(CardComponent* card,
                                         eng::ui::Widget::TouchEventType type) {
  if (isDealing || !card) return;
  if (type != eng::ui::Widget::TouchEventType::ENDED || !card->isEnableCard()) return;
  eng::log("tap cardNumber: %d", card->getCardNumber());
  switch (card->getCardOwner()) {
    case OWNER_DISCARDED:
      // The top of the pile is the back of its list; a tap on a card beneath it does nothing.
      if (discardedNode && discardedNode->isActivate() &&
          discardedNode->getCardComponents().back() == card) {
        discardedNodePickedByPlayer(nullptr, nullptr);
      }
      break;
    case OWNER_DECK:
      if (deckNode && deckNode->isActivate()) deckNodePickedByPlayer(nullptr, nullptr);
      break;
    case OWNER_PLAYER: {
      // A true answer from selectNewCardComponent means the tap was spent on selecting, so the
      // card stays in the hand. Only on false does the same tap go on to discard it.
      if (!playerNode || !playerNode->isActivate() || playerNode->selectNewCardComponent(card)) {
        break;
      }
      // The model has to accept the discard before the view moves. On a refusal the card stays,
      // and the missed-turn count and status keep their values.
      if (!tellModel(HandMove::handToPile(kPlayerSeat, card->getCardNumber()))) break;
      missedTurnCount = 0;
      gameStatus = STATUS_PLAYER_DISCARDING;
      eng::Ptr<GamePlayScene> self(this);
      eng::Ptr<CardComponent> held(card);
      playerNode->discard(card, eng::CallbackAction::create([self, held] {
                            self->playerNodeDidFinishDiscard(self->playerNode, held);
                          }));
      break;
    }
    default:
      break;
  }
}

// Draws the top stock card for the player. The move is checked before any state changes, so a
// refused draw leaves the table as it was and does not run `then`. After an accepted draw,
// playerDrawLanded runs `then` as its last step.
void GamePlayScene::deckNodePickedByPlayer(DeckNode*, eng::CallbackAction* then) {
  if (!deckNode) return;
  const std::string fault = handModel.findMoveFault(HandMove::stockToHand(kPlayerSeat));
  if (!fault.empty() || deckNode->remainCards() == 0) {
    eng::log("GamePlayScene: the player's draw from the stock is ignored (%s)",
             fault.empty() ? "the stock is empty" : fault.c_str());
    return;
  }
  gameStatus = STATUS_PLAYER_PICK_DECK;
  if (discardedNode) discardedNode->deactivate();
  deckNode->deactivate();
  // Whatever order the decision maker leaves in the deck is copied to the model before the top
  // card is taken. The stock move names no card, so with differing orders the model would record
  // another card than the one shown.
  if (isLocalBotTable() && decisionMaker) {
    decisionMaker->cheatPickFromDeckForPlayer(*this, gameDetail.get());
    handModel.reorderStock(deckNode->getVecCards());
  } else if (isOnlineAgainstPerson()) {
    sendCommand(PlayingGameCommand::kPickDeck);
  }
  // The deck keeps numbers and card components in two lists, and both must lose their back entry
  // on a draw. The number goes first, then the component, which is set up with that number below.
  const int number = deckNode->getVecCards().back();
  deckNode->getVecCards().pop_back();
  tellModel(HandMove::stockToHand(kPlayerSeat));
  if (decisionMaker) decisionMaker->fromDeckToPlayerHand(number);
  hideMoveButtons();
  showCardRemainMsg();
  eng::Ptr<CardComponent> card(deckNode->getCardComponents().back());
  deckNode->getCardComponents().popBack();
  card->setupCard(number, false);
  card->setShadow(true);
  eng::Ptr<eng::CallbackAction> after(then);
  eng::Ptr<GamePlayScene> self(this);
  playerNode->addFromDeck(card, eng::CallbackAction::create(
                                    [self, card, after] { self->playerDrawLanded(card, after); }));
}

// Takes the top pile card for the player, with the same check-first rule and the same use of
// `then` as the stock draw.
void GamePlayScene::discardedNodePickedByPlayer(DiscardedNode*, eng::CallbackAction* then) {
  if (!discardedNode) return;
  // Taking the up card during the opening offer is a different move to the rules than taking from
  // the pile in a normal turn. The choice is made once, so the move that was checked is the one
  // the model gets.
  const HandMove move = handModel.getPhase() == HandPhase::kUpCardOffer
                            ? HandMove::takeUpCard(kPlayerSeat)
                            : HandMove::pileToHand(kPlayerSeat);
  const std::string fault = handModel.findMoveFault(move);
  if (!fault.empty() || discardedNode->getVecCards().empty()) {
    eng::log("GamePlayScene: the player's take from the pile is ignored (%s)",
             fault.empty() ? "the pile is empty" : fault.c_str());
    return;
  }
  gameStatus = STATUS_PLAYER_PICK_DISCARD;
  hideMoveButtons();
  if (deckNode) deckNode->deactivate();
  discardedNode->deactivate();
  if (isOnlineAgainstPerson()) sendCommand(PlayingGameCommand::kPickDiscard);
  eng::Ptr<CardComponent> card(discardedNode->getCardComponents().back());
  discardedNode->getCardComponents().popBack();
  const int number = discardedNode->getVecCards().back();
  discardedNode->getVecCards().pop_back();
  tellModel(move);
  if (decisionMaker) decisionMaker->fromDiscardedToPlayerHand(number);
  eng::Ptr<eng::CallbackAction> after(then);
  eng::Ptr<GamePlayScene> self(this);
  playerNode->addFromDiscard(card, eng::CallbackAction::create([self, card, after] {
                               self->playerDrawLanded(card, after);
                             }));
}

// Both kinds of draw end here once the card has joined the hand. The status is set before the
// check for declarations, because a big gin is declared inside that check and must not have its
// status overwritten afterwards. A tap passes no `then`, so null is normal.
void GamePlayScene::playerDrawLanded(CardComponent* card, eng::CallbackAction* then) {
  lastPlayer1DiscardNum = card->getCardNumber();
  playerNode->activate();
  refreshArrowDirection(4);
  gameStatus = STATUS_PLAYER_MUST_DISCARD;
  playerCheckForKnockOrGin();
  if (then) then->execute();
}

// Offers what the player may declare after a draw and returns it. The hand view and the rules each
// give an answer, and the rules win: if the view says 6 (knock) and the rules say 7 (gin), the gin
// button appears. After a timeout nothing is offered.
int GamePlayScene::playerCheckForKnockOrGin() {
  if (playerTimedOut || !playerNode) return STATUS_NONE;
  int k = playerNode->checkForKnockOrGin(gameDetail.get());
  const int legal = statusOf(handModel.getAvailableDeclaration(kPlayerSeat));
  if (k != legal) {
    eng::log("GamePlayScene: the hand view offers %d, the rules %d; the rules hold", k, legal);
    k = legal;
  }
  // A big gin is declared at once, without a button; gin and knock wait for the player to press
  // theirs.
  if (k == STATUS_PLAYER_BIG_GIN) {
    doKnockOrGin(STATUS_PLAYER_BIG_GIN);
  } else if (k == STATUS_PLAYER_GIN) {
    if (btnGoGin) btnGoGin->setVisible(true);
    AppGlobal::getInstance()->playEffect(SoundName::kCanGin);
  } else if (k == STATUS_PLAYER_KNOCK) {
    if (btnKnock) btnKnock->setVisible(true);
    // The draw button is offered only when there is nothing to declare and the stock has run out.
    AppGlobal::getInstance()->playEffect(SoundName::kCanKnock);
  } else if (deckNode && deckNode->remainCards() == 0 && btnDraw) {
    btnDraw->setVisible(true);
  }
  return k;
}

void GamePlayScene::playerNodeDidFinishArranging(PlayerNode* node) {
  if (!labelPlayerDeadwood || !node) return;
  char text[16];
  // The width of 3 pads short numbers on the left, so 7 becomes two spaces and a 7.
  std::snprintf(text, sizeof(text), "%3d", node->getDeadwood());
  labelPlayerDeadwood->setString(text);
}

void GamePlayScene::playerNodeDidFinishDiscard(PlayerNode* node, CardComponent* card) {
  // The buttons go before the early return, so they also vanish when the throw belongs to a
  // declaration.
  hide(btnKnock);
  hide(btnGoGin);
  hide(btnDraw);
  // A declarer's throw ends the hand's normal play: it is not reported as a turn's discard and
  // does not start the opponent's turn.
  if (!card || (node && node->getIsDeclarer())) return;
  const int number = card->getCardNumber();
  if (decisionMaker) decisionMaker->fromPlayerHandToDiscarded(number);
  if (isOnlineAgainstPerson()) {
    // The command below carries no card, so the number is put in the table info before it is sent.
    if (TableInfo* table = BaseGameServer::getInstance()->tableInfo.get()) {
      table->curDiscardCard = number;
    }
    sendCommand(PlayingGameCommand::kDiscard);
  }
  eng::Ptr<GamePlayScene> self(this);
  discardedNode->addCard(card, eng::CallbackAction::create([self] { self->startOpponentTurn(); }));
}

// Hands the turn over once the player's discard is on the pile. Clearing playerTimedOut lets the
// next turn offer declarations again. Against a person online the function stops early; otherwise
// the computer draws after a delay.
void GamePlayScene::startOpponentTurn() {
  gameStatus = STATUS_OPPONENT_TURN;
  playerTimedOut = false;
  refreshArrowDirection(0);
  if (discardedNode) discardedNode->deactivate();
  if (isOnlineAgainstPerson()) {
    eng::Random::rand();
    return;
  }
  runAfter(thinkingDelay(), [this] { opponentDraws(); });
}

// Chooses the computer's source and starts the draw. With an empty stock or no decision maker the
// choice stays on the pile. The model is only asked here; it is told of the draw in the two
// PickedByOpponent methods.
void GamePlayScene::opponentDraws() {
  if (!deckNode || !discardedNode) return;
  bool fromPile = true;
  if (deckNode->remainCards() > 0 && decisionMaker) {
    fromPile = decisionMaker->opponentShouldPickDiscardOrDeck(
        discardedNode->getLastDiscardedCardNum(), *this);
    // As with the player's draw, the model must share the deck's order before a stock move is
    // made.
    handModel.reorderStock(deckNode->getVecCards());
  }
  const HandMove move = fromPile ? HandMove::pileToHand(kOpponentSeat)
                                 : HandMove::stockToHand(kOpponentSeat);
  const std::string fault = handModel.findMoveFault(move);
  if (!fault.empty()) {
    eng::log("GamePlayScene: the computer's draw is refused (%s); its turn waits", fault.c_str());
    return;
  }
  if (fromPile) {
    discardedNode->pickForOpponent();
  } else {
    deckNode->pickForOpponent();
  }
}

void GamePlayScene::deckNodePickedByOpponent(DeckNode*, CardComponent* card) {
  if (!card) return;
  tellModel(HandMove::stockToHand(kOpponentSeat));
  showCardRemainMsg();
  if (decisionMaker) decisionMaker->fromDeckToOpponentHand(card->getCardNumber());
  eng::Ptr<GamePlayScene> self(this);
  opponentNode->addFromDeck(card,
                            eng::CallbackAction::create([self] { self->player2DidFinishPickCard(); }));
}

void GamePlayScene::discardedNodePickedByOpponent(DiscardedNode*, CardComponent* card) {
  if (!card) return;
  // The phase is read before the model makes the move, since that move may change it.
  tellModel(handModel.getPhase() == HandPhase::kUpCardOffer ? HandMove::takeUpCard(kOpponentSeat)
                                                             : HandMove::pileToHand(kOpponentSeat));
  if (decisionMaker) decisionMaker->fromDiscardedToOpponentHand(card->getCardNumber());
  eng::Ptr<GamePlayScene> self(this);
  opponentNode->addFromDiscard(
      card, eng::CallbackAction::create([self] { self->player2DidFinishPickCard(); }));
}

// Goes on with the opponent's turn after its draw. The computer may declare; with nothing to
// declare, or a declaration the rules refuse, it discards after the delay. Any other status
// returns without scheduling a discard.
void GamePlayScene::player2DidFinishPickCard() {
  if (isOnlineAgainstPerson()) {
    eng::Random::rand();
    opponentMoveLanded();
    return;
  }
  const float delay = thinkingDelay();
  const int k = opponentNode->checkForKnockOrGinWithPlayerDeadwood(
      gameDetail.get(), playerNode->getNewestDeadwood(), playerNode, deckNode->remainCards());
  if (k == STATUS_OPPONENT_KNOCK || k == STATUS_OPPONENT_GIN || k == STATUS_OPPONENT_BIG_GIN) {
    doKnockOrGin(k);
    // The model, not the status just passed in, tells whether the declaration went through.
    if (handModel.isDeclared()) return;
    // The rules refused the declaration: the computer discards as usual.
  } else if (k != STATUS_NONE) {
    return;
  }
  runAfter(delay, [this] { opponentDiscards(); });
}

// Throws the decision maker's card if the rules allow it, else the first hand-to-pile move in the
// legal list. The model is not told here but in opponentNodeDidBeginDiscard.
void GamePlayScene::opponentDiscards() {
  if (!decisionMaker || !opponentNode) return;
  CardNumber card = decisionMaker->getOpponentDiscard(*this);
  const std::string fault = handModel.findMoveFault(HandMove::handToPile(kOpponentSeat, card));
  if (!fault.empty()) {
    // Keep the hand going with a discard the rules accept.
    for (const HandMove& move : handModel.getLegalMoves()) {
      if (move.kind == MoveKind::kHandToPile) {
        eng::log("GamePlayScene: the computer's discard %s is refused (%s); it throws %s",
                 cardText(card).c_str(), fault.c_str(), cardText(move.card).c_str());
        card = move.card;
        break;
      }
    }
  }
  opponentNode->discard(card, nullptr);
}

void GamePlayScene::opponentNodeDidBeginDiscard(OpponentNode*, int cardNumber) {
  // A turn's discard (the computer's, or one the server relays); a declaration's own throw is
  // part of the declaration the rules already made.
  if (handModel.getPhase() == HandPhase::kDiscard &&
      handModel.getSeatToAct() == kOpponentSeat) {
    tellModel(HandMove::handToPile(kOpponentSeat, cardNumber));
  }
}

void GamePlayScene::opponentNodeDidFinishDiscard(OpponentNode* node, CardComponent* card) {
  if (!card || (node && node->getIsDeclarer())) return;
  const int number = card->getCardNumber();
  if (decisionMaker) decisionMaker->fromOpponentHandToDiscarded(number);
  eng::log("\nopponentNodeDidFinishDiscard : <%d>\n", number);
  eng::Ptr<GamePlayScene> self(this);
  discardedNode->addCard(card, eng::CallbackAction::create([self] { self->opponentDiscardLanded(); }));
}

// Opens the player's turn when the opponent's discard has landed. The game is saved after that
// card is on the pile, so the save falls between two turns.
void GamePlayScene::opponentDiscardLanded() {
  if (deckNode) deckNode->activate();
  if (discardedNode) discardedNode->activate();
  refreshArrowDirection(3);
  if (btnDraw && deckNode && deckNode->remainCards() == 0) btnDraw->setVisible(true);
  saveGame();
  if (isOnlineAgainstPerson()) opponentMoveLanded();
}

void GamePlayScene::showCardRemainMsg() {
  if (!deckNode) return;
  const int n = deckNode->remainCards();
  if (labelCardsRemain) labelCardsRemain->setString(std::to_string(n));
  // The sound plays at 10, 8, 6, 4, 2 and 0 cards; 9 and 12 stay silent.
  if (n % 2 == 0 && n <= kLastWarnedCards) AppGlobal::getInstance()->playEffect(SoundName::kCardRemain);
}
