// The online side of the table: the opponent's relayed commands, the turn time-outs with the
// missed-turn limit, the opponent leaving, the drawn online hand and the next online hand, the
// lost connection and the connection-quality icon.

#include <string>
#include <vector>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/core/ProgressNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "online/TableInfo.h"
#include "protocol/ServerCommand.h"
#include "protocol/TableCommandMoves.h"
#include "rules/CardText.h"
#include "rules/GameDetail.h"
#include "table/CardComponent.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/MenuPopupLayer.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/ShowHandLayer.h"

namespace {

using PlayingGameCommand::kBigGin;
using PlayingGameCommand::kDiscard;
using PlayingGameCommand::kDraw;
using PlayingGameCommand::kFinishDeal;
using PlayingGameCommand::kGin;
using PlayingGameCommand::kKnock;
using PlayingGameCommand::kPass;
using PlayingGameCommand::kPickDeck;
using PlayingGameCommand::kPickDiscard;

// The pause between two looks while a time-out notice or an automatic discard waits.
constexpr float kPollSeconds = 0.02f;
// A notice waits for the local timer at most the turn time and this long.
constexpr float kTimeoutNoticeGrace = 1.0f;
// The lag that empties the connection icon when the configured one is unusable.
constexpr int kDefaultMaxLag = 1000;

// A null node counts as hidden, so processTimeOutForPlayer1 can test btnPass and btnDraw without
// checking them first.
bool shownNow(const eng::Node* node) { return node && node->isVisible(); }
void hide(eng::Node* node) {
  if (node) node->setVisible(false);
}

}  // namespace

// ---- listeners ------------------------------------------------------------------------------------

void GamePlayScene::registerOnlineListeners() {
  for (const char* command :
       {kFinishDeal, kPass, kPickDeck, kPickDiscard, kDiscard, kKnock, kGin, kBigGin, kDraw}) {
    // The handler runs long after this loop has ended, so it captures its own copy of the name
    // instead of a reference to this local string.
    const std::string name = command;
    addCustomEventListener(command, [this, name] { receiveCommand(name); });
  }
  for (const char* notice :
       {PlayingGameCommand::kAskForPassTimeout, PlayingGameCommand::kTurnTimeout}) {
    addCustomEventListener(notice, [this] {
      // The turn time is kept in milliseconds: 20000 gives a turn of 20 s and a longest wait of 21
      // s. turnSerial is read as the notice arrives, so it names the turn running at that moment.
      const float turn = BaseGameServer::getInstance()->getTurnTimeOut() / 1000.0f;
      onTimeoutNotice(turnSerial, turn + kTimeoutNoticeGrace);
    });
  }
  addCustomEventListener(CustomEventName::kOpponentLeaveTable, [this] { opponentLeftTable(); });
  addCustomEventListener(CustomEventName::kStartRoundRes, [this] { startNextOnlineHand(); });
  addCustomEventListener(CustomEventName::kUpdateWifiStatus, [this] { refreshWifiStatus(); });
}

// The match is decided when the opponent has left, whatever the scores are, or when the scores
// decide it; -1, -1 makes whoWinGame use the current ones.
bool GamePlayScene::isOnlineMatchDecided() {
  return opponentLeftPaid || whoWinGame(-1, -1) > 0;
}

// False without a table record. showMissedTurnNotifyAndLeaveTable sets the flag before its delayed
// leave, so commands, time-outs and the next hand are held off during that delay as well.
bool GamePlayScene::isLeavingTable() const {
  TableInfo* table = BaseGameServer::getInstance()->tableInfo.get();
  return table && table->hasLeftTable;
}

// ---- relayed commands -----------------------------------------------------------------------------

