// Matchmaking and table requests, the extension responses, and the robot, timing and debug
// queries.
#include <boost/make_shared.hpp>
#include <ctime>
#include <limits>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSValidationError.h"
#include "gameserver/wire/Variable.h"
#include "online/BaseGameServer.h"
#include "online/ServerValue.h"
#include "protocol/ServerCommand.h"
#include "rules/GameDetail.h"
#include "rules/RulesSettings.h"
#include "ui/GeneralMessageBox.h"

namespace {

using ValidationError = boost::shared_ptr<gs::SFSValidationError>;

BaseGameServer* instance() { return BaseGameServer::getInstance(); }

// The table commands a server may send; only these become custom events.
const char* const kReceivedCommands[] = {
    PlayingGameCommand::kFinishDeal,         PlayingGameCommand::kPass,
    PlayingGameCommand::kPickDeck,           PlayingGameCommand::kPickDiscard,
    PlayingGameCommand::kDiscard,            PlayingGameCommand::kKnock,
    PlayingGameCommand::kGin,                PlayingGameCommand::kBigGin,
    PlayingGameCommand::kDraw,               PlayingGameCommand::kAskForPassTimeout,
    PlayingGameCommand::kTurnTimeout};

// The comparison is exact, over the whole name. onPlayingGameCommand drops a name that is not in
// the list before it reaches the history, so a new table command has to be added there first.
bool isReceivedCommand(const std::string& name) {
  for (const char* known : kReceivedCommands) {
    if (name == known) return true;
  }
  return false;
}

// The one-character text a stored discard holds: the low 8 bits of the card.
std::string discardMark(CardNumber card) {
  // Built with a length of one, so card 0 still gives a string of size 1 holding a zero byte; read
  // through c_str() it would look empty. Card 300 gives 300 & 0xFF = 44, the character with code
  // 44.
  return std::string(1, static_cast<char>(static_cast<unsigned char>(card & 0xFF)));
}

}  // namespace

// ---- table requests -----------------------------------------------------------------------------

bool BaseGameServer::quickJoinTable(GameDetailOnline detail) {
  // Stored before the connection check because it is needed after this call: the matchmaking popup
  // reads its gameMode when the first hand starts.
  quickJoinDetail = detail;
  // Without a connection the join is marked as pending, connecting begins and false is returned.
  // The popup counts that false as an unsent attempt and calls again after its own delay.
  if (!isConnectionAlive()) {
    pendingQuickJoin = true;
    connectToServer();
    return false;
  }
  // The old match ends before the new request goes out. With onlineMatchRunning still set,
  // onPreStart would ignore the answer to this very request.
  endOnlineMatch();
  try {
    boost::shared_ptr<gs::SFSObject> params = createUserInfoSFSObject(nullptr);
    params->PutInt("gameBet", quickJoinDetail.gameBet);
    params->PutInt("gameMode", quickJoinDetail.gameMode);
    params->PutInt("gamePoints", quickJoinDetail.gamePoints);
    params->PutBool("isGameCustom", quickJoinDetail.isGameCustom);
    params->PutUtfString("displayname", UserController::getMainUserDisplayName());
    params->PutText("avartar", UserController::getMainUserAvatar());
    params->PutText("country", kCountry);
    params->PutInt("testGameMode", quickJoinDetail.testGameMode);
    sendExtension(ServerCommand::kQuickJoinReq, params);
  } catch (const ValidationError& error) {
    // The validation error is caught as a shared_ptr, which is no std::exception, so the handler
    // below would not catch it and both are needed.
    eng::log("KorvaneLog: quick join not sent: %s", error->what());
    return false;
  } catch (const std::exception& error) {
    eng::log("KorvaneLog: quick join not sent: %s", error.what());
    return false;
  }
  return true;
}

void BaseGameServer::confirmReadyRequest() {
  try {
    sendExtension(ServerCommand::kConfirmReadyReq, gs::SFSObject::NewInstance());
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: confirm ready not sent: %s", error->what());
  }
}

bool BaseGameServer::isCurrentMatchOnline() const {
  const std::shared_ptr<GameDetail> match = currentGameDetail.lock();
  return match && match->isOnline;
}

