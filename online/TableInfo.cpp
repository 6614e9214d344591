/*
 * Builds the online table in two stages from nested server objects. The pre-start read takes
 * times, target and wager and makes a Desk for each usable seat; the start-game read then sets the
 * hand's values and gives those same desks their cards, so it has to come second. readSeat tells
 * the own seat from the others by mainUserId and counts both kinds, and findFault judges the
 * counts, wager and target afterwards. A missing key leaves its field as it was, except for the
 * turn times, which get defaults.
 */
#include "online/TableInfo.h"

#include <boost/make_shared.hpp>

#include "app/UserController.h"
#include "engine/base/Log.h"
#include "gameserver/wire/SFSArray.h"
#include "online/ServerValue.h"

namespace {

constexpr const char* kPreStartKey = "pre_start_res";
constexpr const char* kStartGameKey = "start_game_res";
constexpr const char* kListDeskKey = "list_desk";

}  // namespace

TableInfo::~TableInfo() { eng::log("TableInfo: destroyed %d", mainUserId); }

// Seats are appended and counted without a reset, so each object takes one such message: reading
// the same seats again would count 2 own seats, which findFault rejects.
void TableInfo::updateFromSFSPreStartParam(const boost::shared_ptr<gs::SFSObject>& params) {
  const boost::shared_ptr<gs::SFSObject> table = params ? params->GetSFSObject(kPreStartKey) : nullptr;
  if (!table) {
    eng::log("TableInfo::updateFromSFSPreStartParam error");
    return;
  }
  using namespace ServerValue;
  readBool(*table, "is_prestart", isPrestart);
  readCount(*table, "prestartCountDownTime", prestartCountDownTime);
  readCount(*table, "timeNewRound", timeNewRound);
  readCount(*table, "timeNewGame", timeNewGame);
  readInt(*table, "gamePoints", gamePoints);
  readInt(*table, "gameBet", gameBet);

  const boost::shared_ptr<gs::SFSArray> seats = table->GetSFSArray(kListDeskKey);
  if (!seats) {
    eng::log("KorvaneLog: \"pre_start_res\" without \"list_desk\": no seats");
    return;
  }
  // Set before the loop, so that an empty list is reported by findFault as "0 own seats" and a
  // missing one as "no seats".
  seatsRead = true;
  for (size_t i = 0; i < seats->Size(); ++i) {
    const boost::shared_ptr<gs::SFSObject> seat = seats->GetSFSObject(i);
    if (!seat) {
      eng::log("KorvaneLog: seat %zu of \"list_desk\" is no object: left out", i);
      continue;
    }
    readSeat(*seat);
  }
}

void TableInfo::readSeat(const gs::SFSObject& seat) {
  using namespace ServerValue;
  auto desk = boost::make_shared<Desk>();
  readInt(seat, "dID", desk->dID);
  // The id is required because it sorts the seat here and names its cards later. The desk is not
  // in desks yet, so returning drops it.
  if (!readInt(seat, "uID", desk->uID)) {
    eng::log("KorvaneLog: a seat of \"list_desk\" without \"uID\": left out");
    return;
  }
  readCoins(seat, "chip", desk->chip);
  readUtfString(seat, "username", desk->username);
  readUtfString(seat, "displayname", desk->displayname);
  readUtfString(seat, "avartar", desk->avatar);
  readBool(seat, "bNPC", desk->bNPC);
  // desks shares the object, so the fields filled in below show up there too.
  desks.push_back(desk);

  if (desk->uID == mainUserId) {
    // The own seat shows the local profile, whatever the server holds.
    desk->level = UserController::getMainUserLevel();
    // Replaces the "chip" value read from the seat above.
    desk->chip = UserController::getMainUserCoins();
    mainDesk = desk;
    ++ownSeats;
    return;
  }
  readUtfString(seat, "location", desk->location);
  readUtfString(seat, "country", desk->country);
  readUtfString(seat, "appGroup", desk->appGroup);
  readCount(seat, "gameWon", desk->gameWon);
  readCount(seat, "gameLost", desk->gameLost);
  readCount(seat, "gameGins", desk->gameGins);
  readCount(seat, "gameBigGins", desk->gameBigGins);
  readCount(seat, "gameUndercut", desk->gameUndercut);
  readCount(seat, "gameHighScore", desk->gameHighScore);
  readLevel(seat, "gameLevel", desk->level);
  readLong(seat, "dateregister", desk->dateregister);
  readLong(seat, "lastjoineddate", desk->lastjoineddate);
  // With two foreign seats the later one ends up here, and the count of 2 makes findFault refuse
  // the table.
  opponentDesk = desk;
  ++opponentSeats;
}

void TableInfo::updateFromSFSStartGameParam(const boost::shared_ptr<gs::SFSObject>& params) {
  const boost::shared_ptr<gs::SFSObject> hand = params ? params->GetSFSObject(kStartGameKey) : nullptr;
  if (!hand) {
    eng::log("TableInfo::updateFromSFSStartGameParam error");
    return;
  }
  using namespace ServerValue;
  readTurnTime(*hand, "playTurnTime", kDefaultPlayTurnTime, playTurnTime);
  readTurnTime(*hand, "firstPlayTurnTime", kDefaultFirstPlayTurnTime, firstPlayTurnTime);
  readInt(*hand, "dealerID", dealerID);
  readInt(*hand, "firstDiscardCard", firstDiscardCard);
  readBool(*hand, "isDataForNewGame", isDataForNewGame);
  readInt(*hand, "aiLevel", aiLevel);
  // The limit is checked just when a number was taken: 0 becomes 1, while a missing key keeps the
  // present value, 3 at first.
  if (readInt(*hand, "maxNumOfMissedTurn", maxNumOfMissedTurn) && maxNumOfMissedTurn < 1) {
    eng::log("KorvaneLog: server \"maxNumOfMissedTurn\" below 1: taken as 1");
    maxNumOfMissedTurn = 1;
  }
  readInt(*hand, "testGameMode", testGameMode);
  readCards(*hand, "listDeckCard", listDeckCard);
  // The key is built from the seat's id: uID 42 reads "uCards42". Without seats from the pre-start
  // message no hand is read, and a seat whose key is missing keeps the cards it had.
  for (const boost::shared_ptr<Desk>& desk : desks) {
    readCards(*hand, "uCards" + std::to_string(desk->uID), desk->cards);
  }
}

// Reports the first fault found. A wager of 500 with 300 coins fails and with exactly 500 passes;
// with 0 coins no wager can pass.
std::string TableInfo::findFault(int ownCoins) const {
  if (!seatsRead) return "no seats";
  if (ownSeats != 1) return std::to_string(ownSeats) + " own seats";
  if (opponentSeats != 1) return std::to_string(opponentSeats) + " opponent seats";
  if (gameBet < 1 || gameBet > ownCoins) {
    return "a wager of " + std::to_string(gameBet) + " with " + std::to_string(ownCoins) + " coins";
  }
  if (gamePoints <= 0) return "a target of " + std::to_string(gamePoints);
  return "";
}