void GamePlayScene::receiveCommand(const std::string& name) {
  // Counted before the checks below, so dropped commands count too: onlineDealDone compares this
  // number with the server's history to find the commands that came before the table listened.
  ++commandsHeard;
  if (!gameDetail || !gameDetail->isOnline) {
    eng::log("GamePlayScene: table command \"%s\" on an offline table: dropped", name.c_str());
    return;
  }
  if (isLocalBotTable()) {
    // This table plays the robot itself: a relayed move would be a second one of the robot.
    eng::log("GamePlayScene: table command \"%s\" at a table that plays its own robot: dropped",
             name.c_str());
    return;
  }
  ReceivedCommand command{name, kNoCard};
  if (name == kDiscard) {
    TableInfo* table = BaseGameServer::getInstance()->tableInfo.get();
    if (!table) {
      eng::log("GamePlayScene: \"cmd_discard\" without a table record: dropped");
      return;
    }
    // Read now: the player's own discard overwrites the record's card.
    command.card = table->curDiscardCard;
  }
  // Queued even when it could be played at once, so that it cannot overtake commands still waiting
  // for an animation to end.
  receivedCommands.push_back(command);
  runReceivedCommands();
}

// While this is true the queue stands still, because the cards on the screen have not yet reached
// the place the next move starts from. Whoever ends such a state has to call runReceivedCommands
// again, as opponentMoveLanded does, or the waiting commands stay where they are.
bool GamePlayScene::isBusyForReceivedCommand() const {
  if (isDealing || handModel.getPhase() == HandPhase::kDeal) return true;
  // Raised by playReceivedCommand when a pass, draw or discard of the opponent starts, and lowered
  // by opponentMoveLanded or when the hand is given up.
  if (opponentMoveRunning) return true;
  // The player's own draw or discard is still flying.
  return gameStatus == STATUS_PLAYER_PICK_DECK || gameStatus == STATUS_PLAYER_PICK_DISCARD ||
         gameStatus == STATUS_PLAYER_DISCARDING;
}

// Plays the waiting commands in their order until one of them starts an animation. With a draw and
// a discard queued, the draw raises opponentMoveRunning, the next pass of the loop returns at the
// busy check, and the discard stays in front until opponentMoveLanded comes back here.
void GamePlayScene::runReceivedCommands() {
  while (!receivedCommands.empty()) {
    // Tested on each pass of the loop. A table being left, or a match won by the opponent's
    // departure, has no use for the remaining moves, so they are thrown away rather than kept.
    if (isLeavingTable() || opponentLeftPaid) {
      receivedCommands.clear();
      return;
    }
    if (isBusyForReceivedCommand()) return;
    // Copied and taken off the queue before it is played: should the move land at once,
    // opponentMoveLanded enters this loop again, and a reference to the front element would no
    // longer be valid.
    const ReceivedCommand command = receivedCommands.front();
    receivedCommands.pop_front();
    playReceivedCommand(command);
  }
}

// Writes the log line only; the command has already left the queue. kNoCard marks a command
// without a card, and the card text is then left out.
void GamePlayScene::dropCommand(const ReceivedCommand& command, const std::string& why) {
  eng::log("GamePlayScene: received \"%s\"%s%s dropped (%s)", command.name.c_str(),
           command.card == kNoCard ? "" : " of ",
           command.card == kNoCard ? "" : cardText(command.card).c_str(), why.c_str());
}

