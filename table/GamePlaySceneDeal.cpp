// The table's deal of a hand and the offer of the first up-card.

#include "app/AppGlobal.h"
#include "app/CountryFlag.h"
#include "app/GeneralFunction.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ActionEase.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "online/BaseGameServer.h"
#include "online/TableInfo.h"
#include "platform/GeneralXBridge.h"
#include "protocol/ServerCommand.h"
#include "rules/CardDistributor.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/ShowHandLayer.h"
#include "ui/SizeTo.h"

namespace {

// The exponent handed to each EaseOut and to the bottom bar's EaseIn, so the dealt cards, the
// flying up-card copy and the bar share one curve.
constexpr float kEaseRate = 1.5f;
// A dealt card gets this depth minus the length of the queue, so each later card lies one above
// the card before it: with 52 cards still queued the depth is 108, with 51 it is 109.
constexpr int kDealTopDepth = 160;
constexpr float kMessageScale = 0.8f;
constexpr float kMessageFlySeconds = 0.4f;
constexpr float kMessagePause = 0.1f;
constexpr float kBigGinHold = 1.0f;

// A factor on the deal's durations, read again at each use, so a changed setting takes effect from
// the next card on.
float speed() { return AppGlobal::getInstance()->getAnimationSpeed(true); }
void playEffect(const char* file) { AppGlobal::getInstance()->playEffect(file); }

// How one announcement looks and sounds; hold is extra time in seconds that the picture stays at
// the centre, on top of kMessagePause.
struct MessageLook {
  int status;
  const char* picture;
  const char* sound;
  float hold;
};
// A status without a row here shows nothing, and the follow-up action given to showMsgAnimation is
// then not run, so a status that has to carry the game on needs its row.
constexpr MessageLook kMessages[] = {
    {STATUS_PLAYER_KNOCK, "UI/GamePlay/GinRummy/msgKnock.png", SoundName::kKnock, 0},
    {STATUS_OPPONENT_KNOCK, "UI/GamePlay/GinRummy/msgKnock.png", SoundName::kKnock, 0},
    {STATUS_PLAYER_GIN, "UI/GamePlay/GinRummy/msgGoGin.png", SoundName::kGoGin, 0},
    {STATUS_OPPONENT_GIN, "UI/GamePlay/GinRummy/msgGoGin.png", SoundName::kGoGin, 0},
    {STATUS_PLAYER_BIG_GIN, "UI/GamePlay/GinRummy/msgGoBigGin.png", SoundName::kGoGin, kBigGinHold},
    {STATUS_OPPONENT_BIG_GIN, "UI/GamePlay/GinRummy/msgGoBigGin.png", SoundName::kGoGin, kBigGinHold},
    {STATUS_PASS, "UI/GamePlay/GinRummy/msgPass.png", SoundName::kPassTurn, 0},
};

eng::IntervalAction* easeOut(eng::IntervalAction* action) {
  return eng::EaseOut::create(action, kEaseRate);
}

}  // namespace