void BaseGameServer::playAgainGame() {
  // A rematch is a new match: its "pre_start_res" is welcome.
  endOnlineMatch();
  sendExtension(ServerCommand::kPlayGameAgainReq, gs::SFSObject::NewInstance());
}

// Asks for the next hand. If onStartGame has already kept one, that hand is dealt; otherwise
// newRoundRequested makes the coming start go straight to startHand. Without a table, either seat
// or a live match, nothing happens.
void BaseGameServer::playNewRound() {
  const boost::shared_ptr<TableInfo> table = tableInfo;
  const std::shared_ptr<GameDetail> match = currentGameDetail.lock();
  if (!table || !table->mainDesk || !table->opponentDesk || !match) return;
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("uIDWinRound",
                 match->getPlayerDealer() ? table->mainDesk->uID : table->opponentDesk->uID);
  if (heldNextHand) {
    // The server has already started that hand: a request now would count for the hand after
    // it. The kept hand is dealt in the next frame, once the caller has finished.
    eng::log("KorvaneLog: the next hand is already here: dealt without a request");
    // Clearing the key first leaves one delivery at most, even if the table asks twice before the
    // next frame.
    unscheduleKey(kHeldNextHandKey);
    scheduleOnce(kHeldNextHandKey, 0, [this] { deliverHeldNextHand(); });
    return;
  }
  // Set before sending, so the flag is up whenever the answer arrives. startHand takes it down
  // again, which makes one request good for one hand.
  newRoundRequested = true;
  sendExtension(ServerCommand::kPlayNewRoundReq, params);
}

// Sends one command of this seat to the server. Without a table, or after leaving it, nothing goes
// out and lastCmd keeps its value, which matters because getTurnTimeOut chooses its time by it.
void BaseGameServer::sendPlayingGameCMD(const std::string& cmd) {
  const boost::shared_ptr<TableInfo> table = tableInfo;
  if (!table || table->hasLeftTable) return;
  lastCmd = cmd;
  auto params = gs::SFSObject::NewInstance();
  params->PutText("cmd", cmd);
  params->PutInt("curDiscardCard", table->curDiscardCard);
  if (cmd == PlayingGameCommand::kGameOver) {
    createUserInfoSFSObject(params);
    if (table->mainDesk) {
      params->PutDouble("gameLevel", static_cast<double>(table->mainDesk->level));
      params->PutInt("chip", table->mainDesk->chip);
    }
    params->PutSFSObject("UserInfoNPC", createUserInfoSFSObjectForNPC(nullptr));
    // The match is decided: the player's own computer level is back.
    restoreOwnDifficulty();
  }
  sendExtension(ServerCommand::kPlayingGameCmdReq, params);
}

// Adds the opponent seat's figures to target, or to a new object if target is null. Without a
// table or an opponent seat it adds no fields.
boost::shared_ptr<gs::ISFSObject> BaseGameServer::createUserInfoSFSObjectForNPC(
    boost::shared_ptr<gs::ISFSObject> target) {
  if (!target) target = gs::SFSObject::NewInstance();
  const boost::shared_ptr<Desk> seat = tableInfo ? tableInfo->opponentDesk : nullptr;
  if (!seat) return target;
  target->PutDouble("gameLevel", static_cast<double>(seat->level));
  target->PutInt("chip", seat->chip);
  target->PutBool("isRegistered", AppGlobal::getInstance()->getIsRegisteredUser(true) != 0);
  target->PutInt("gameWon", seat->gameWon);
  target->PutInt("gameLost", seat->gameLost);
  target->PutInt("gameGins", seat->gameGins);
  target->PutInt("gameBigGins", seat->gameBigGins);
  target->PutInt("gameUndercut", seat->gameUndercut);
  target->PutInt("gameHighScore", seat->gameHighScore);
  return target;
}

// ---- extension responses ------------------------------------------------------------------------