// Turns one relayed command into a HandMove and asks the rules before anything happens on the
// table. A pass, draw or discard starts only when the fault text stays empty, so a repeated, late
// or out-of-turn command ends in dropCommand with its reason and leaves the hand as it was.
void GamePlayScene::playReceivedCommand(const ReceivedCommand& command) {
  const std::string& name = command.name;
  const HandPhase phase = handModel.getPhase();
  if (name == kFinishDeal) {
    // The offer may start once per hand. If either seat has already been asked, a repeated command
    // would begin it again from the start.
    if (phase != HandPhase::kUpCardOffer || askedPlayer || askedOpponent) {
      dropCommand(command, "the offer has already started");
      return;
    }
    askForFirstDiscard();
    return;
  }
  // A drawn hand is the server's answer for the seat to act; every other move is the
  // opponent's own.
  const Seat seat = name == kDraw ? handModel.getSeatToAct() : kOpponentSeat;
  // One pile command covers two moves, taking the offered up-card and drawing from the pile in a
  // later turn, so the phase is passed along with the name.
  const boost::optional<HandMove> move = PlayingGameCommand::moveOf(name, seat, command.card, phase);
  if (!move) {
    dropCommand(command, "not a command of the table");
    return;
  }
  // Each move only when the rules let the opponent make it now.
  std::string fault;
  switch (move->kind) {
    case MoveKind::kDrawnHand:
      fault = handModel.findMoveFault(*move);
      // No opponentMoveRunning here, since no card flies: announceDrawnHand closes the controls
      // and asks the server for the next hand.
      if (fault.empty()) {
        tellModel(*move);
        announceDrawnHand();
      }
      break;
    case MoveKind::kPass:
      fault = handModel.findMoveFault(*move);
      // Each further check runs only while the fault is still empty, so the log names the first
      // reason found.
      if (fault.empty() && !askedOpponent) fault = "the up-card was not offered to the opponent";
      if (fault.empty()) {
        // Raised before the call. If the pass finishes inside opponentDidPass, opponentMoveLanded
        // has to find the flag up in order to lower it; raised afterwards, it would stay up and
        // block the queue.
        opponentMoveRunning = true;
        opponentDidPass();
      }
      break;
    case MoveKind::kStockToHand:
      fault = handModel.findMoveFault(*move);
      // The rules have judged their own lists, but the card that flies comes from the view, so
      // deckNode must exist and hold a card as well.
      if (fault.empty() && (!deckNode || deckNode->remainCards() == 0)) fault = "the stock is empty";
      if (fault.empty()) {
        opponentMoveRunning = true;
        deckNode->pickForOpponent();
      }
      break;
    case MoveKind::kTakeUpCard:
    case MoveKind::kPileToHand:
      fault = handModel.findMoveFault(*move);
      if (fault.empty() && move->kind == MoveKind::kTakeUpCard && !askedOpponent) {
        fault = "the up-card was not offered to the opponent";
      }
      if (fault.empty() && (!discardedNode || discardedNode->getVecCards().empty())) {
        fault = "the pile is empty";
      }
      if (fault.empty()) {
        opponentMoveRunning = true;
        discardedNode->pickForOpponent();
      }
      break;
    case MoveKind::kHandToPile:
      fault = handModel.findMoveFault(*move);
      if (fault.empty() && (!opponentNode || !opponentNode->getCardComponent(command.card))) {
        fault = "the opponent's hand view lacks the card";
      }
      if (fault.empty()) {
        opponentMoveRunning = true;
        opponentNode->discard(command.card, nullptr);
      }
      break;
    case MoveKind::kKnock:
    case MoveKind::kGin:
    case MoveKind::kBigGin:
      // A declaration is made in place of the discard, so it fits only while the opponent is the
      // seat to act in the discard phase.
      if (phase != HandPhase::kDiscard || handModel.getSeatToAct() != kOpponentSeat) {
        fault = "not after the opponent's draw";
      } else {
        const int status = move->kind == MoveKind::kKnock ? STATUS_OPPONENT_KNOCK
                           : move->kind == MoveKind::kGin ? STATUS_OPPONENT_GIN
                                                          : STATUS_OPPONENT_BIG_GIN;
        // The rules refuse a declaration the opponent's cards do not allow (logged there).
        doKnockOrGin(status);
        // doKnockOrGin returns nothing, so its outcome is read from the model, where an accepted
        // declaration leaves isDeclared true.
        if (!handModel.isDeclared()) fault = "the rules refuse it";
      }
      break;
  }
  if (!fault.empty()) dropCommand(command, fault);
}

// Ends what playReceivedCommand started. The flag has to fall before the queue runs, or the busy
// check would stop it at once.
void GamePlayScene::opponentMoveLanded() {
  opponentMoveRunning = false;
  runReceivedCommands();
}