// Clears what the last hand left behind, takes a new deal, sets up the model and the nodes from it
// and starts the card flights. The order matters: old actions and messages go first, and the model
// is filled before the nodes are created.
void GamePlayScene::restartGame(bool animate) {
  stopAllActions();
  GeneralFunction::sharedGeneralFunction()->inGamePlayScene = true;
  // A message of the previous hand still flying would call back into this one.
  for (eng::Node* message : messageNodes) {
    message->stopAllActions();
    message->removeFromParent();
  }
  // Emptied only after the loop, so the list does not change while it is being walked.
  messageNodes.clear();
  if (showHandLayer) showHandLayer->onClickClose(nullptr);
  resetControl();
  missedTurnCount = 0;
  playerTimedOut = false;
  receivedCommands.clear();
  opponentMoveRunning = false;
  timeoutHandledSerial = -1;
  gameStatus = STATUS_NONE;
  pendingDeclaration = 0;
  cardDistributor.reset();
  BaseGameServer* server = BaseGameServer::getInstance();
  server->currentGameDetail = gameDetail;
  TableInfo* table = server->tableInfo.get();
  if (gameDetail && gameDetail->isOnline && table) {
    // Against a local bot with testGameMode at 0 the dealer already stored in gameDetail stays;
    // otherwise the server's table decides who deals.
    const bool followServer = !server->isLocalBot() || table->testGameMode > 0;
    if (followServer) {
      if (table->isMainDeskDealer()) {
        gameDetail->setPlayerDealer();
      } else {
        gameDetail->setOpponentDealer();
      }
    }
    if (PanelAvatarProfile2 && table->opponentDesk) {
      if (auto* flag = getChildByNameRecursively<eng::ui::ImageView>("ImageFlag",
                                                                    PanelAvatarProfile2)) {
        // The same flag as the matchmaking popup shows for the seat.
        flag->loadTexture(CountryFlag::pictureFor(table->opponentDesk->country,
                                                  CountryFlag::kNeutralPicture));
      }
    }
  }
  cardDistributor = CardDistributor::create();
  // Without a deal there is nothing to build the model or the nodes from, so the restart ends
  // here, before either is touched.
  if (!cardDistributor) {
    eng::log("GamePlayScene: no deal could be made; the hand does not start");
    return;
  }
  // flySpadeCard later reads the up-card from here, so it has to be stored before the deal starts.
  if (gameDetail) gameDetail->firstDiscard = cardDistributor->firstDiscard;
  decisionMaker = DecisionMaker::create(gameDetail.get(), cardDistributor.get());
  // Both seats count as not yet asked; askForFirstDiscard does nothing once both flags are set.
  askedPlayer = false;
  askedOpponent = false;
  // A decided match starts again before its next hand.
  if (whoWinGame(-1, -1) > 0) {
    playerScore = 0;
    opponentScore = 0;
    AppGlobal::getInstance()->resetRoundStatistics();
    matchRewardDone = false;
  }
  const GMode variant = gameDetail ? gameDetail->gameMode : GModeClassic;
  // Without a gameDetail the hand is a classic one with the opponent as dealer.
  const Seat dealer = gameDetail && gameDetail->getPlayerDealer() ? kPlayerSeat : kOpponentSeat;
  handModel.init(variant, dealer, HandModel::dealOf(*cardDistributor));
  // The panel stays hidden until flySpadeCard has brought a copy of the up-card to it.
  if (variant == GModeOklahoma && SpadeCardComponent) PanelSpadeCard->setVisible(false);
  createNodes();
  createLabels();
  dealCardAnimation(animate, false);
}

// Deals one card per call. The card's landing, in landDealtCard, calls back for the next one, so
// the cards fly one after another. Without animation the landing is called directly and the whole
// deal runs inside the first call.
void GamePlayScene::dealCardAnimation(bool animate, bool skipOffer) {
  if (dealQueue.empty()) {
    finishDeal(animate, skipOffer);
    return;
  }
  // Screen rotation is off while cards fly to fixed targets; finishDeal allows it again. isDealing
  // lasts longer, until the bottom bar is back.
  GeneralXBridge::setEnableRotaion(false);
  isDealing = true;
  // The card is taken before popBack, while back() still names it.
  eng::Ptr<CardComponent> card(dealQueue.back());
  card->setLocalZOrder(kDealTopDepth - static_cast<int>(dealQueue.size()));
  dealQueue.popBack();
  card->setShadow(true);
  // A spread of 0 to 39 degrees, so the cards of a hand do not land at the same angle.
  const int r = eng::Random::rand() % 40;
  float duration = speed() * kDealSeconds;
  eng::Vec2 target = card->getPosition();
  eng::Size size = card->getContentSize();
  float skewX = 0;
  float turn = 0;
  switch (card->getCardOwner()) {
    case OWNER_PLAYER: {
      const eng::Size face = card->getRealCardSpriteSize();
      const float h = getSizeInRealWorld(PanelPlayerCards).height;
      target = getCenterPosInRealWorld(PanelPlayerCards);
      // The width follows from the panel's height and the picture's proportions: a height of 210
      // with a 100 by 140 face gives 150. A face without height gives a square instead of a
      // division by zero.
      size = eng::Size(face.height > 0 ? h * face.width / face.height : h, h);
      // Between -160 and -199 degrees. landDealtCard adds 180, so a card that started upright ends
      // between 20 and -19 degrees.
      turn = -(160.0f + r);
      break;
    }
    case OWNER_OPPONENT: {
      const eng::Size face = card->getRealCardSpriteSize();
      const float h = getSizeInRealWorld(PanelPhoneCards).height;
      target = getCenterPosInRealWorld(PanelPhoneCards);
      // The opponent's cards shrink to a fifth of the size worked out from the panel's height.
      size = eng::Size(0.2f * (face.height > 0 ? h * face.width / face.height : h), 0.2f * h);
      turn = 160.0f + r;
      break;
    }
    case OWNER_DISCARDED: {
      target = getCenterPosInRealWorld(PanelDiscard);
      // From the third card on the pile, a new card lands up to 7 units off centre on both axes
      // and is turned by -19 to 20 degrees; before that it lands exactly in the middle.
      if (discardedNode && discardedNode->getVecCards().size() >= 3) {
        target.x += 7 - eng::Random::rand() % 15;
        target.y += 7 - eng::Random::rand() % 15;
        turn = 20.0f - eng::Random::rand() % 40;
      }
      skewX = -5.0f;
      duration = speed() * kDealSeconds / 2;
      break;
    }
    default:
      break;
  }
  // The callback holds the scene and the card, so both still exist when the flight ends.
  eng::Ptr<GamePlayScene> self(this);
  auto land = [self, card, animate, skipOffer] {
    self->landDealtCard(card, animate, skipOffer);
  };
  if (animate) {
    playEffect(SoundName::kCardDeal);
    card->runAction(eng::Sequence::create(
        eng::Spawn::create(easeOut(eng::RotateBy::create(duration, turn)),
                           easeOut(eng::MoveTo::create(duration, target)),
                           easeOut(eng::SkewTo::create(duration, skewX, 0)),
                           easeOut(SizeTo::create(duration, size))),
        eng::CallbackAction::create(land)));
  } else {
    card->setPosition(target);
    card->setContentSize(size);
    card->setSkewX(skewX);
    card->setRotation(turn);
    // The content size was set directly, so the card's children have to be laid out again to fit
    // it.
    eng::ui::doLayout(card);
    land();
  }
}