void BaseGameServer::OnExtensionResponse(void*, EventPtr event) {
  BaseGameServer* server = instance();
  const std::string cmd = event->GetString("cmd").value_or("");
  boost::shared_ptr<gs::SFSObject> params = event->GetSFSObject("params");
  // Replacing null by an empty object lets the handlers below dereference params without a check
  // of their own.
  if (!params) {
    eng::log("KorvaneLog: extension response \"%s\" without params: read as empty", cmd.c_str());
    params = gs::SFSObject::NewInstance();
  }
  namespace command = ServerCommand;
  if (cmd == command::kPreStartRes) {
    server->onPreStart(params);
  } else if (cmd == command::kSignUpReq) {
    server->onSignUpAnswer(*params);
  } else if (cmd == command::kUserReadyRes) {
    eng::log("USER_READY_RES");
    raiseCustomEvent(command::kUserReadyRes);
  } else if (cmd == command::kStartGameRes) {
    eng::log("START_GAME_RES");
    server->onStartGame(params);
  } else if (cmd == command::kMakeNewSearchRes) {
    eng::log("MAKE_NEW_SEARCH_RES");
    raiseCustomEvent(CustomEventName::kMakeNewSearchRes);
  } else if (cmd == command::kOpponentLeaveTable) {
    eng::log("OPPONENT_LEAVE_TABLE_RES");
    raiseCustomEvent(CustomEventName::kOpponentLeaveTable);
  } else if (cmd == command::kPlayerCounterRes) {
    eng::log("PLAYER_COUNTER_RES");
    server->onPlayerCounter(*params);
  } else if (cmd == command::kPlayingGameCmdRes) {
    server->onPlayingGameCommand(*params);
  }
}

// Takes a new table from the server. The record is built and checked on the side, and tableInfo
// changes only once findFault reports nothing, so a refused table leaves the previous record in
// place.
void BaseGameServer::onPreStart(const boost::shared_ptr<gs::SFSObject>& params) {
  if (onlineMatchRunning) {
    eng::log("KorvaneLog: \"pre_start_res\" while a match runs at the table: ignored");
    return;
  }
  auto table = boost::make_shared<TableInfo>();
  table->mainUserId = myUserId;
  table->updateFromSFSPreStartParam(params);
  const std::string fault = table->findFault(UserController::getMainUserCoins());
  if (!fault.empty()) {
    refuseTable(fault);
    return;
  }
  tableInfo = table;
  // What is left from the previous table goes before the event is raised; a kept hand could
  // otherwise be dealt at the new table.
  newRoundRequested = false;
  heldNextHand.reset();
  unscheduleKey(kHeldNextHandKey);
  raiseCustomEvent(CustomEventName::kPreStartRes);
}

void BaseGameServer::refuseTable(const std::string& reason) {
  eng::log("KorvaneLog: the server's table is refused (%s): leaving the room", reason.c_str());
  leaveRoom();
  GeneralMessageBox::showOKMessageBox("", kBrokenTableMessage, nullptr);
}

// Sorts a start into three cases. A new match, or a next hand this seat asked for, goes to
// startHand at once; a next hand with no match running is ignored; one that comes unasked during a
// match is kept for playNewRound.
void BaseGameServer::onStartGame(const boost::shared_ptr<gs::SFSObject>& params) {
  const boost::shared_ptr<TableInfo> table = tableInfo;
  if (!table) return;
  const boost::shared_ptr<gs::SFSObject> hand = params->GetSFSObject(ServerCommand::kStartGameRes);
  // The table's flag is the starting value and the hand's own flag is read over it, because the
  // table record itself is updated only later, in startHand.
  bool newMatch = table->isDataForNewGame;
  if (hand) ServerValue::readBool(*hand, "isDataForNewGame", newMatch);
  if (!newMatch && !newRoundRequested) {
    if (!onlineMatchRunning) {
      eng::log("KorvaneLog: a next hand with no match running: ignored");
      return;
    }
    // The server went on without this seat's request: the table may still be scoring the last
    // hand, and that hand's last commands may still wait their turn there. The hand is dealt
    // when the table asks for it.
    if (heldNextHand) {
      eng::log("KorvaneLog: another next hand before the table asked: it replaces the kept one");
    } else {
      eng::log("KorvaneLog: a next hand before the table asked for it: kept until it asks");
    }
    heldNextHand = params;
    // Emptied here and not at the deal: from now on the history collects the commands of the kept
    // hand, and deliverHeldNextHand relies on finding them there.
    commandHistory.clear();
    return;
  }
  startHand(params, true);
}

