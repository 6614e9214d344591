// The end of a hand at the table: a declaration, its scoring and the reveal.

#include <algorithm>
#include <cstdlib>

#include "app/AppGlobal.h"
#include "app/StatisticsRecords.h"
#include "app/UserController.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/core/ActionEase.h"
#include "engine/ui/Button.h"
#include "online/BaseGameServer.h"
#include "online/TableInfo.h"
#include "platform/GeneralXBridge.h"
#include "protocol/ServerCommand.h"
#include "rules/CardText.h"
#include "rules/GameDetail.h"
#include "rules/MatchModel.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/ShowHandLayer.h"

namespace {

constexpr float kEaseRate = 1.5f;
// Experience of the online seats, times the experience factor.
constexpr double kBigGinXp = 0.018;
constexpr double kUndercutXp = 0.02;
constexpr double kGinXp = 0.015;
constexpr double kHandWonXp = 0.02;
constexpr double kMatchWonXp = 0.05;

// A table status taken apart into the rules' move, the seat that makes it and the kind of hand, so
// that both seats share one path through doKnockOrGin and declare.
struct Declared {
  MoveKind move;
  Seat seat;
  int kind;  // what the declaring hand records
};

// The declaration a status asks for; kind 0 for a status that declares nothing.
Declared declaredBy(int status) {
  // The two seats differ in the seat field only: STATUS_PLAYER_GIN and STATUS_OPPONENT_GIN both
  // give the kind STATUS_GIN. In the default the move and the seat carry no meaning, so
  // doKnockOrGin tests the kind before it uses them.
  switch (status) {
    case STATUS_PLAYER_KNOCK: return {MoveKind::kKnock, kPlayerSeat, STATUS_KNOCK};
    case STATUS_PLAYER_GIN: return {MoveKind::kGin, kPlayerSeat, STATUS_GIN};
    case STATUS_PLAYER_BIG_GIN: return {MoveKind::kBigGin, kPlayerSeat, STATUS_BIG_GIN};
    case STATUS_OPPONENT_KNOCK: return {MoveKind::kKnock, kOpponentSeat, STATUS_KNOCK};
    case STATUS_OPPONENT_GIN: return {MoveKind::kGin, kOpponentSeat, STATUS_GIN};
    case STATUS_OPPONENT_BIG_GIN: return {MoveKind::kBigGin, kOpponentSeat, STATUS_BIG_GIN};
    default: return {MoveKind::kPass, kNoSeat, 0};
  }
}

// A knock that wins has no kind here and gives STATUS_NONE, so recordHandStatistics counts it as a
// won hand without a gin, big gin or undercut.
int handKindOf(const HandResult& result) {
  switch (result.kind) {
    case HandKind::kGin: return STATUS_GIN;
    case HandKind::kBigGin: return STATUS_BIG_GIN;
    case HandKind::kUndercut: return STATUS_UNDERCUT;
    default: return STATUS_NONE;
  }
}

// A null seat is passed over, so offline hands, which have no desks, can use the same calls. With
// a factor of 2, a gin adds 0.015 * 2 = 0.03 to the level.
void addLevel(Desk* seat, double xp) {
  if (seat) seat->level = static_cast<float>(seat->level + xp * AppGlobal::getInstance()->getXPFactor());
}

}  // namespace

// Starts a declaration for either seat. Once the rules accept it, the controls close, the message
// is shown, and declare goes on after kDeclarationDelay. On a refusal it returns with gameStatus
// and the buttons as they were, which is why playReceivedCommand asks the model afterwards.
void GamePlayScene::doKnockOrGin(int status) {
  const Declared declared = declaredBy(status);
  if (declared.kind == 0) return;
  // The player declares only with the button the check showed (or the automatic big gin).
  if (status == STATUS_PLAYER_KNOCK && !(btnKnock && btnKnock->isVisible())) return;
  if (status == STATUS_PLAYER_GIN && !(btnGoGin && btnGoGin->isVisible())) return;
  // The rules latch the hand's one declaration: a second one, or one out of turn, is refused.
  if (!tellModel(HandMove{declared.move, declared.seat, kNoCard})) return;
  gameStatus = status;
  if (btnKnock) btnKnock->setVisible(false);
  if (btnGoGin) btnGoGin->setVisible(false);
  if (btnDraw) btnDraw->setVisible(false);
  deactivateCards();
  stopTurnIndicator();
  showMsgAnimation(status, nullptr);
  runAfter(kDeclarationDelay, [this, status] { declare(status); });
}