void GamePlayScene::landDealtCard(CardComponent* card, bool animate, bool skipOffer) {
  // The flight left the card about half a turn round; this brings it nearly upright before it is
  // turned face up.
  if (card->getCardOwner() == OWNER_PLAYER) card->setRotation(card->getRotation() + 180.0f);
  if (card->getCardOwner() == OWNER_PLAYER || card->getCardOwner() == OWNER_DISCARDED) {
    card->makeFaceUpAnimiation(animate);
    if (animate && card->getCardOwner() == OWNER_DISCARDED) playEffect(SoundName::kCardDealForDiscard);
  }
  // The deal ends when the queue is empty or its next card belongs to the stock; stock cards are
  // left in the queue and do not fly.
  if (!dealQueue.empty() && dealQueue.back()->getCardOwner() != OWNER_DECK) {
    const bool playerCard = card->getCardOwner() == OWNER_PLAYER;
    dealCardAnimation(animate, skipOffer);
    if (playerCard && animate) {
      // Numbers the player's cards from 0 in the order they land, and spreadCards gets that
      // number. The next flight has already started, and the spread follows one full flight time
      // later.
      const int c = dealtPlayerCards++;
      eng::Ptr<PlayerNode> hand(playerNode);
      runAfter(speed() * kDealSeconds,
               [hand, c] { hand->spreadCards(true, eng::CallbackAction::create([] {}), c); });
    }
    return;
  }
  finishDeal(animate, skipOffer);
}

void GamePlayScene::finishDeal(bool animate, bool skipOffer) {
  if (discardedNode) discardedNode->reOrderCardComponent();
  showCardRemainMsg();
  GeneralXBridge::setEnableRotaion(true);
  // The chain after the last card: a short wait, the player's hand is arranged, the bottom bar
  // rises, and only then is the up-card offered.
  runAfter(animate ? speed() * kArrangeDelaySeconds : 0.0f, [this, animate, skipOffer] {
    eng::Ptr<GamePlayScene> self(this);
    playerNode->arrangeCards(
        animate, eng::CallbackAction::create([self, skipOffer] { self->bringBottomBarBack(skipOffer); }),
        false);
    if (gameDetail && gameDetail->gameMode == GModeOklahoma && SpadeCardComponent) {
      flySpadeCard(animate);
    }
  });
  if (opponentNode) opponentNode->arrangeCards(true, nullptr, false);
  // The next deal has to number the player's cards from 0 again.
  dealtPlayerCards = 0;
}

