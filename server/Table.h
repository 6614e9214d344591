#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "gameserver/wire/SFSObject.h"
#include "rules/HandModel.h"
#include "rules/MatchModel.h"
#include "server/GameMessages.h"
#include "server/ServerBot.h"
#include "server/ServerSettings.h"

namespace server {

// What matched two players: the variant, wager, points and custom flag they asked for.
struct TableRequest {
  int32_t mode = 3;
  int32_t bet = 500;
  int32_t points = 100;
  bool custom = false;
  int32_t testGameMode = 0;
};

// One seat's player as the other seat and the seat itself are told about it.
struct SeatProfile {
  int32_t userId = 0;  // robots have negative ids
  bool robot = false;
  // The login name, shown only to the seat itself; others see publicName (a registered name
  // holds the Facebook id, from which the password is made).
  std::string loginName;
  std::string publicName;
  std::string displayName;
  std::string avatar;
  std::string country;
  std::string appGroup;
  msg::UserInfo info;
  int64_t registeredAt = 0;
  int64_t lastJoinedAt = 0;
};

// What a table needs of the server around it.
class TableHost {
 public:
  virtual ~TableHost() = default;
  virtual void send(int32_t userId, const boost::shared_ptr<gs::SFSObject>& frame) = 0;
  // The table let go of the user: it sits at no table now. With searchAgain the user goes back
  // to matchmaking with its last request.
  virtual void released(int32_t userId, bool searchAgain) = 0;
};

enum class TablePhase {
  kPreStart,   // pre_start_res sent; waiting for both confirmations
  kHand,       // a hand is being played (tracked, or played by the client against its robot)
  kHandOver,   // waiting for play_new_round_req
  kMatchOver,  // decided; waiting for rematch requests or leaving
  kAbandoned,  // one seat left a started match; the other may stay until it leaves
};

// One room of two seats and its match: the countdown and confirmations, every hand held in the
// rules' hand model (the deal, the stock, the pile, whose move it is), relayed moves checked
// against it and numbered per hand, turn and pass time-outs, the missed-turn limit, the next
// hand, the match's end and the rematch, and the server robot. All times are milliseconds on
// one clock the caller gives. A request that breaks the rules is dropped with a log line.
class Table {
 public:
  Table(int32_t id, const TableRequest& request, const std::array<SeatProfile, 2>& seats,
        bool useServerBot, const ServerSettings& settings, TableHost& host, uint32_t seed);

  // ROOM_JOIN and "pre_start_res" to each person.
  void open(int64_t now);

  void confirmReady(int32_t userId, int64_t now);
  void command(int32_t userId, const std::string& cmd, int32_t card, int64_t now);
  void newRound(int32_t userId, int32_t winnerId, int64_t now);
  void playAgain(int32_t userId, int64_t now);
  // A quick join from a seated user: "pre_start_res" again before the start; true when the
  // table handled it, false when the user should leave the table and search (a finished or
  // abandoned match).
  bool quickJoinAgain(int32_t userId, int64_t now);
  // The user leaves (a request, or its connection closed); the table lets go of it.
  void leave(int32_t userId, bool requested, int64_t now);
  void tick(int64_t now);

  int32_t getId() const { return _id; }
  const std::string& getName() const { return _name; }
  // No person is seated any more: the server drops the table.
  bool isEmpty() const;
  bool hasUser(int32_t userId) const { return seatOf(userId) != kNoSeat; }
  TablePhase getPhase() const { return _phase; }
  const HandModel& getHand() const { return _hand; }
  const MatchModel& getMatch() const { return _match; }
  const TableRequest& getRequest() const { return _request; }
  const SeatProfile& getSeat(Seat seat) const { return _seats[seat].profile; }
  bool usesServerBot() const { return _useServerBot; }
  // The room as frames carry it: {id, name, vars {useServerBot}}.
  boost::shared_ptr<gs::SFSObject> roomMember() const;

 private:
  struct SeatState {
    SeatProfile profile;
    bool present = true;       // still at the table
    bool ready = false;        // confirmed this match
    bool dealDone = false;     // sent cmd_finish_deal this hand
    bool wantsNewRound = false;
    bool wantsRematch = false;
    int missedTurns = 0;       // time-outs in a row
  };

  Seat seatOf(int32_t userId) const;
  bool isPerson(Seat seat) const { return !_seats[seat].profile.robot && _seats[seat].present; }
  // The hand is tracked and relayed (people, or a server robot); false when a client plays
  // its own robot.
  bool tracksHands() const;
  void sendTo(Seat seat, const boost::shared_ptr<gs::SFSObject>& frame);
  void sendResponse(Seat seat, const char* command, boost::shared_ptr<gs::SFSObject> params);
  void sendPreStart(Seat seat);
  boost::shared_ptr<gs::SFSObject> seatObject(Seat seat, Seat viewer) const;
  void sendExit(Seat viewer, Seat leaver);

  void startPreStart(int64_t now);
  void startMatch(int64_t now);
  void startHand(bool newMatch, int64_t now);
  void sendStartGame(Seat seat, bool newMatch);

  void relay(Seat from, const char* cmd, int32_t card, bool toBoth);
  void applyMove(const HandMove& move, const char* cmd, int64_t now);
  void finishDeclaredHand();
  void afterStateChange(int64_t now);
  void armTurnTimer(int64_t now);
  void turnTimedOut(int64_t now);
  void robotMove(int64_t now);
  void removeSeat(Seat seat, bool requested, int64_t now);
  void giveUpRematch(Seat asker);

  const int32_t _id;
  const std::string _name;
  const TableRequest _request;
  const bool _useServerBot;
  const ServerSettings& _settings;
  TableHost& _host;
  std::array<SeatState, 2> _seats;
  std::mt19937 _rng;

  TablePhase _phase = TablePhase::kPreStart;
  HandModel _hand;
  MatchModel _match;
  Seat _dealer = kPlayerSeat;
  // The next "cmdID" of this hand.
  int32_t _nextCmdId = 1;
  std::unique_ptr<ServerBot> _bot;
  Seat _botSeat = kNoSeat;

  // Deadlines; 0 when not armed.
  int64_t _readyDeadline = 0;
  int64_t _dealDeadline = 0;
  int64_t _turnDeadline = 0;
  int64_t _botMoveAt = 0;
  int64_t _newRoundAt = 0;
  int64_t _rematchDeadline = 0;
  // The turn the timer runs for: its seat and whether it is the up-card offer.
  Seat _timedSeat = kNoSeat;
  bool _timedOffer = false;
  // The seat was sent a time-out in its current turn.
  bool _timeoutSent = false;
  // The turn timer has run once this hand (the first turn gets firstPlayTurnTime).
  bool _firstTurnTimed = false;
};

}  // namespace server
