// Saving and resuming an offline match.

#include <memory>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/StatisticsRecords.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "rules/CardDistributor.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"

namespace {

eng::KeyValueStore* store() { return eng::KeyValueStore::getInstance(); }

// The four card lists of a save, as the distributor holds them.
struct SavedLists {
  std::vector<CardNumber> stock, pile, player, opponent;
};

// Returns the first fault found, or an empty text when the cards can be used. The hand sizes are
// judged last, after the lists themselves and the total of 52.
std::string findSaveFault(const SavedLists& lists, bool handScored) {
  std::string fault = findCardListFault({&lists.stock, &lists.pile, &lists.player, &lists.opponent});
  if (!fault.empty()) return fault;
  const size_t total =
      lists.stock.size() + lists.pile.size() + lists.player.size() + lists.opponent.size();
  if (total != kDeckSize) return std::to_string(total) + " cards instead of 52";
  // A hand in play is resumed on the player's turn, so only the player may hold 11 cards. Stock
  // 30, pile 1, player 11 and opponent 10 make 52 and pass; with 10 and 11 the total is the same,
  // but the save is refused unless the hand was scored.
  const size_t mine = lists.player.size();
  const size_t theirs = lists.opponent.size();
  // A scored hand is not played on (the next hand is dealt), and a big gin holds 11 cards.
  const bool sound = handScored ? (mine == 10 || mine == 11) && (theirs == 10 || theirs == 11)
                                : (mine == 10 || mine == 11) && theirs == 10;
  if (!sound) {
    return "hands of " + std::to_string(mine) + " and " + std::to_string(theirs) + " cards";
  }
  return "";
}

}  // namespace

// The function passed in runs before this one returns, so a lambda may capture locals by
// reference, as doWinOrLose does.
void GamePlayScene::commitTogether(const std::function<void()>& writes) {
  // One transaction: a kill before the commit leaves the previous save whole.
  store()->beginBatch();
  writes();
  store()->commitBatch();
}

// An online hand is only written to the log and never to the store, so only offline matches can be
// resumed.
void GamePlayScene::saveGame() {
  if (!gameDetail) return;
  if (gameDetail->isOnline) {
    eng::log("vecPlayer1Hand");
    if (playerNode) AppGlobal::printVector(&playerNode->getVecCards());
    eng::log("vecPlayer2Hand");
    if (opponentNode) AppGlobal::printVector(&opponentNode->getVecCards());
    return;
  }
  if (whoWinGame(-1, -1) > 0) {
    // A decided match has nothing left to resume.
    commitTogether([] { AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, false); });
    return;
  }
  commitTogether([this] { writeSave(); });
}

