/*
 * Runs a two-seat match from room join to rematch as a state machine driven from outside: requests
 * arrive by user id, time arrives through tick, and nothing here locks, so calls must come one at
 * a time. A request is mapped to a seat, checked against the phase and dropped if it does not fit.
 * In a tracked hand, people's commands and the robot's choices meet in applyMove, which updates
 * the hand, relays the move, then closes the hand or sets the next deadlines. Code that changes
 * the phase or the turn must also clear or re-arm the deadlines it makes stale.
 */
#include "server/Table.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSArray.h"
#include "protocol/TableCommandMoves.h"
#include "rules/CardText.h"

namespace server {
namespace {

using gs::SFSObject;
namespace proto = gs::proto;

std::vector<int32_t> toInts(const std::vector<CardNumber>& cards) {
  return std::vector<int32_t>(cards.begin(), cards.end());
}

}  // namespace

// Keeps its own copy of the request, but only references to the settings and the host, so both
// must outlive the table.
Table::Table(int32_t id, const TableRequest& request, const std::array<SeatProfile, 2>& seats,
             bool useServerBot, const ServerSettings& settings, TableHost& host, uint32_t seed)
    : _id(id),
      _name("table" + std::to_string(id)),
      _request(request),
      _useServerBot(useServerBot),
      _settings(settings),
      _host(host),
      _rng(seed) {
  for (Seat s = 0; s < kSeatCount; ++s) _seats[s].profile = seats[s];
  for (Seat s = 0; s < kSeatCount; ++s) {
    if (seats[s].robot) _botSeat = s;
  }
}

// ---- seats and frames ------------------------------------------------------------------

Seat Table::seatOf(int32_t userId) const {
  // Robots and seats already let go never match, so a late request from a user who has left finds
  // kNoSeat and is ignored by the callers.
  for (Seat s = 0; s < kSeatCount; ++s) {
    if (_seats[s].present && !_seats[s].profile.robot && _seats[s].profile.userId == userId) {
      return s;
    }
  }
  return kNoSeat;
}

// A robot does not keep a table alive: once the last person has gone this is true, whatever the
// phase.
bool Table::isEmpty() const { return !isPerson(0) && !isPerson(1); }

bool Table::tracksHands() const { return _botSeat == kNoSeat || _useServerBot; }

boost::shared_ptr<SFSObject> Table::roomMember() const {
  gs::Variables vars = {gs::Variable::create("useServerBot", _useServerBot)};
  return proto::makeMember(_id, _name, vars);
}

void Table::sendTo(Seat seat, const boost::shared_ptr<SFSObject>& frame) {
  // Frames for a robot or a departed seat are silently discarded here. Callers can therefore loop
  // over both seats, but a farewell must be sent before the seat's present flag is cleared.
  if (isPerson(seat)) _host.send(_seats[seat].profile.userId, frame);
}

void Table::sendResponse(Seat seat, const char* command, boost::shared_ptr<SFSObject> params) {
  sendTo(seat, msg::makeResponse(command, std::move(params)));
}

boost::shared_ptr<SFSObject> Table::seatObject(Seat seat, Seat viewer) const {
  const SeatProfile& p = _seats[seat].profile;
  const bool own = seat == viewer;
  auto o = SFSObject::NewInstance();
  o->PutInt("dID", seat);
  o->PutInt("uID", p.userId);
  o->PutDouble("chip", p.info.chip);
  // The viewer decides which name goes out, so this object has to be built separately for each
  // receiver and cannot be shared between the seats.
  o->PutUtfString("username", own ? p.loginName : p.publicName);
  o->PutUtfString("displayname", p.displayName);
  o->PutUtfString("avartar", p.avatar);
  o->PutBool("bNPC", p.robot);
  o->PutUtfString("location", "");
  o->PutUtfString("country", p.country);
  o->PutUtfString("appGroup", p.appGroup);
  o->PutInt("gameWon", p.info.won);
  o->PutInt("gameLost", p.info.lost);
  o->PutInt("gameGins", p.info.gins);
  o->PutInt("gameBigGins", p.info.bigGins);
  o->PutInt("gameUndercut", p.info.undercuts);
  o->PutInt("gameHighScore", p.info.highScore);
  o->PutDouble("gameLevel", p.info.level);
  o->PutLong("dateregister", p.registeredAt);
  o->PutLong("lastjoineddate", p.lastJoinedAt);
  return o;
}

void Table::sendPreStart(Seat seat) {
  auto pre = SFSObject::NewInstance();
  pre->PutBool("is_prestart", true);
  pre->PutInt("prestartCountDownTime", _settings.countdownMs);
  pre->PutInt("timeNewRound", _settings.timeNewRoundMs);
  pre->PutInt("timeNewGame", _settings.timeNewGameMs);
  pre->PutInt("gamePoints", _request.points);
  pre->PutInt("gameBet", _request.bet);
  auto desks = gs::SFSArray::NewInstance();
  for (Seat s = 0; s < kSeatCount; ++s) desks->AddSFSObject(seatObject(s, seat));
  pre->PutSFSArray("list_desk", desks);
  auto params = SFSObject::NewInstance();
  // The payload is nested under a key equal to the command's own name; sendStartGame wraps its
  // data the same way.
  params->PutSFSObject(ServerCommand::kPreStartRes, pre);
  sendResponse(seat, ServerCommand::kPreStartRes, params);
}

// Only the viewer has to be present still. The leaver's profile stays in its seat after removal,
// so this also works once the leaver has been let go.
void Table::sendExit(Seat viewer, Seat leaver) {
  const SeatProfile& p = _seats[leaver].profile;
  auto frame = proto::makeEvent(proto::ev::kUserExitRoom);
  frame->PutSFSObject(proto::key::kUser, proto::makeMember(
                                             p.userId, viewer == leaver ? p.loginName : p.publicName));
  frame->PutSFSObject(proto::key::kRoom, proto::makeMember(_id, _name));
  sendTo(viewer, frame);
}

// ---- the match's course ----------------------------------------------------------------

void Table::open(int64_t now) {
  for (Seat s = 0; s < kSeatCount; ++s) {
    auto join = proto::makeEvent(proto::ev::kRoomJoin);
    join->PutSFSObject(proto::key::kRoom, roomMember());
    sendTo(s, join);
  }
  startPreStart(now);
}

// Entry point for the first match and for a rematch alike. Missed turns are cleared here and not
// in startHand, so a run of time-outs carries over from one hand to the next within a match.
void Table::startPreStart(int64_t now) {
  _phase = TablePhase::kPreStart;
  for (SeatState& seat : _seats) {
    // A robot counts as confirmed from the start, so against one the person's confirmation alone
    // begins the match.
    seat.ready = seat.profile.robot;
    seat.wantsRematch = false;
    seat.missedTurns = 0;
  }
  // The grace is added on top of the countdown clients are told about. With a countdown of 5000
  // and a grace of 2000, a table opened at 10000 waits until 17000.
  _readyDeadline = now + _settings.countdownMs + _settings.readyGraceMs;
  _rematchDeadline = 0;
  for (Seat s = 0; s < kSeatCount; ++s) sendPreStart(s);
}

void Table::confirmReady(int32_t userId, int64_t now) {
  Seat seat = seatOf(userId);
  if (seat == kNoSeat) return;
  if (_phase != TablePhase::kPreStart || _seats[seat].ready) {
    eng::log("%s: a confirmation from seat %d out of the countdown; dropped", _name.c_str(), seat);
    return;
  }
  _seats[seat].ready = true;
  sendResponse(seat, ServerCommand::kUserReadyRes, nullptr);
  if (_seats[0].ready && _seats[1].ready) startMatch(now);
}

void Table::startMatch(int64_t now) {
  _readyDeadline = 0;
  _match.init(_request.mode, _request.points);
  // Only the first dealer is drawn at random; later hands use the seat applyMove picked from the
  // previous result.
  _dealer = static_cast<Seat>(_rng() % kSeatCount);
  startHand(true, now);
}

// Deals and announces a hand. The hand model must be initialised before sendStartGame, which reads
// the up card, stock and hands back from it, and the per-hand flags are reset so nothing from the
// last hand leaks in.
void Table::startHand(bool newMatch, int64_t now) {
  std::vector<CardNumber> deck = makeFullDeck();
  std::shuffle(deck.begin(), deck.end(), _rng);
  HandDeal deal;
  // The shuffled deck is cut in order: seat 0, seat 1, the up card, then the stock. If kHandSize
  // were 10 and the deck 52 cards, that would be indexes 0-9, 10-19, 20 and 21-51, leaving 31 in
  // the stock.
  deal.hands[0].assign(deck.begin(), deck.begin() + kHandSize);
  deal.hands[1].assign(deck.begin() + kHandSize, deck.begin() + 2 * kHandSize);
  deal.upCard = deck[2 * kHandSize];
  deal.stock.assign(deck.begin() + 2 * kHandSize + 1, deck.end());
  _hand.init(_request.mode, _dealer, deal);

  _phase = TablePhase::kHand;
  _nextCmdId = 1;
  // Disarms the wait that may have led here; otherwise its old time would still be set when this
  // hand ends and would start the next one at once.
  _newRoundAt = 0;
  _turnDeadline = 0;
  _timedSeat = kNoSeat;
  _timeoutSent = false;
  _firstTurnTimed = false;
  for (SeatState& seat : _seats) {
    seat.dealDone = false;
    seat.wantsNewRound = false;
  }
  for (Seat s = 0; s < kSeatCount; ++s) sendStartGame(s, newMatch);

  _dealDeadline = 0;
  _botMoveAt = 0;
  // When the client plays its own robot, the phase stays kHand with no deadline armed, and the
  // client's game-over report is what ends it.
  if (!tracksHands()) return;
  _dealDeadline = now + _settings.firstPlayTurnMs + _settings.timeoutGraceMs;
  if (_botSeat != kNoSeat) {
    // A fresh robot for each hand, so what it observed in the previous one is gone.
    _bot.reset(new ServerBot());
    _bot->startHand(_hand, _botSeat, _match);
    _botMoveAt = now + _settings.robotThinkMs;  // its own cmd_finish_deal
  }
}

void Table::sendStartGame(Seat seat, bool newMatch) {
  auto start = SFSObject::NewInstance();
  start->PutInt("playTurnTime", _settings.playTurnMs);
  start->PutInt("firstPlayTurnTime", _settings.firstPlayTurnMs);
  start->PutInt("dealerID", _seats[_dealer].profile.userId);
  start->PutInt("firstDiscardCard", _hand.getUpCard());
  start->PutBool("isDataForNewGame", newMatch);
  start->PutInt("aiLevel", _settings.aiLevel);
  start->PutInt("maxNumOfMissedTurn", _settings.maxMissedTurns);
  start->PutInt("testGameMode", _request.testGameMode);
  start->PutIntArray("listDeckCard", toInts(_hand.getStock()));
  for (Seat s = 0; s < kSeatCount; ++s) {
    // The key carries the seat's user id: user 42 gets "uCards42", and a robot with id -3 gets
    // "uCards-3".
    start->PutIntArray("uCards" + std::to_string(_seats[s].profile.userId),
                       toInts(_hand.getHand(s)));
  }
  auto params = SFSObject::NewInstance();
  params->PutSFSObject(ServerCommand::kStartGameRes, start);
  sendResponse(seat, ServerCommand::kStartGameRes, params);
}

// ---- moves -----------------------------------------------------------------------------

void Table::relay(Seat from, const char* cmd, int32_t card, bool toBoth) {
  auto params = SFSObject::NewInstance();
  // One number is used up per relayed move, not per receiver, so when both seats are told they see
  // the same cmdID.
  params->PutInt("cmdID", _nextCmdId++);
  params->PutUtfString("cmd", cmd);
  // Wrapping cmd in a string compares the text; comparing two character pointers would compare
  // addresses.
  if (std::string(cmd) == PlayingGameCommand::kDiscard) params->PutInt("curDiscardCard", card);
  auto frame = msg::makeResponse(ServerCommand::kPlayingGameCmdRes, params);
  // The sender never gets its own move back (it would apply it as the opponent's), except
  // the drawn hand, which both seats are told.
  for (Seat s = 0; s < kSeatCount; ++s) {
    if (s != from || toBoth) sendTo(s, frame);
  }
}

void Table::command(int32_t userId, const std::string& cmd, int32_t card, int64_t now) {
  Seat seat = seatOf(userId);
  if (seat == kNoSeat) return;
  // Handled before the phase check below because it is also expected after the match. It ends the
  // match only for an untracked hand; in a tracked one the match model decides, and the report is
  // dropped.
  if (cmd == PlayingGameCommand::kGameOver) {
    if (_phase == TablePhase::kMatchOver || _phase == TablePhase::kAbandoned ||
        (_phase == TablePhase::kHand && !tracksHands())) {
      eng::log("%s: seat %d reports the match over", _name.c_str(), seat);
      if (_phase == TablePhase::kHand) _phase = TablePhase::kMatchOver;
    } else {
      eng::log("%s: seat %d reports the match over while it goes on; dropped", _name.c_str(), seat);
    }
    return;
  }
  if (_phase != TablePhase::kHand || !tracksHands()) {
    eng::log("%s: %s from seat %d with no hand being played; dropped", _name.c_str(), cmd.c_str(),
             seat);
    return;
  }
  if (cmd == PlayingGameCommand::kFinishDeal) {
    if (_seats[seat].dealDone) {
      eng::log("%s: a second %s from seat %d; dropped", _name.c_str(), cmd.c_str(), seat);
      return;
    }
    _seats[seat].dealDone = true;
    relay(seat, PlayingGameCommand::kFinishDeal, 0, false);
    // The first seat to finish ends the deal for the table. The second seat's message is still
    // relayed, but finds the hand past kDeal and must not finish it again.
    if (_hand.getPhase() == HandPhase::kDeal) _hand.finishDeal();
    afterStateChange(now);
    return;
  }
  // The hand's phase is passed along because it takes part in turning a command into a move.
  auto move = PlayingGameCommand::moveOf(cmd, seat, card, _hand.getPhase());
  if (!move) {
    eng::log("%s: unknown command \"%s\" from seat %d; dropped", _name.c_str(), cmd.c_str(), seat);
    return;
  }
  std::string fault = _hand.findMoveFault(*move);
  if (!fault.empty()) {
    eng::log("%s: %s refused (%s); dropped", _name.c_str(), moveText(*move).c_str(),
             fault.c_str());
    return;
  }
  // A move made after a time-out was sent does not clear the count, since the client may be acting
  // for an absent player. Miss one turn and the count is 1; the automatic move leaves it at 1;
  // missing the next makes it 2; a move made in time sets it to 0.
  if (!_timeoutSent) _seats[seat].missedTurns = 0;
  applyMove(*move, cmd.c_str(), now);
}

void Table::applyMove(const HandMove& move, const char* cmd, int64_t now) {
  // The robot has to observe before the hand changes, so that it sees the position the move was
  // made from. Its own moves pass through here too.
  if (_bot) _bot->observe(_hand, move);
  _hand.applyMove(move);
  relay(move.seat, cmd, move.card, move.kind == MoveKind::kDrawnHand);
  // Scoring comes before the checks below: finishing the hand records it in the match, and
  // _match.isOver() must already include that result.
  if (_hand.getPhase() == HandPhase::kDeclared) finishDeclaredHand();
  if (_hand.getPhase() == HandPhase::kHandOver) {
    _turnDeadline = 0;
    _botMoveAt = 0;
    const HandResult& result = _hand.getResult();
    // The winner deals the next hand; after a drawn hand the deal passes on.
    _dealer = result.drawn ? otherSeat(_dealer) : result.winner;
    _phase = _match.isOver() ? TablePhase::kMatchOver : TablePhase::kHandOver;
    if (_phase == TablePhase::kMatchOver) {
      eng::log("%s: match over, seat %d won", _name.c_str(), _match.getWinner());
    }
    if (_botSeat != kNoSeat) _seats[_botSeat].wantsNewRound = true;
    return;
  }
  afterStateChange(now);
}

// The only place a hand is added to the match, and only when finishHand reports success. A hand
// that never reaches kDeclared is not recorded.
void Table::finishDeclaredHand() {
  _hand.layOff();
  if (_hand.finishHand()) _match.recordHand(_hand.getResult());
}

// Called after each change that leaves the hand running. It sets the person's turn timer and the
// robot's thinking time from whose move it is now.
void Table::afterStateChange(int64_t now) {
  armTurnTimer(now);
  Seat toAct = _hand.getSeatToAct();
  bool botDealPending = _botSeat != kNoSeat && !_seats[_botSeat].dealDone;
  if (_botSeat != kNoSeat && (toAct == _botSeat || botDealPending)) {
    // Set only when not already pending, so a person's message in the meantime does not push the
    // robot's move back.
    if (_botMoveAt == 0) _botMoveAt = now + _settings.robotThinkMs;
  } else {
    _botMoveAt = 0;
  }
}

// Keeps one deadline per turn. A seat to act that is a robot, or no seat at all, gets none; the
// kNoSeat test comes first so that it is never used as an index.
void Table::armTurnTimer(int64_t now) {
  Seat toAct = _hand.getSeatToAct();
  bool offer = _hand.getPhase() == HandPhase::kUpCardOffer;
  if (toAct == kNoSeat || !isPerson(toAct)) {
    _turnDeadline = 0;
    _timedSeat = toAct;
    _timedOffer = offer;
    return;
  }
  // Several moves in one turn share the same time: a further call for the same seat and kind of
  // turn keeps the running deadline. Going from the up-card offer to normal play counts as a new
  // turn.
  if (toAct == _timedSeat && offer == _timedOffer && _turnDeadline != 0) return;
  _timedSeat = toAct;
  _timedOffer = offer;
  _timeoutSent = false;
  int turnMs = _firstTurnTimed ? _settings.playTurnMs : _settings.firstPlayTurnMs;
  _firstTurnTimed = true;
  _turnDeadline = now + turnMs + _settings.timeoutGraceMs;
}

// Also runs again within one turn if the client stays silent. With playTurnMs 20000, a grace of
// 2000 and a limit of 3, a normal turn brings time-outs after 22 and 44 seconds and removal after
// 66.
void Table::turnTimedOut(int64_t now) {
  Seat late = _timedSeat;
  if (!isValidSeat(late) || !isPerson(late)) {
    _turnDeadline = 0;
    return;
  }
  SeatState& seat = _seats[late];
  ++seat.missedTurns;
  eng::log("%s: seat %d let its turn time run out (%d in a row)", _name.c_str(), late,
           seat.missedTurns);
  if (seat.missedTurns >= _settings.maxMissedTurns) {
    eng::log("%s: seat %d reached %d missed turns and is removed", _name.c_str(), late,
             _settings.maxMissedTurns);
    removeSeat(late, true, now);
    return;
  }
  auto params = SFSObject::NewInstance();
  params->PutInt("cmdID", _nextCmdId++);
  params->PutUtfString("cmd", _timedOffer ? PlayingGameCommand::kAskForPassTimeout : PlayingGameCommand::kTurnTimeout);
  sendResponse(late, ServerCommand::kPlayingGameCmdRes, params);
  _timeoutSent = true;
  // The client now acts for its player; it gets one more turn time to do so.
  _turnDeadline = now + _settings.playTurnMs + _settings.timeoutGraceMs;
}

void Table::robotMove(int64_t now) {
  // Cleared first so that afterStateChange can schedule the next step. Ending the deal and making
  // a move are separate steps, each after its own thinking time.
  _botMoveAt = 0;
  if (_botSeat == kNoSeat || !_bot || _phase != TablePhase::kHand) return;
  if (!_seats[_botSeat].dealDone) {
    _seats[_botSeat].dealDone = true;
    relay(_botSeat, PlayingGameCommand::kFinishDeal, 0, false);
    if (_hand.getPhase() == HandPhase::kDeal) _hand.finishDeal();
    afterStateChange(now);
    return;
  }
  if (_hand.getSeatToAct() != _botSeat) return;
  HandMove move = _bot->chooseMove(_hand);
  if (!_hand.findMoveFault(move).empty()) {
    eng::log("%s: the robot has no legal move; it waits", _name.c_str());
    return;
  }
  applyMove(move, PlayingGameCommand::commandOf(move.kind), now);
}

// ---- between hands and matches ---------------------------------------------------------

void Table::newRound(int32_t userId, int32_t winnerId, int64_t now) {
  Seat seat = seatOf(userId);
  if (seat == kNoSeat) return;
  if (_phase != TablePhase::kHandOver || _seats[seat].wantsNewRound) {
    eng::log("%s: a next-hand request from seat %d out of place; dropped", _name.c_str(), seat);
    return;
  }
  if (winnerId != _seats[0].profile.userId && winnerId != _seats[1].profile.userId) {
    eng::log("%s: a next-hand request from seat %d names no seat of the table; dropped",
             _name.c_str(), seat);
    return;
  }
  // A wrong name is only logged and the request still counts, because _dealer was already fixed
  // from the hand's result.
  if (winnerId != _seats[_dealer].profile.userId) {
    eng::log("%s: seat %d names another dealer than the hand's result; the result deals",
             _name.c_str(), seat);
  }
  _seats[seat].wantsNewRound = true;
  // Only the first request arms the wait. If it comes at 1000 with a wait of 5000, the next hand
  // starts at 6000 at the latest tick-wise, or as soon as the other person asks.
  if (_newRoundAt == 0) _newRoundAt = now + _settings.newRoundWaitMs;
  bool all = true;
  for (Seat s = 0; s < kSeatCount; ++s) {
    // Robots and departed seats are not waited for, so one request is enough against a robot.
    if (isPerson(s) && !_seats[s].wantsNewRound) all = false;
  }
  if (all) startHand(false, now);
}

void Table::playAgain(int32_t userId, int64_t now) {
  Seat seat = seatOf(userId);
  if (seat == kNoSeat) return;
  if (_phase == TablePhase::kAbandoned) {
    // Nobody is left to play again with: search for another opponent.
    sendResponse(seat, ServerCommand::kMakeNewSearchRes, nullptr);
    _seats[seat].present = false;
    _host.released(userId, true);
    return;
  }
  if (_phase != TablePhase::kMatchOver) {
    eng::log("%s: a rematch request from seat %d before the match is over; dropped",
             _name.c_str(), seat);
    return;
  }
  _seats[seat].wantsRematch = true;
  // The robot agrees as soon as the person asks, so the rematch starts in this same call and no
  // deadline is needed.
  if (_botSeat != kNoSeat) _seats[_botSeat].wantsRematch = true;
  if (_seats[0].wantsRematch && _seats[1].wantsRematch) {
    startPreStart(now);
    return;
  }
  if (_rematchDeadline == 0) _rematchDeadline = now + _settings.rematchWaitMs;
}

// The asker is released back to matchmaking, while a person who never answered keeps the seat at
// an abandoned table. From there that person's own playAgain leads to a new search.
void Table::giveUpRematch(Seat asker) {
  Seat other = otherSeat(asker);
  eng::log("%s: seat %d did not ask for the rematch in time; seat %d searches again",
           _name.c_str(), other, asker);
  sendResponse(asker, ServerCommand::kMakeNewSearchRes, nullptr);
  _seats[asker].present = false;
  if (isPerson(other)) {
    sendResponse(other, ServerCommand::kOpponentLeaveTable, nullptr);
    sendExit(other, asker);
  }
  _phase = TablePhase::kAbandoned;
  _host.released(_seats[asker].profile.userId, true);
}

bool Table::quickJoinAgain(int32_t userId, int64_t now) {
  Seat seat = seatOf(userId);
  if (seat == kNoSeat) return false;
  switch (_phase) {
    case TablePhase::kPreStart:
      sendPreStart(seat);
      return true;
    case TablePhase::kHand:
    case TablePhase::kHandOver:
      eng::log("%s: a quick join from seat %d during its match; dropped", _name.c_str(), seat);
      return true;
    case TablePhase::kMatchOver:
    case TablePhase::kAbandoned:
      // The seat is freed before returning false, so the caller can treat the user as sitting
      // nowhere.
      leave(userId, true, now);
      return false;
  }
  return true;
}

void Table::leave(int32_t userId, bool requested, int64_t now) {
  Seat seat = seatOf(userId);
  if (seat == kNoSeat) return;
  removeSeat(seat, requested, now);
}

// Common exit for leaving, too many missed turns and a missing confirmation. With requested false
// the leaver gets no exit frame itself; the other person is told either way.
void Table::removeSeat(Seat seat, bool requested, int64_t now) {
  Seat other = otherSeat(seat);
  // Has to precede clearing present, or sendTo would discard the leaver's own frame.
  if (requested) sendExit(seat, seat);
  const bool otherIsPerson = isPerson(other);
  _seats[seat].present = false;
  _host.released(_seats[seat].profile.userId, false);
  _turnDeadline = 0;
  _botMoveAt = 0;
  // With no person left to inform, the phase is left as it is and isEmpty now reports true.
  if (!otherIsPerson) return;
  sendExit(other, seat);
  if (_phase == TablePhase::kPreStart) {
    // The table fell apart before the start: the other seat searches on.
    sendResponse(other, ServerCommand::kMakeNewSearchRes, nullptr);
    _seats[other].present = false;
    _host.released(_seats[other].profile.userId, true);
    return;
  }
  // Someone already waiting for a rematch can no longer get it here, so that person goes straight
  // to a new search. One who had not asked stays at the abandoned table.
  if (_phase == TablePhase::kMatchOver && _seats[other].wantsRematch) {
    sendResponse(other, ServerCommand::kMakeNewSearchRes, nullptr);
    _seats[other].present = false;
    _host.released(_seats[other].profile.userId, true);
    return;
  }
  if (_phase != TablePhase::kAbandoned) sendResponse(other, ServerCommand::kOpponentLeaveTable, nullptr);
  _phase = TablePhase::kAbandoned;
}

// ---- time ------------------------------------------------------------------------------

void Table::tick(int64_t now) {
  if (_phase == TablePhase::kPreStart && _readyDeadline != 0 && now >= _readyDeadline) {
    _readyDeadline = 0;
    // Whoever never confirmed is taken off; a confirmed person searches on. Who confirmed is
    // read before anyone is removed: removing a seat sends the other back to the search, which
    // only a seat that confirmed may get.
    std::array<bool, kSeatCount> unconfirmed{};
    for (Seat s = 0; s < kSeatCount; ++s) unconfirmed[s] = isPerson(s) && !_seats[s].ready;
    for (Seat s = 0; s < kSeatCount; ++s) {
      if (!unconfirmed[s]) continue;
      eng::log("%s: seat %d never confirmed; taken off the table", _name.c_str(), s);
      // With the other seat unconfirmed too, this one only leaves; the other's own removal
      // follows and finds nobody to send back.
      if (unconfirmed[otherSeat(s)] && isPerson(otherSeat(s))) {
        sendExit(otherSeat(s), s);
        sendExit(s, s);
        _seats[s].present = false;
        _host.released(_seats[s].profile.userId, false);
        continue;
      }
      // If only seat 0 failed to confirm, this call sends seat 1 back to the search. If both
      // failed, seat 0 is already gone when seat 1 gets here, and nobody is sent.
      removeSeat(s, true, now);
    }
    return;
  }
  if (_phase == TablePhase::kHand && _hand.getPhase() == HandPhase::kDeal && _dealDeadline != 0 &&
      now >= _dealDeadline) {
    eng::log("%s: no end of the deal came in time; the offer starts", _name.c_str());
    _dealDeadline = 0;
    // Stands in for both clients' missing messages; afterStateChange then arms the first turn's
    // timer.
    _hand.finishDeal();
    afterStateChange(now);
  }
  if (_phase == TablePhase::kHand && _turnDeadline != 0 && now >= _turnDeadline) {
    turnTimedOut(now);
  }
  if (_phase == TablePhase::kHand && _botMoveAt != 0 && now >= _botMoveAt) robotMove(now);
  if (_phase == TablePhase::kHandOver && _newRoundAt != 0 && now >= _newRoundAt) {
    startHand(false, now);
  }
  if (_phase == TablePhase::kMatchOver && _rematchDeadline != 0 && now >= _rematchDeadline) {
    _rematchDeadline = 0;
    for (Seat s = 0; s < kSeatCount; ++s) {
      // At most one seat can be waiting here, since a second request would have started the
      // rematch. The loop stops after it because the table is now abandoned.
      if (isPerson(s) && _seats[s].wantsRematch) {
        giveUpRematch(s);
        break;
      }
    }
  }
}

}  // namespace server