void BaseGameServer::startHand(const boost::shared_ptr<gs::SFSObject>& params, bool clearHistory) {
  const boost::shared_ptr<TableInfo> table = tableInfo;
  if (!table) return;
  table->updateFromSFSStartGameParam(params);
  takeServerAiLevel(table->aiLevel);
  if (clearHistory) commandHistory.clear();
  newRoundRequested = false;
  if (table->isDataForNewGame) {
    // The flag goes up before the event, so listeners find the match running. From here until
    // endOnlineMatch, onPreStart takes no new table.
    onlineMatchRunning = true;
    raiseCustomEvent(CustomEventName::kStartGameRes);
  } else {
    raiseCustomEvent(CustomEventName::kStartRoundRes);
  }
}

void BaseGameServer::deliverHeldNextHand() {
  const boost::shared_ptr<gs::SFSObject> params = heldNextHand;
  if (!params) return;
  // Cleared before startHand because onPlayingGameCommand raises no events while a hand is kept.
  // The local params keeps the hand's data alive meanwhile.
  heldNextHand.reset();
  // The history holds the commands of this hand that came while it was kept: the table plays
  // them after its deal.
  startHand(params, false);
}

void BaseGameServer::onPlayerCounter(const gs::SFSObject& params) {
  using ServerValue::readCount;
  readCount(params, "CounterClassic", counterClassic);
  readCount(params, "CounterStraight", counterStraight);
  readCount(params, "CounterOklahoma", counterOklahoma);
  readCount(params, "CounterHollywood", counterHollywood);
  raiseCustomEvent(CustomEventName::kPlayerCounterRes);
}

// Passes a server command through several gates: the seat is still at the table, id and name are
// present, the name is known, and it is no repeat. What remains goes into the history and, unless
// a hand is kept, out as a custom event.
void BaseGameServer::onPlayingGameCommand(const gs::SFSObject& params) {
  const boost::shared_ptr<TableInfo> table = tableInfo;
  if (!table || table->hasLeftTable) return;
  const boost::optional<int32_t> id = params.GetInt("cmdID");
  const boost::optional<std::string> name = params.GetUtfString("cmd");
  if (!id || !name) {
    eng::log("KorvaneLog: \"playing_game_cmd_res\" without \"cmdID\" or \"cmd\": ignored");
    return;
  }
  lastCmd = *name;
  eng::log("PLAYING_GAME_CMD_RES: %s", name->c_str());
  if (!isReceivedCommand(*name)) {
    eng::log("KorvaneLog: a table command this game does not know: dropped");
    return;
  }
  // Only the newest entry is compared. After id 7, a command with id 6 is dropped, and id 8 is
  // dropped too if its name equals the stored text. A stored discard holds its card character in
  // cmd, so the next name is compared with that.
  if (!commandHistory.empty()) {
    const PlayingGameCMD& last = *commandHistory.back();
    if (*id < last.cmdID || *name == last.cmd) return;  // a repeat
  }
  if (commandHistory.size() >= kCommandHistoryLimit) commandHistory.erase(commandHistory.begin());
  auto entry = boost::make_shared<PlayingGameCMD>(*id, *name);
  // The table's curDiscardCard is updated first and the mark is made from it, so the history tells
  // which card was discarded. The event below still uses the received name.
  if (*name == PlayingGameCommand::kDiscard) {
    ServerValue::readInt(params, "curDiscardCard", table->curDiscardCard);
    entry->cmd = discardMark(table->curDiscardCard);
  }
  commandHistory.push_back(entry);
  // A command of a kept next hand is played by the table after that hand's deal.
  if (heldNextHand) return;
  raiseCustomEvent(name->c_str());
}

// ---- the computer level of an online match ------------------------------------------------------

void BaseGameServer::takeServerAiLevel(int aiLevel) {
  if (aiLevel < RulesSettings::kLevelEasy || aiLevel > RulesSettings::kLevelHard) {
    eng::log("KorvaneLog: server \"aiLevel\" %d is no computer level: the player's is kept",
             aiLevel);
    return;
  }
  AppGlobal* global = AppGlobal::getInstance();
  // Remembered once only; a value below 0 means nothing is remembered. If the player has
  // kLevelEasy and the server sends kLevelHard for two hands, the second call must not store
  // kLevelHard as the player's own level.
  if (ownDifficulty < 0) ownDifficulty = global->getDifficulty(true);
  global->setDifficulty(aiLevel);
}