// Reports that this table has dealt, then puts the commands that came too early in front of those
// that waited during the deal, and starts the queue.
void GamePlayScene::onlineDealDone() {
  sendCommand(kFinishDeal);
  // The opponent may have finished dealing, and passed or taken the up-card, before this table
  // was there to hear it (a robot answers at once): the client keeps the hand's received
  // commands, and those the table never heard go first, in their order.
  BaseGameServer* server = BaseGameServer::getInstance();
  const auto& history = server->commandHistory;
  // The commands heard are the newest ones, so the unheard ones stand at the front of the history:
  // with 5 kept and 2 heard, entries 0 to 2 are the early ones. The sizes are compared first
  // because the unsigned subtraction would wrap to a huge number if more were heard than kept.
  const size_t unheard = history.size() > commandsHeard ? history.size() - commandsHeard : 0;
  std::vector<ReceivedCommand> early;
  for (size_t i = 0; i < unheard; ++i) {
    if (!history[i]) continue;
    const std::string& cmd = history[i]->cmd;
    // The length tells the two kinds of entry apart: one character is the mark of a discard,
    // anything else is the name of a command.
    if (cmd.size() != 1) {
      early.push_back({cmd, kNoCard});
      continue;
    }
    // A discard is kept as a mark of its card; the table record holds the last one's card.
    TableInfo* table = server->tableInfo.get();
    bool last = true;
    // The record holds a single card, so only the last mark in the history can belong to it. With
    // marks at entries 1 and 4, entry 1 finds the later one and is dropped, while entry 4 may take
    // the record's card.
    for (size_t j = i + 1; j < history.size(); ++j) last &= !(history[j] && history[j]->cmd.size() == 1);
    // A mark is one byte, so the card number is cut to its low eight bits before the two are
    // compared.
    if (table && last && cmd[0] == static_cast<char>(static_cast<unsigned char>(table->curDiscardCard & 0xFF))) {
      early.push_back({kDiscard, table->curDiscardCard});
    } else {
      eng::log("GamePlayScene: an early \"cmd_discard\" whose card is no longer known: dropped");
    }
  }
  commandsHeard += early.size();
  // These were relayed before anything the table heard itself; put behind the queue, an early pass
  // would be played after the move that answered it.
  receivedCommands.insert(receivedCommands.begin(), early.begin(), early.end());
  runReceivedCommands();
}

// ---- time-outs --------------------------------------------------------------------------------------

bool GamePlayScene::shouldDoTimeOutForPlayer1() const {
  // Tells whether the player still owes a move when the time is up. Not on the opponent's turn
  // (side 2), nor once the player has declared or a discard is flying, since the turn is then
  // played. A draw in flight does not excuse the player, because the discard is still to come.
  return turnSide != 2 && gameStatus != STATUS_PLAYER_KNOCK && gameStatus != STATUS_PLAYER_GIN &&
         gameStatus != STATUS_PLAYER_BIG_GIN && gameStatus != STATUS_PLAYER_DISCARDING;
}

// A countdown carries the serial of the turn it was started for, and one left over from an earlier
// turn does nothing. At a table with its own robot the automatic move starts right here; otherwise
// the end is only noted in playerTimedOut, and onTimeoutNotice acts on it.
void GamePlayScene::turnCountdownEnded(int serial) {
  if (serial != turnSerial) return;
  if (isLocalBotTable()) {
    processTimeOutForPlayer1();
  } else {
    playerTimedOut = shouldDoTimeOutForPlayer1();
  }
}

// Brings the server's notice and the local countdown together. It looks again every kPollSeconds
// until playerTimedOut is set, and each look repeats the checks, so a turn that ends meanwhile
// also ends the wait. If the local timer runs out 0.1 s after the notice, about five looks pass
// before the automatic move.
void GamePlayScene::onTimeoutNotice(int serial, float waitLeft) {
  if (isLeavingTable()) return;
  if (serial != turnSerial) {
    eng::log("GamePlayScene: a time-out notice of a turn that has passed: dropped");
    return;
  }
  // Two notices may be waiting for the same turn side by side. The first to act sets
  // timeoutHandledSerial, and the other stops here.
  if (timeoutHandledSerial == serial) {
    eng::log("GamePlayScene: a second time-out notice for the same turn: dropped");
    return;
  }
  // Without a local countdown there is nothing to wait for.
  if (playerTimedOut || !turnTimed) {
    processTimeOutForPlayer1();
    return;
  }
  // waitLeft falls by the nominal step and not by measured time, so slow frames stretch the wait
  // rather than cut it short.
  if (waitLeft <= 0) {
    eng::log("GamePlayScene: the time-out notice came long before the turn ran out: dropped");
    return;
  }
  // The server's notice waits until the table's own timer has run out.
  runAfter(kPollSeconds, [this, serial, waitLeft] { onTimeoutNotice(serial, waitLeft - kPollSeconds); });
}