void GamePlayScene::flySpadeCard(bool animate) {
  const int upCard = gameDetail->firstDiscard;
  SpadeCardComponent->setupCard(upCard, true);
  PanelSpadeCard->setVisible(false);
  CardComponent* copy = addNewCardComponent(
      getCenterPosInRealWorld(PanelDiscard), getSizeInRealWorld(PanelDiscard),
      eng::Vec2(PanelDiscard->getSkewX(), PanelDiscard->getSkewY()), upCard, OWNER_SPADE_CARD,
      101);
  // With no copy to fly, the panel's own card is shown at once.
  if (!copy) {
    PanelSpadeCard->setVisible(true);
    return;
  }
  copy->setupCard(upCard, true);
  const float duration = animate ? speed() * kSpadeCardSeconds : 0.0f;
  eng::Node* panel = PanelSpadeCard;
  eng::Ptr<CardComponent> held(copy);
  copy->runAction(eng::Sequence::create(
      eng::Spawn::create(easeOut(eng::MoveTo::create(duration, getCenterPosInRealWorld(panel))),
                         easeOut(eng::SkewTo::create(duration, 0, 0)),
                         easeOut(SizeTo::create(duration, getSizeInRealWorld(panel)))),
      eng::CallbackAction::create([held, panel] {
        // The copy is hidden in the same step that shows the panel's card, so one takes the place
        // of the other without a gap.
        held->setVisible(false);
        panel->setVisible(true);
      })));
}

void GamePlayScene::bringBottomBarBack(bool skipOffer) {
  if (!BottomBarImageView) return;
  // The bar moves up by its own height, so it has to start exactly that far below its resting
  // place.
  const float rise = getSizeInRealWorld(BottomBarImageView).height;
  eng::Ptr<GamePlayScene> self(this);
  BottomBarImageView->runAction(eng::Sequence::create(
      eng::EaseIn::create(eng::MoveBy::create(speed() * kBottomBarSeconds, eng::Vec2(0, rise)),
                          kEaseRate),
      eng::CallbackAction::create([self, skipOffer] {
        // Cleared only here, because fixLayout leaves the bar alone while isDealing is set and a
        // rotation waits until it is cleared.
        self->isDealing = false;
        // With skipOffer the table is only shown again: the model's finishDeal is not called and
        // nobody is asked.
        if (skipOffer) return;
        self->handModel.finishDeal();
        if (self->isOnlineAgainstPerson()) {
          self->onlineDealDone();
          return;
        }
        self->askForFirstDiscard();
      })));
}

// ---- the first up-card ------------------------------------------------------------------------

void GamePlayScene::askForFirstDiscard() {
  // Both seats have answered, so there is no offer left to make.
  if (askedPlayer && askedOpponent) return;
  // The seat asked first is also the one that draws from the stock after two passes. If the player
  // is asked first, both passes lead to opponentDidPass activating the deck; if the opponent is
  // first, they lead to onClickPass making the opponent draw.
  if (gameDetail && gameDetail->getPlayerDealer()) {
    offerUpCardToPlayer();
  } else {
    if (discardedNode) discardedNode->deactivate();
    if (deckNode) deckNode->deactivate();
    askOpponentForFirstDiscard();
  }
}

void GamePlayScene::offerUpCardToPlayer() {
  askedPlayer = true;
  refreshArrowDirection(2);
  if (btnPass) btnPass->setVisible(true);
  if (discardedNode) discardedNode->activate();
  // The stock stays closed during the offer: the player can take the up-card or pass.
  if (deckNode) deckNode->deactivate();
}

float GamePlayScene::thinkingDelay() {
  // Drawn before the branch, so the generator moves on by one number on either path.
  const int q = eng::Random::rand();
  if (isLocalBotTable()) return BaseGameServer::getInstance()->getTimeForBotThinking();
  // 5 to 9 ninths, which is about 0.56 to 1 second.
  return static_cast<float>(q % 5 + 5) / 9.0f;
}

void GamePlayScene::askOpponentForFirstDiscard() {
  askedOpponent = true;
  refreshArrowDirection(0);
  if (isOnlineAgainstPerson()) {
    // The value is dropped; the draw matches the one thinkingDelay makes on the other path. The
    // remote player's answer arrives as a relayed command, so nothing is scheduled here.
    eng::Random::rand();
    return;
  }
  runAfter(thinkingDelay(), [this] {
    const CardNumber upCard = discardedNode ? discardedNode->getLastDiscardedCardNum() : kNoCard;
    // Without a decision maker the opponent passes.
    const bool take = decisionMaker && decisionMaker->opponentShouldPickDiscardOrDeck(upCard, *this);
    // The model takes over the deck node's current order before the pick or the pass is carried
    // out.
    if (deckNode) handModel.reorderStock(deckNode->getVecCards());
    if (take) {
      discardedNode->pickForOpponent();
    } else {
      opponentDidPass();
    }
  });
}