// May be called repeatedly: the first call puts ownDifficulty back to -1, so endOnlineMatch coming
// after the game-over command does not overwrite a level set in between.
void BaseGameServer::restoreOwnDifficulty() {
  if (ownDifficulty < 0) return;
  AppGlobal::getInstance()->setDifficulty(ownDifficulty);
  ownDifficulty = -1;
}

void BaseGameServer::endOnlineMatch() {
  onlineMatchRunning = false;
  newRoundRequested = false;
  heldNextHand.reset();
  unscheduleKey(kHeldNextHandKey);
  restoreOwnDifficulty();
}

// ---- queries ------------------------------------------------------------------------------------

bool BaseGameServer::isLocalBot() {
  // With useServerBot set the answer is false even for a robot seat, and it is false as well while
  // no table or opponent is known.
  return !useServerBot && tableInfo && tableInfo->opponentDesk && tableInfo->opponentDesk->bNPC;
}

float BaseGameServer::getTimeForBotThinking() {
  // A draw that is not negative gives a whole number from 1 to 5: a draw of 13 gives 13 % 5 + 1 =
  // 4.
  return static_cast<float>(eng::Random::rand() % 5 + 1);
}

// Reading can change the table: against a local robot the first-turn time is used up. With
// firstPlayTurnTime 30 and playTurnTime 15, one call returns 30 and sets the field to 0, and the
// next returns 15. While lastCmd is kFinishDeal, the first-turn time is returned without being
// used up.
float BaseGameServer::getTurnTimeOut() {
  const boost::shared_ptr<TableInfo> table = tableInfo;
  if (!table) return 0.0f;
  if (lastCmd == PlayingGameCommand::kFinishDeal) return static_cast<float>(table->firstPlayTurnTime);
  if (isLocalBot() && table->firstPlayTurnTime >= 1) {
    const int32_t first = table->firstPlayTurnTime;
    table->firstPlayTurnTime = 0;
    return static_cast<float>(first);
  }
  return static_cast<float>(table->playTurnTime);
}

std::string BaseGameServer::milisecondUTCToLocalDateTimeString(int64_t milliseconds,
                                                               const std::string& format) {
  const int64_t seconds = milliseconds / 1000;
  // Matters where time_t is narrower than 64 bits: the cast below could otherwise turn a far date
  // into a different one.
  if (seconds < static_cast<int64_t>(std::numeric_limits<std::time_t>::min()) ||
      seconds > static_cast<int64_t>(std::numeric_limits<std::time_t>::max())) {
    return "";
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&time, &local)) return "";
  char text[64];
  // strftime returns 0 when the result and its end mark do not fit into 64 bytes, and text is then
  // undefined. Building the string from length turns that case into an empty result.
  const size_t length = std::strftime(text, sizeof text, format.c_str(), &local);
  return std::string(text, length);
}

void BaseGameServer::testFSF() {
  gs::Variables vars = {gs::Variable::create("avatarType", "SwedishCook"),
                        gs::Variable::create("country", "Sweden"),
                        gs::Variable::create("x", int32_t{10}),
                        gs::Variable::create("y", int32_t{10})};
  send(boost::make_shared<gs::SetUserVariablesRequest>(vars));
}

void BaseGameServer::joinRestRoom() {
  send(boost::make_shared<gs::JoinRoomRequest>(kRestRoom));
  // Until currentRoom is set again, requests that pass it along, such as sendPlayerTimeout, go out
  // without a room.
  currentRoom.reset();
}

void BaseGameServer::sendPlayerTimeout() {
  send(boost::make_shared<gs::ExtensionRequest>("PlayerTimeout", gs::SFSObject::NewInstance(),
                                                currentRoom));
}

// ---- requests and readers of card-drag games (nothing in this game uses them) -------------------

void BaseGameServer::sendPlayerMoveToken(int source, int destination) {
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("SrcLaneIndex", source);
  params->PutInt("DesLaneIndex", destination);
  send(boost::make_shared<gs::ExtensionRequest>("PlayerMoveToken", params, currentRoom));
}