// Plays the turn for a player whose time has run out. A visible pass or draw button is answered
// first, as it stands for an open offer; after that gameStatus tells how far the turn has come:
// nothing drawn, a card in flight, or a card to throw.
void GamePlayScene::processTimeOutForPlayer1() {
  if (!shouldDoTimeOutForPlayer1() || isLeavingTable()) return;
  if (timeoutHandledSerial == turnSerial) return;
  // Latched before the missed turn is counted, so one turn adds at most one to missedTurnCount.
  timeoutHandledSerial = turnSerial;
  playerTimedOut = true;
  deactivateCards();
  // True means that the limit is reached and the table is being left, so no move is made any more.
  if (showMissedTurnNotifyAndLeaveTable()) return;
  if (shownNow(btnPass)) {
    playerTimedOut = false;
    onClickPass(btnPass);
  } else if (shownNow(btnDraw)) {
    if (isLocalBotTable()) {
      // The next hand is dealt only if the rules accept the drawn hand; a refusal leaves the table
      // as it is.
      if (tellModel(HandMove::drawnHand(kPlayerSeat))) restartGame(true);
    } else {
      processDraw();
    }
  } else if (gameStatus == STATUS_NONE || gameStatus == STATUS_OPPONENT_TURN) {
    // Nothing is drawn yet, so a stock card comes first and the discard follows in the callback.
    // The callback holds the scene through an eng::Ptr because it runs after this function has
    // returned.
    eng::Ptr<GamePlayScene> self(this);
    deckNodePickedByPlayer(deckNode, eng::CallbackAction::create(
                                         [self] { self->forceDiscardRandomCardForPlayer1(); }));
  } else if (gameStatus == STATUS_PLAYER_PICK_DECK || gameStatus == STATUS_PLAYER_PICK_DISCARD) {
    waitUntilPlayer1FinishPickCardAndDiscardRandomCard();
  } else if (gameStatus == STATUS_PLAYER_MUST_DISCARD) {
    forceDiscardRandomCardForPlayer1();
  }
}

// Lets a draw that is already flying finish: it looks at gameStatus every kPollSeconds and throws
// a card once the player must discard. Any status other than the two draws ends the chain.
void GamePlayScene::waitUntilPlayer1FinishPickCardAndDiscardRandomCard() {
  if (playerNode) playerNode->deActivate();
  runAfter(kPollSeconds, [this] {
    if (gameStatus == STATUS_PLAYER_MUST_DISCARD) {
      forceDiscardRandomCardForPlayer1();
    } else if (gameStatus == STATUS_PLAYER_PICK_DECK || gameStatus == STATUS_PLAYER_PICK_DISCARD) {
      waitUntilPlayer1FinishPickCardAndDiscardRandomCard();
    } else {
      eng::log("GamePlayScene: the draw ended in status %d: no automatic discard", gameStatus);
    }
  });
}

void GamePlayScene::forceDiscardRandomCardForPlayer1() {
  if (!playerNode) return;
  playerNode->deActivate();
  hideMoveButtons();
  std::vector<CardComponent*> playable;
  for (int number : playerNode->getVecCards()) {
    CardComponent* card = playerNode->getCardComponent(number);
    // The card has to be enabled in the view and also be a discard the rules accept now. Filtering
    // before the choice means that a single random pick is enough.
    if (card && card->isEnableCard() &&
        handModel.findMoveFault(HandMove::handToPile(kPlayerSeat, number)).empty()) {
      playable.push_back(card);
    }
  }
  if (playable.empty()) {
    eng::log("GamePlayScene: no card may be thrown for the player: no automatic discard");
    return;
  }
  // The list is not empty here, so the range is sound: 10 playable cards give an index from 0 to
  // 9, while an empty list would give an upper bound of -1.
  eng::Ptr<CardComponent> card(
      playable[eng::Random::randomInt(0, static_cast<int>(playable.size()) - 1)]);
  // The model is told before the view moves: if it refuses, no card has left the hand and
  // gameStatus is unchanged.
  if (!tellModel(HandMove::handToPile(kPlayerSeat, card->getCardNumber()))) return;
  // While the card flies, this status holds back received commands and makes
  // shouldDoTimeOutForPlayer1 answer false.
  gameStatus = STATUS_PLAYER_DISCARDING;
  eng::Ptr<GamePlayScene> self(this);
  playerNode->discard(card, eng::CallbackAction::create([self, card] {
                        self->playerNodeDidFinishDiscard(self->playerNode, card);
                      }));
}