// Opens no batch of its own, so callers wrap it in commitTogether. The checks of saveGame are
// repeated because doWinOrLose comes here directly, for online hands too, and right after scoring,
// when the match may just have been decided.
void GamePlayScene::writeSave() {
  if (!gameDetail || gameDetail->isOnline || !cardDistributor || !decisionMaker) return;
  AppGlobal* global = AppGlobal::getInstance();
  if (whoWinGame(-1, -1) > 0) {
    global->setSaveGame(GModeOnePlayer, false);
    return;
  }
  // A save marked as scored makes loadGame deal the next hand instead of placing these cards
  // again.
  const bool handScored = isRoundOver || handModel.getPhase() == HandPhase::kHandOver;
  eng::KeyValueStore* kv = store();
  kv->setBool(kKeyAskedPlayer, askedPlayer);
  kv->setBool(kKeyAskedOpponent, askedOpponent);
  kv->setInt(kKeyPlayerScore, playerScore);
  kv->setInt(kKeyOpponentScore, opponentScore);
  kv->setBool(kKeyIsRoundOver, handScored);
  kv->setInt(kKeyLastPlayer1DiscardNum, lastPlayer1DiscardNum);
  // whoWinGame decides straight and Hollywood matches from these records and not from the scores,
  // so they have to be saved with the match.
  kv->setData(kKeyRoundStatistics, encodeRecord(global->getRoundStatistics()));
  kv->setData(kKeyHollywoodRoundStatistics, encodeRecord(global->getHollywoodRoundStatistics()));
  gameDetail->save();
  // During play the views hold the cards as they lie; once the hand is scored the rules' lists
  // (the views then show lay-off copies and the reveal's layout).
  if (!handScored && deckNode && discardedNode && playerNode && opponentNode) {
    // The distributor is what stores the cards, so its four lists are refreshed just before it
    // saves; readSave takes them back from the same lists.
    cardDistributor->vecFullDeck = deckNode->getVecCards();
    cardDistributor->vecDiscarded = discardedNode->getVecCards();
    cardDistributor->vecPlayerHand = playerNode->getVecCards();
    cardDistributor->vecOpponentHand = opponentNode->getVecCards();
  } else {
    cardDistributor->vecFullDeck = handModel.getStock();
    cardDistributor->vecDiscarded = handModel.getPile();
    cardDistributor->vecPlayerHand = handModel.getHand(kPlayerSeat);
    cardDistributor->vecOpponentHand = handModel.getHand(kOpponentSeat);
  }
  cardDistributor->save();
  decisionMaker->save();
  // Last: the flag says the keys above describe a live match.
  global->setSaveGame(GModeOnePlayer, true);
}

// Resumes the saved match and returns true, or gives it up and returns false. A save that cannot
// be used loses its flag, so the next start does not try it again, and the player is taken to the
// main menu.
bool GamePlayScene::loadGame() {
  if (!readSave()) {
    AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, false);
    store()->flush();
    GeneralFunction::sharedGeneralFunction()->showMainMenu();
    return false;
  }
  if (isRoundOver) {
    restartGame(false);
    return true;
  }
  placeResumedHand();
  GeneralXBridge::logEventWithContenType("Show Game Play Screen", GeneralFunction::kScreenTracked);
  return true;
}