// The second half of a declaration, after the message. A big gin keeps all its cards and is scored
// at once; a knock or gin first sends a card to the pile and is scored when that card has landed.
void GamePlayScene::declare(int status) {
  const Declared declared = declaredBy(status);
  // The casts are needed because the two branches of the conditional are pointers to different
  // classes, which have no common type without them.
  BasePlayerNode* hand = declared.seat == kPlayerSeat ? static_cast<BasePlayerNode*>(playerNode)
                                                      : static_cast<BasePlayerNode*>(opponentNode);
  if (!hand) return;
  hand->setDeclaredKind(declared.kind);
  hand->setIsDeclarer(true);
  if (declared.move == MoveKind::kBigGin) {
    doWinOrLose(false);
    // Only the player's own big gin is sent. The opponent's came in as a command itself, and at a
    // table with its own robot there is no person to tell.
    if (declared.seat == kPlayerSeat && isOnlineAgainstPerson()) sendCommand(PlayingGameCommand::kBigGin);
    return;
  }
  // The card the rules threw: the declarer's highest deadwood card.
  const CardNumber thrown = handModel.getResult().thrown;
  CardComponent* card = hand->getCardComponent(thrown);
  // The result lies in the rules and does not depend on the view, so a card missing there costs
  // the animation only; returning without scoring would leave the hand without an end.
  if (!card) {
    eng::log("GamePlayScene: the declared throw %s is not in the hand; scoring without it",
             cardText(thrown).c_str());
    doWinOrLose(false);
    return;
  }
  // Held across the next two calls: the card leaves the hand and is still needed for its flight to
  // the pile.
  eng::Ptr<CardComponent> held(card);
  hand->discard(card, nullptr);
  doAnimForKnockOrGin(card);
}

void GamePlayScene::doAnimForKnockOrGin(CardComponent* card) {
  eng::Ptr<GamePlayScene> self(this);
  // Scoring waits in the callback, so the reveal does not start while the thrown card is still on
  // its way.
  discardedNode->addCard(card, eng::CallbackAction::create([self] { self->doWinOrLose(false); }));
}

void GamePlayScene::doWinOrLose(bool) {
  // The rules end a declared hand exactly once, so it scores and reveals once.
  if (!handModel.layOff() || !handModel.finishHand()) return;
  const HandResult& result = handModel.getResult();
  // Taken before scoreHand adds the points, so that the reveal can start from the old totals. At
  // 40 : 30 with a hand worth 25 for the player, it is given 40 : 30 while playerScore is already
  // 65.
  const int scoresBefore[kSeatCount] = {playerScore, opponentScore};
  const bool playerWon = result.winner == kPlayerSeat;
  const int handKind = handKindOf(result);
  // The scored hand and its save go to the store together: a restart during the reveal resumes
  // with the next hand, never with this one scored again.
  commitTogether([&] {
    // The order matters: scoreHand changes the scores, writeSave stores the new ones or clears the
    // flag of a decided match, and recordPendingMatchWin asks whoWinGame, which needs the new
    // scores as well.
    scoreHand();
    writeSave();
    recordPendingMatchWin();
  });
  const int matchResult = whoWinGame(-1, -1);
  eng::log("Hand %d: %s by seat %d, won by seat %d worth %d; match %d : %d, result %d",
           handsScored, declarationText(result.declaration), result.declarer, result.winner,
           result.total, playerScore, opponentScore, matchResult);

  ShowHandLayer* reveal = ShowHandLayer::newInstance();
  if (reveal) {
    showHandLayer = reveal;
    addChild(reveal, kRevealDepth);
    reveal->gamePlayScene = this;
    reveal->setScores(scoresBefore[kPlayerSeat], scoresBefore[kOpponentSeat]);
  }
  playerNode->setBaseZOrderForAllCardComps(kRevealDepth);
  opponentNode->setBaseZOrderForAllCardComps(kRevealDepth);
  playerNode->makeVecFinalMeldsWithLayOffCards();
  opponentNode->makeVecFinalMeldsWithLayOffCards();
  const int viewDeadwood[kSeatCount] = {
      playerNode->getNewestDeadwood() - playerNode->getLayoffPoints(),
      opponentNode->getNewestDeadwood() - opponentNode->getLayoffPoints()};
  // The views work out the deadwood on their own, less the points laid off. A difference is logged
  // and changes nothing, because the points were already booked from the rules' result.
  if (viewDeadwood[0] != result.deadwood[0] || viewDeadwood[1] != result.deadwood[1]) {
    eng::log("GamePlayScene: the hand views count %d : %d deadwood, the rules %d : %d; the "
             "rules score the hand",
             viewDeadwood[0], viewDeadwood[1], result.deadwood[0], result.deadwood[1]);
  }
  if (reveal) {
    // Filled in before clearTableForReveal, because the chain it starts ends in doDeliverPoint on
    // this layer.
    reveal->matchResult = matchResult;
    reveal->deadwoodDifference = result.deadwoodDifference;
    reveal->playerDeadwood = result.deadwood[kPlayerSeat];
    reveal->opponentDeadwood = result.deadwood[kOpponentSeat];
    reveal->playerWonHand = playerWon;
    reveal->bonusPoints = result.bonus;
    reveal->handKind = handKind;
  }
  if (gameDetail && gameDetail->isOnline) {
    // Either the end of the match is sent or the statistics are submitted, not both for the same
    // hand.
    if (matchResult >= 1) {
      sendCommand(PlayingGameCommand::kGameOver);
    } else {
      BaseGameServer::getInstance()->submitUserStatistic();
    }
  }
  clearTableForReveal();
}