// Counts a missed turn and returns true only when the limit is reached and the leave has begun.
// With a limit of 3, the first two misses warn and return false; the third sets hasLeftTable,
// empties the queue and returns true. Without a table record there is no limit to compare with, so
// nothing is counted.
bool GamePlayScene::showMissedTurnNotifyAndLeaveTable() {
  TableInfo* table = BaseGameServer::getInstance()->tableInfo.get();
  if (!table) return false;
  const int n = ++missedTurnCount;
  char text[192];
  if (n < table->maxNumOfMissedTurn) {
    std::snprintf(text, sizeof(text),
                  "You missed %d turn%s! If you don't play %d times continuously, you will be "
                  "kicked out from table.",
                  n, n > 1 ? "s" : "", table->maxNumOfMissedTurn);
    showNotify(text);
    return false;
  }
  table->hasLeftTable = true;
  receivedCommands.clear();
  std::snprintf(text, sizeof(text),
                "You missed %d turns continuously. You will be kicked out from table shortly.", n);
  showNotify(text);
  runAfter(kLeaveAfterMissedTurnsSeconds, [] { MenuPopupLayer::processLeaveTable(); });
  return true;
}

// ---- the opponent leaving, the drawn hand, the next hand ---------------------------------------------

void GamePlayScene::opponentLeftTable() {
  if (!gameDetail || !gameDetail->isOnline) return;
  // A result that stands must not be turned by a departure after it, so the scores and the open
  // reveal's own matchResult are both asked.
  if (opponentLeftPaid || isOnlineMatchDecided() ||
      (showHandLayer && showHandLayer->matchResult > 0)) {
    eng::log("GamePlayScene: the opponent left a decided match: nothing changes");
    return;
  }
  // Set before the clean-up, so a second notice or a start_round_res that arrives from now on
  // finds the match decided.
  opponentLeftPaid = true;
  // Nothing of the hand may go on under the win.
  stopAllActions();
  receivedCommands.clear();
  opponentMoveRunning = false;
  unschedule(drawnHandTimerKey);
  stopTurnIndicator();
  deactivateCards();
  hideMoveButtons();
  hide(PanelDrawInfo);
  // An open reveal is closed before showHandLayer is pointed at the new one below.
  if (showHandLayer) showHandLayer->onClickClose(nullptr);
  showNotify("Congrats! Opponent left the table, so you win the wager.");
  ShowHandLayer* reveal = ShowHandLayer::newInstance();
  if (!reveal) return;
  // showHandLayer names the current reveal; the steps of runRevealChain that belong to an older
  // one compare themselves with it and stop.
  showHandLayer = reveal;
  addChild(reveal, kRevealDepth);
  reveal->gamePlayScene = this;
  reveal->doRoundOrGameOver(true, 0, true);
}

// Closes a drawn hand on the table and asks the server for the next one. The countdown is display
// only: startNextOnlineHand deals when the server's answer arrives, whatever number is shown.
void GamePlayScene::announceDrawnHand() {
  if (gameDetail) gameDetail->switchDealer();
  hideMoveButtons();
  deactivateCards();
  TableInfo* table = BaseGameServer::getInstance()->tableInfo.get();
  if (PanelDrawInfo) {
    if (progressTimer) progressTimer->stopAllActions();
    PanelDrawInfo->setVisible(true);
    auto* countdown = getChildByNameRecursively<eng::ui::Text>("TextCountDownNewRound",
                                                               PanelDrawInfo);
    if (countdown && table) {
      if (auto* message = getChildByNameRecursively<eng::ui::Text>("TextMessage", PanelDrawInfo)) {
        message->setString(turnSide == 2 ? "Opponent Want To Draw\nNew Round Will Start In"
                                         : "New Round Will Start In");
      }
      // Milliseconds to whole seconds, the rest cut off: 5500 shows 5, then 4, 3, 2, 1 and 0,
      // where the timer ends itself.
      drawnHandCountdown = table->timeNewRound / 1000;
      countdown->setString(std::to_string(drawnHandCountdown));
      // The member holds one key only. An older timer has to be ended before the key is replaced,
      // or it could no longer be reached.
      unschedule(drawnHandTimerKey);
      drawnHandTimerKey =
          "schedulerUpdate" + std::to_string(static_cast<long>(eng::Clock::wallSeconds()));
      // The timer keeps its own copy of the key, so it still ends itself after drawnHandTimerKey
      // has changed.
      const std::string key = drawnHandTimerKey;
      eng::Ptr<eng::ui::Text> text(countdown);
      schedule(
          [this, text, key](float) {
            --drawnHandCountdown;
            text->setString(std::to_string(drawnHandCountdown));
            if (drawnHandCountdown < 1) unschedule(key);
          },
          1.0f, key);
    }
  }
  // Outside the panel's block, because the next hand is needed even when there is no panel to show
  // the countdown.
  BaseGameServer::getInstance()->playNewRound();
}