void GamePlayScene::onClickPass(eng::Object*) {
  eng::log("onClickPass");
  // The model is told first; if it refuses the pass, the button, the piles and the turn stay as
  // they are.
  if (!tellModel(HandMove::pass(kPlayerSeat))) return;
  if (btnPass) btnPass->setVisible(false);
  if (discardedNode) discardedNode->deactivate();
  // The opponent has already refused the up-card, so this is the second pass and the opponent
  // draws from the stock.
  if (askedOpponent) {
    refreshArrowDirection(0);
    if (isOnlineAgainstPerson()) {
      sendCommand(PlayingGameCommand::kPass);
      return;
    }
    runAfter(thinkingDelay(), [this] {
      if (deckNode) deckNode->pickForOpponent();
    });
    return;
  }
  if (isOnlineAgainstPerson()) sendCommand(PlayingGameCommand::kPass);
  askOpponentForFirstDiscard();
}

void GamePlayScene::opponentDidPass() {
  eng::log("opponentDidPass");
  if (!tellModel(HandMove::pass(kOpponentSeat))) return;
  // The turn moves on only when the message has gone. opponentMoveLanded comes last, after the
  // piles and the arrow are set for the player.
  showMsgAnimation(STATUS_PASS, eng::CallbackAction::create([this] {
    if (askedPlayer) {
      if (deckNode) deckNode->activate();
      if (discardedNode) discardedNode->deactivate();
      refreshArrowDirection(1);
    } else {
      offerUpCardToPlayer();
    }
    opponentMoveLanded();
  }));
}

void GamePlayScene::showMsgAnimation(int status, eng::CallbackAction* then) {
  const MessageLook* look = nullptr;
  for (const MessageLook& entry : kMessages) {
    if (entry.status == status) look = &entry;
  }
  if (!look) return;
  playEffect(look->sound);
  eng::ui::Button* message = eng::ui::Button::create();
  message->loadTextures(look->picture, look->picture, look->picture);
  message->setName("MessageFlying");
  message->setTouchEnabled(false);
  message->setOpacity(0);
  message->setScale(kMessageScale);
  addChild(message, kControlDepth);
  // Listed so that restartGame can stop a message that is still in flight.
  messageNodes.pushBack(message);
  // The player's own announcements rise from the bottom edge; the others, the pass included, come
  // down from the top.
  const bool fromBelow = status == STATUS_PLAYER_KNOCK || status == STATUS_PLAYER_GIN ||
                         status == STATUS_PLAYER_BIG_GIN;
  const float x = PanelMidle ? PanelMidle->getPositionX() : getVisibleSize().width / 2;
  message->setPosition(eng::Vec2(x, fromBelow ? 0.0f : getVisibleSize().height));
  const eng::Vec2 centre = PanelMidle ? getCenterPosInRealWorld(PanelMidle)
                                      : eng::Vec2(x, getVisibleSize().height / 2);
  // Keeps the follow-up action alive until the message's sequence reaches it.
  eng::Ptr<eng::CallbackAction> after(then);
  eng::Ptr<GamePlayScene> self(this);
  eng::Ptr<eng::ui::Button> held(message);
  // The follow-up runs after 0.4 s in, 0.1 s of rest and 0.4 s out, 0.9 s in all; a big gin rests
  // one second longer and takes 1.9 s. These times do not depend on the animation speed.
  message->runAction(eng::Sequence::create(
      eng::Spawn::create(eng::MoveTo::create(kMessageFlySeconds, centre),
                         eng::FadeIn::create(kMessageFlySeconds)),
      eng::Delay::create(kMessagePause + look->hold), eng::FadeOut::create(kMessageFlySeconds),
      // The message is removed last: a removed node's sequence ends there.
      eng::CallbackAction::create([self, held, after] {
        // Taken off the list before the follow-up runs, so a restart begun there does not meet
        // this message again.
        self->messageNodes.eraseObject(held.get());
        if (after) after->execute();
        held->removeFromParent();
      })));
}