// Books a finished hand: the points go to the winner alone, who also becomes the dealer. The round
// statistics and the scores must be updated before recordHandStatistics, because it asks
// whoWinGame whether this hand decided the match.
void GamePlayScene::scoreHand() {
  const HandResult& result = handModel.getResult();
  const bool playerWon = result.winner == kPlayerSeat;
  AppGlobal::getInstance()->updateRoundStatistics(playerWon ? 1 : 0, result.total);
  (playerWon ? playerScore : opponentScore) += result.total;
  if (gameDetail) {
    if (playerWon) {
      gameDetail->setPlayerDealer();
    } else {
      gameDetail->setOpponentDealer();
    }
  }
  ++handsScored;
  recordHandStatistics(result, playerWon, handKindOf(result));
}

// Notes what an offline win is worth as soon as the match is won, so that payPendingMatchWin can
// still pay it if the player leaves before the result. Nothing is noted for a loss, an open match,
// an online one or one already rewarded. A bet of 500 is noted as 1000 coins.
void GamePlayScene::recordPendingMatchWin() {
  if (!gameDetail || gameDetail->isOnline || matchRewardDone || whoWinGame(-1, -1) != 1) return;
  eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
  kv->setInt(kKeyPendingWinCoins, 2 * gameDetail->minimumBet);
  kv->setFloat(kKeyPendingWinExperience,
               kMatchWinExperience * AppGlobal::getInstance()->getXPFactor());
}

// Opens no batch itself; payPendingMatchWin calls it inside one.
void GamePlayScene::clearPendingMatchWin() {
  // The store keeps every key: 0 owes nothing.
  eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
  kv->setInt(kKeyPendingWinCoins, 0);
  kv->setFloat(kKeyPendingWinExperience, 0.0f);
}

// Pays winnings still owed from an earlier match and returns true only if something was paid.
// Values out of range are cleared without payment, so they are not met again at the next call.
bool GamePlayScene::payPendingMatchWin() {
  eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
  const int coins = kv->getInt(kKeyPendingWinCoins);
  const float experience = kv->getFloat(kKeyPendingWinExperience);
  if (coins == 0 && experience == 0.0f) return false;
  // The range is written as a negated test so that a NaN is refused too: it fails every
  // comparison, and a plain test for below 0 or above the maximum would let it pass.
  if (coins < 0 || !(experience >= 0.0f && experience <= kMatchWinExperience)) {
    eng::log("GamePlayScene: the owed winnings (%d coins, %g experience) are not sound; dropped",
             coins, static_cast<double>(experience));
    commitTogether([] { clearPendingMatchWin(); });
    return false;
  }
  // Payment and clearing share one batch, so a stop between them cannot leave winnings that are
  // paid and still owed.
  commitTogether([coins, experience] {
    UserController::addMainUserCoins(coins);
    UserController::addMainUserLevel(experience);
    clearPendingMatchWin();
  });
  eng::log("GamePlayScene: paid the winnings of a match left before its result: %d coins, %g "
           "experience",
           coins, static_cast<double>(experience));
  return true;
}