// Starts the hand the server has announced, as long as the match is open. Commands, flags and
// timer of the old hand are cleared first; a leftover command would otherwise be played into the
// new hand.
void GamePlayScene::startNextOnlineHand() {
  if (!gameDetail || !gameDetail->isOnline || isLeavingTable() || isOnlineMatchDecided()) {
    eng::log("GamePlayScene: \"start_round_res\" on a table without an undecided online "
             "match: ignored");
    return;
  }
  if (isLocalBotTable()) {
    // Against its own robot the table deals the next hand itself when the reveal's countdown ends.
    eng::log("GamePlayScene: \"start_round_res\" at a table that plays its own robot: ignored");
    return;
  }
  unschedule(drawnHandTimerKey);
  receivedCommands.clear();
  // The count belongs to one hand: onlineDealDone sets it against the commands kept for the new
  // one.
  commandsHeard = 0;
  opponentMoveRunning = false;
  if (showHandLayer) {
    doContinueGame();
    // The layer may already be gone after doContinueGame, so the pointer is tested again.
    if (showHandLayer) showHandLayer->onClickClose(nullptr);
  } else {
    hide(PanelDrawInfo);
    restartGame(true);
  }
}

// ---- connection ---------------------------------------------------------------------------------------

void GamePlayScene::refreshWifiStatus() {
  if (!WifiSignalImageView) return;
  int maxLag = GeneralFunction::sharedGeneralFunction()->numMaxLagValue;
  // Zero would divide by zero below, and a negative maximum would turn the scale round, so that a
  // longer lag looked better.
  if (maxLag <= 0) {
    eng::log("GamePlayScene: a maximum lag of %d is unusable: %d taken", maxLag, kDefaultMaxLag);
    maxLag = kDefaultMaxLag;
  }
  const int lag = BaseGameServer::getInstance()->lagValue;
  // The share of the allowed lag that is still free. With a maximum of 1000, a lag of 950 gives
  // 0.05 and level 1, 700 gives level 2, 400 level 3 and 100 level 4. A lag above the maximum
  // makes the share negative, which is level 1 too.
  const float q = static_cast<float>(maxLag - lag) / static_cast<float>(maxLag);
  const int level = q < 0.1f ? 1 : q < 0.4f ? 2 : q < 0.75f ? 3 : 4;
  // The tag remembers the level shown, so an unchanged level neither reloads the picture nor
  // starts the fade again.
  if (WifiSignalImageView->getTag() == level) return;
  WifiSignalImageView->setTag(level);
  const std::string picture = "UI/CommonUI/wifi" + std::to_string(level) + ".png";
  WifiSignalImageView->loadTexture(picture);
  // The fade of an earlier good level may be running or finished; without these two calls a poor
  // level could stay invisible.
  WifiSignalImageView->stopAllActions();
  WifiSignalImageView->setOpacity(255);
  // A good connection fades from view after a moment, while levels 1 and 2 stay on the screen.
  if (level >= 3) {
    WifiSignalImageView->runAction(
        eng::Sequence::create(eng::Delay::create(level == 3 ? 1.1f : 1.3f),
                              eng::FadeOut::create(0.45f)));
  }
}