// The detail, the cards and the computer player are loaded into locals and reach the members only
// at the very end. A check that fails on the way returns false with gameDetail, cardDistributor
// and decisionMaker unchanged.
bool GamePlayScene::readSave() {
  AppGlobal* global = AppGlobal::getInstance();
  if (!global->hasSaveGame(GModeOnePlayer)) {
    eng::log("GamePlayScene: no saved match to resume");
    return false;
  }
  auto detail = std::make_shared<GameDetail>();
  detail->load();
  // Tested before the detail is used to build the computer player and to resume the rules.
  if (!isKnownVariant(detail->gameMode)) {
    eng::log("GamePlayScene: the saved match has variant %d; not resumed", detail->gameMode);
    return false;
  }
  auto distributor = std::make_unique<CardDistributor>();
  if (!distributor->load()) {
    eng::log("GamePlayScene: the saved cards cannot be read; not resumed");
    return false;
  }
  // The computer player gets plain pointers to the two locals. The moves at the end pass on
  // ownership without relocating the objects, so these addresses remain valid.
  auto computer = DecisionMaker::create(detail.get(), distributor.get());
  if (!computer || !computer->load()) {
    eng::log("GamePlayScene: the computer's saved memory cannot be read; not resumed");
    return false;
  }
  eng::KeyValueStore* kv = store();
  const bool scored = kv->getBool(kKeyIsRoundOver);
  const SavedLists lists{distributor->vecFullDeck, distributor->vecDiscarded,
                         distributor->vecPlayerHand, distributor->vecOpponentHand};
  const std::string fault = findSaveFault(lists, scored);
  if (!fault.empty()) {
    eng::log("GamePlayScene: the saved cards are unsound (%s); not resumed", fault.c_str());
    return false;
  }
  RoundStatistics hands;
  HollywoodRoundStatistics games;
  const bool ownHands = decodeRecord(kv->getData(kKeyRoundStatistics), hands);
  const bool ownGames = decodeRecord(kv->getData(kKeyHollywoodRoundStatistics), games);
  if (!ownHands || !ownGames) {
    // A save from before the match kept its own records: the global ones are the match's.
    eng::log("GamePlayScene: the save has no hand records of its own; reading the global ones");
    // Read before the save's own records are put in, so if just one of them could be decoded, it
    // replaces the global one loaded here.
    global->loadRoundStatistics();
  }
  if (ownHands) {
    for (int side = 0; side < 2; ++side) {
      // Keeps each count within the slots there are: -3 becomes 0, and a count above
      // kRoundStatisticsSlots becomes that limit.
      hands.counts[side] = std::max(0, std::min(hands.counts[side], kRoundStatisticsSlots));
    }
    global->roundStatistics = hands;
    global->saveRoundStatistics();
  }
  if (ownGames) {
    global->hollywoodRoundStatistics = games;
    global->saveHollywoodRoundStatistics();
  }

  askedPlayer = kv->getBool(kKeyAskedPlayer);
  askedOpponent = kv->getBool(kKeyAskedOpponent);
  playerScore = kv->getInt(kKeyPlayerScore);
  opponentScore = kv->getInt(kKeyOpponentScore);
  isRoundOver = scored;
  lastPlayer1DiscardNum = kv->getInt(kKeyLastPlayer1DiscardNum);

  // A scored hand skips this, because loadGame deals a new one for it and the old cards are not
  // played again.
  if (!scored) {
    HandDeal cards;
    cards.stock = distributor->vecFullDeck;
    cards.hands[kPlayerSeat] = distributor->vecPlayerHand;
    cards.hands[kOpponentSeat] = distributor->vecOpponentHand;
    const Seat dealer = detail->getPlayerDealer() ? kPlayerSeat : kOpponentSeat;
    // The rules may still refuse cards that passed the count, and then nothing is resumed.
    // kPlayerSeat is the seat to act, whether the player has yet to draw or already holds the card
    // to throw.
    if (!handModel.resume(detail->gameMode, dealer, detail->firstDiscard, cards,
                          distributor->vecDiscarded, kPlayerSeat, lastPlayer1DiscardNum)) {
      return false;
    }
    // The computer drew before its last discard; its memory starts its next turn afresh.
  }
  // The resumed match belongs to this table from now on.
  GamePlaySceneBase::initWithGameDetail(std::move(detail));
  cardDistributor = std::move(distributor);
  decisionMaker = std::move(computer);
  return true;
}

// Builds the views and then sets the controls by the size of the player's hand: kHandSize + 1
// cards mean that the player has drawn and owes a discard, otherwise a draw from the stock or the
// pile comes next. The nodes have to be created and dealt to before their cards can be counted.
void GamePlayScene::placeResumedHand() {
  BaseGameServer::getInstance()->currentGameDetail = gameDetail;
  GeneralFunction::sharedGeneralFunction()->inGamePlayScene = true;
  createNodes();
  createLabels();
  dealCardAnimation(false, true);
  if (playerNode->getVecCards().size() == kHandSize + 1) {
    playerNode->disableCardNum(lastPlayer1DiscardNum);
    playerNode->activate();
    refreshArrowDirection(4);
    gameStatus = STATUS_PLAYER_MUST_DISCARD;
    // The check has to run again after a resume, since doKnockOrGin refuses a knock or gin of the
    // player whose button is not visible.
    playerCheckForKnockOrGin();
  } else {
    deckNode->activate();
    discardedNode->activate();
    refreshArrowDirection(3);
  }
  if (btnPass) btnPass->setVisible(false);
  // With no stock card left to draw, the player is offered the drawn hand.
  if (btnDraw && deckNode->remainCards() == 0) btnDraw->setVisible(true);
  refreshLables();
}