// Counts the hand, and the match if this hand decided it, for the player's statistics and the
// online desks. It relies on scores that already include the hand. Offline there is no table
// record, both desks stay null, and only the player's own numbers change.
void GamePlayScene::recordHandStatistics(const HandResult& result, bool playerWon, int handKind) {
  AppGlobal* global = AppGlobal::getInstance();
  // A copy: the changes below take effect only through setCurrentLeveStats at the end.
  GameStatistics stats = global->getCurrentLeveStats();
  const bool online = gameDetail && gameDetail->isOnline;
  TableInfo* table = online ? BaseGameServer::getInstance()->tableInfo.get() : nullptr;
  Desk* mainDesk = table ? table->mainDesk.get() : nullptr;
  Desk* opponentDesk = table ? table->opponentDesk.get() : nullptr;
  const bool playerDeclared = result.declarer == kPlayerSeat;
  // A big gin or gin is credited to the seat that declared it, an undercut to the winner, because
  // there the declarer is the one who loses.
  if (handKind == STATUS_BIG_GIN) {
    if (playerDeclared) {
      ++stats.bigGins;
      addLevel(mainDesk, kBigGinXp);
    } else if (opponentDesk) {
      ++opponentDesk->gameBigGins;
      addLevel(opponentDesk, kBigGinXp);
    }
  } else if (handKind == STATUS_UNDERCUT) {
    if (playerWon) {
      ++stats.undercuts;
      addLevel(mainDesk, kUndercutXp);
    } else if (opponentDesk) {
      ++opponentDesk->gameUndercut;
      addLevel(opponentDesk, kUndercutXp);
    }
  } else if (handKind == STATUS_GIN) {
    if (playerDeclared) {
      ++stats.gins;
      addLevel(mainDesk, kGinXp);
    } else if (opponentDesk) {
      ++opponentDesk->gameGins;
      addLevel(opponentDesk, kGinXp);
    }
  }
  // Added on top of the bonus above: a won gin at a factor of 1 brings 0.015 + 0.02 = 0.035.
  addLevel(playerWon ? mainDesk : opponentDesk, kHandWonXp);
  const int matchResult = whoWinGame(-1, -1);
  const int wager = gameDetail ? gameDetail->minimumBet : 0;
  if (matchResult == 2) {
    ++stats.gamesLost;
    GeneralXBridge::logEventWithValue("Total Game Loss", "Total Game Loss", 1.0f);
    if (opponentDesk) {
      ++opponentDesk->gameWon;
      addLevel(opponentDesk, kMatchWonXp);
      opponentDesk->chip += wager;
    }
  } else if (matchResult == 1) {
    GeneralXBridge::vibrate();
    ++stats.gamesWon;
    const int handsWon = global->getRoundStatistics().counts[kSidePlayer];
    // The player's points, 25 for each hand won, and 100 for the match, or 200 if the opponent has
    // no points. With 105 points, 4 hands won and the opponent at 0 this is 105 + 100 + 200 = 405.
    const int total = playerScore + 25 * handsWon + (opponentScore < 1 ? 200 : 100);
    stats.highScore = std::max(stats.highScore, total);
    GeneralXBridge::logEventWithValue("Total Game Win", "Total Game Win", 1.0f);
    if (opponentDesk) {
      ++opponentDesk->gameLost;
      opponentDesk->chip -= wager;
    }
    if (mainDesk) {
      addLevel(mainDesk, kMatchWonXp);
      mainDesk->chip += 2 * wager;
    }
    stats.highScore = std::max(stats.highScore, 2 * wager);
  }
  ++stats.handsPlayed;
  if (playerWon) ++stats.handsWon;
  global->setCurrentLeveStats(stats);
}

// Moves the bottom bar and both hands out of the way, and then starts the reveal. The opponent's
// cards move in no time and without a callback, so the chain hangs on the player's cards alone.
void GamePlayScene::clearTableForReveal() {
  if (BottomBarImageView) {
    const float height = getSizeInRealWorld(BottomBarImageView).height;
    BottomBarImageView->runAction(eng::EaseIn::create(
        eng::MoveTo::create(kClearTableSeconds,
                            eng::Vec2(BottomBarImageView->getPositionX(), -height)),
        kEaseRate));
  }
  if (PanelPhoneCards) {
    const float bottom = getBoundingBoxInRealWorld(PanelPhoneCards).getMinY();
    // The way up is the distance from the panel's lower edge to the top of the view, plus a fifth.
    // In a view 1000 high with the edge at 800 and a layoutScale of 1, that is 240.
    opponentNode->moveByForAllCardComps(
        0, eng::Vec2(0, 1.2f * (getVisibleSize().height - bottom) * layoutScale), nullptr);
  }
  // Without the panel the distance is 0, but the move below still runs, since its callback is what
  // starts runRevealChain. At a layoutScale of 1, a panel 200 high sends the cards 230 down in
  // landscape and 100 otherwise.
  const float height = PanelPlayerCards ? PanelPlayerCards->getContentSize().height : 0;
  const float factor = isLandscape() ? 1.15f : 0.5f;
  eng::Ptr<GamePlayScene> self(this);
  playerNode->moveByForAllCardComps(kClearTableSeconds,
                                    eng::Vec2(0, -height * layoutScale * factor),
                                    eng::CallbackAction::create([self] { self->runRevealChain(); }));
}