void BaseGameServer::sendPlayerRollDice(int value1, int value2) {
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("DiceValue1", value1);
  params->PutInt("DiceValue2", value2);
  send(boost::make_shared<gs::ExtensionRequest>("PlayerRollDice", params, currentRoom));
}

void BaseGameServer::sendTouchRequest(const std::string& command, int touchIndex, int cardIndex,
                                      int posX, int posY, int posIndex) {
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("touchIndex", touchIndex);
  params->PutInt("cardIndex", cardIndex);
  params->PutInt("posX", posX);
  params->PutInt("posY", posY);
  params->PutInt("posIndex", posIndex);
  send(boost::make_shared<gs::ExtensionRequest>(command, params, currentRoom));
}

void BaseGameServer::playerTouchCard(int touchIndex, int cardIndex, float x, float y) {
  sendTouchRequest("playerTouchCard", touchIndex, cardIndex, static_cast<int>(x),
                   static_cast<int>(y), -1);
}

void BaseGameServer::playerMoveCard(int touchIndex, int cardIndex, float x, float y) {
  sendTouchRequest("playerMoveCard", touchIndex, cardIndex, static_cast<int>(x),
                   static_cast<int>(y), -1);
}

void BaseGameServer::playerReleaseCard(int touchIndex, int cardIndex, int posIndex, float x,
                                       float y) {
  sendTouchRequest("playerReleaseCard", touchIndex, cardIndex, static_cast<int>(x),
                   static_cast<int>(y), posIndex);
}

void BaseGameServer::anotherTouchCard(int touchIndex, int cardIndex, int x, int y) {
  for (const auto& entry : listeners) {
    entry.second->anotherTouchCard(touchIndex, cardIndex, static_cast<float>(x),
                                   static_cast<float>(y));
  }
}

void BaseGameServer::anotherMoveCard(int touchIndex, int cardIndex, int x, int y) {
  for (const auto& entry : listeners) {
    entry.second->anotherMoveCard(touchIndex, cardIndex, static_cast<float>(x),
                                  static_cast<float>(y));
  }
}

void BaseGameServer::anotherReleaseCard(int touchIndex, int cardIndex, int posIndex, int x, int y) {
  for (const auto& entry : listeners) {
    entry.second->anotherReleaseCard(touchIndex, cardIndex, posIndex, static_cast<float>(x),
                                     static_cast<float>(y));
  }
}

void BaseGameServer::dealTheCards(const boost::shared_ptr<gs::ISFSObject>& params) {
  if (!params) return;
  DealCards deal;
  deal.player1cards = params->GetIntArray("player1cards").value_or(std::vector<int32_t>());
  deal.player2cards = params->GetIntArray("player2cards").value_or(std::vector<int32_t>());
  deal.tablecards = params->GetIntArray("tablecards").value_or(std::vector<int32_t>());
  // deal lives in this call's stack frame, so a listener may use the pointer only during its call
  // and must copy what it keeps.
  for (const auto& entry : listeners) entry.second->dealTheCards(&deal);
}

// A missing suit is reported as 0. The winner goes first here and the loser first in
// playerLoseTheGame; both are plain ints, so a swap would compile unnoticed.
void BaseGameServer::playerWinTheGame(const boost::shared_ptr<gs::ISFSObject>& params) {
  if (!params) return;
  const int winner = params->GetInt("winnerSuit").value_or(0);
  const int loser = params->GetInt("loserSuit").value_or(0);
  for (const auto& entry : listeners) entry.second->playerWinTheGame(winner, loser);
}

void BaseGameServer::playerLoseTheGame(const boost::shared_ptr<gs::ISFSObject>& params) {
  if (!params) return;
  const int loser = params->GetInt("loserSuit").value_or(0);
  const int winner = params->GetInt("winnerSuit").value_or(0);
  for (const auto& entry : listeners) entry.second->playerLoseTheGame(loser, winner);
}

void BaseGameServer::cardUsed(const boost::shared_ptr<gs::ISFSObject>& params) {
  if (!params) return;
  const std::string player = params->GetUtfString("playerName").value_or("");
  const int cardIndex = params->GetInt("cardIndex").value_or(0);
  for (const auto& entry : listeners) entry.second->playerUseCard(player.c_str(), cardIndex);
}