// Opens the hands one after the other: the declarer's melds and deadwood, the defender's, the
// lay-off, and last the points. Each step is the callback of the one before it, so a reveal that
// is closed or replaced in between simply ends the chain.
void GamePlayScene::runRevealChain() {
  eng::Ptr<ShowHandLayer> reveal(showHandLayer);
  if (!reveal) return;
  eng::Ptr<GamePlayScene> self(this);
  // Every step first checks that its reveal is still the table's current one.
  auto current = [self, reveal] { return self->showHandLayer == reveal.get(); };
  BasePlayerNode* declarer = playerNode->getIsDeclarer()
                                 ? static_cast<BasePlayerNode*>(playerNode)
                                 : static_cast<BasePlayerNode*>(opponentNode);
  BasePlayerNode* defender = declarer->getOppositeHand();
  // The panels go by the side of the table and not by the role: the player's hand gets the
  // player's panels whether it declared or defended. The plain this is enough here, because the
  // lambda is called only within this function.
  auto panelsOf = [reveal, this](BasePlayerNode* hand) {
    const bool mine = hand == playerNode;
    return std::make_pair(reveal->getDeadwoodPanel(mine), reveal->getMeldPanel(mine));
  };
  opponentNode->makeAllCardsFaceUp();
  const auto declarerPanels = panelsOf(declarer);
  const auto defenderPanels = panelsOf(defender);
  // Held for the nested callbacks, which run after this function has returned and its plain
  // pointers are gone.
  eng::Ptr<BasePlayerNode> first(declarer);
  eng::Ptr<BasePlayerNode> second(defender);
  first->showMeldsAndDeadwoods(
      declarerPanels.first, declarerPanels.second, true,
      eng::CallbackAction::create([current, first, second, defenderPanels, reveal] {
        if (!current()) return;
        second->showMeldsAndDeadwoods(
            defenderPanels.first, defenderPanels.second, true,
            eng::CallbackAction::create([current, first, reveal] {
              if (!current()) return;
              first->doLayoff(0, reveal->getLayoffPanel(), true,
                              eng::CallbackAction::create([current, reveal] {
                                if (current()) reveal->doDeliverPoint(nullptr);
                              }));
            }));
      }));
}

// Returns 0 for an open match, 1 if the player has won and 2 if the opponent has. An argument of
// -1 stands for that seat's current score. The arguments matter only where points decide;
// Hollywood and straight matches are judged from the global records.
int GamePlayScene::whoWinGame(int playerScoreArg, int opponentScoreArg) {
  const int mine = playerScoreArg == -1 ? playerScore : playerScoreArg;
  const int theirs = opponentScoreArg == -1 ? opponentScore : opponentScoreArg;
  const GMode variant = gameDetail ? gameDetail->gameMode : GModeClassic;
  AppGlobal* global = AppGlobal::getInstance();
  if (variant == GModeHollywood) {
    const HollywoodRoundStatistics games = global->getHollywoodRoundStatistics();
    // The match stays open until every game has a winner. If the count were 3, games of 1 : 1
    // would give 0 and 2 : 1 would give 1.
    if (games.playerGamesWon + games.opponentGamesWon != MatchModel::kHollywoodGameCount) return 0;
    return games.playerGamesWon > games.opponentGamesWon ? 1 : 2;
  }
  if (variant == GModeStraight) {
    const RoundStatistics hands = global->getRoundStatistics();
    // Here the number of hands won decides, so the points of the match play no part.
    if (hands.counts[kSideOpponent] >= MatchModel::kStraightHandsToWin) return 2;
    if (hands.counts[kSidePlayer] >= MatchModel::kStraightHandsToWin) return 1;
    return 0;
  }
  const int target = gameDetail ? gameDetail->getWinGamePoint() : GameDetail::kDefaultWinPoint;
  // A hand gives points to one seat only, so both cannot reach the target with the same hand. With
  // a target of 100, a score of 98 : 102 gives 2.
  if (theirs >= target) return 2;
  if (mine >= target) return 1;
  return 0;
}
