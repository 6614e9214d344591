/*
 * Runs the game server on one strand: it accepts loopback connections, logs users in, pairs them
 * or seats a robot, and passes game requests on to tables. A connection goes from accept() through
 * admit() to a Session, whose frames arrive in onRequest() and whose end arrives in onClosed().
 * Users, the search queue and tables refer to each other by id, so a user has to leave the queue
 * and table before its entry in _users goes. Tables call back through send() and released(), and
 * emptied tables are removed later by sweepTables(). A repeating tick drives the timed work.
 */
#include "server/Server.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <boost/asio/bind_executor.hpp>

#include <algorithm>
#include <chrono>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"
#include "rules/RulesSettings.h"
#include "server/Session.h"

namespace server {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using gs::SFSObject;
namespace proto = gs::proto;

constexpr const char* kRoleUser = "user";
constexpr const char* kRoleGuest = "guest";
// The order has to follow the game modes from GModeClassic to GModeHollywood, because counters()
// pairs each key with the count at the same index.
constexpr const char* kCounterKeys[4] = {"CounterClassic", "CounterStraight", "CounterOklahoma",
                                         "CounterHollywood"};
// The number of names is taken with sizeof where one is picked, so names can be added or removed
// here alone.
constexpr const char* kRobotNames[] = {"Ada", "Basil", "Clara", "Dmitri", "Elena", "Felix",
                                       "Greta", "Hugo", "Iris", "Jonas", "Kira", "Leon"};
// Built-in avatars are "1".."18".
constexpr int kBuiltInAvatars = 18;
// Counts characters of the code, each one hex digit, so 16 gives a code such as "03fa" continued
// to 16 characters.
constexpr size_t kAccessCodeBytes = 16;
// Pause before accepting again after an accept failed.
constexpr int kAcceptRetryMs = 100;
// Longest pause between two checks of stalled connections.
constexpr int kConnectionCheckMs = 1000;

// The computer level the robots play at.
class ServerRulesSettings : public RulesSettings {
 public:
  explicit ServerRulesSettings(int level) : _level(level) {}
  int getDifficulty() const override { return _level; }

 private:
  int _level;
};

// Decides whether two searches may share a table. testGameMode is not compared, so when two
// searches differ in it, the table takes the value of the one that waited longer, whose request
// matchWaiting() passes to openTable().
bool sameTable(const msg::QuickJoin& a, const msg::QuickJoin& b) {
  return a.mode == b.mode && a.bet == b.bet && a.points == b.points && a.custom == b.custom;
}

// The values are passed by position, so their order has to stay in step with the fields of
// TableRequest.
TableRequest requestOf(const msg::QuickJoin& q) {
  return TableRequest{q.mode, q.bet, q.points, q.custom, q.testGameMode};
}

// What a user variable counts against its user's byte limit: its name and its value.
int64_t variableBytes(const gs::Variable& v) {
  // An Int named "score" counts 5 + 4 = 9 bytes. A type without a case below adds nothing for its
  // value, so only its name counts.
  int64_t value = 0;
  switch (v.Type()) {
    case gs::SFSDataType::Bool: value = 1; break;
    case gs::SFSDataType::Int: value = 4; break;
    case gs::SFSDataType::Double: value = 8; break;
    case gs::SFSDataType::UtfString:
    case gs::SFSDataType::Text:
      value = static_cast<int64_t>(v.value().as<std::string>().size());
      break;
    default: break;
  }
  return static_cast<int64_t>(v.Name().size()) + value;
}

}  // namespace

// Nothing is opened here; start() does that. The connection limit is copied out of the settings
// because limitConnectionsToDescriptors() may lower it.
Server::Server(asio::io_context& io, const ServerSettings& settings)
    : _io(io),
      _logic(asio::make_strand(io.get_executor())),
      _settings(settings),
      _acceptor(io),
      _timer(io),
      _tokens(settings.tokenFile),
      _rng(std::random_device{}()),
      _acceptRetry(io),
      _maxConnections(settings.maxConnections) {}

// stop() does nothing the second time, so an owner may call it before destroying the server.
Server::~Server() { stop(); }

// The steady clock does not jump when the system time is set, which intervals and timeouts rely
// on. Its values are no calendar dates: times that go into accounts or profiles come from
// eng::Clock::wallMillis() and must not be mixed with these.
int64_t Server::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool Server::start() {
  // Static because setInstance() is handed a pointer that must stay valid after start() returns.
  // It is built once per process, with the level of the first call.
  static ServerRulesSettings rules(_settings.aiLevel);
  RulesSettings::setInstance(&rules);
  // The result is ignored because the directory usually exists already; if it could not be made,
  // opening the accounts file inside it fails next. Only the last part of the path is created,
  // with access for the owner alone.
  mkdir(_settings.dataDir.c_str(), 0700);
  if (!_accounts.open(_settings.dataDir + "/accounts.sqlite")) return false;
  boost::system::error_code ec;
  tcp::endpoint endpoint(asio::ip::address_v4::loopback(),
                         static_cast<unsigned short>(_settings.port));
  // Each step runs only if the one before succeeded, so ec still holds the first error when it is
  // logged. The reuse option has to be set before bind() to have an effect on it.
  _acceptor.open(endpoint.protocol(), ec);
  if (!ec) _acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) _acceptor.bind(endpoint, ec);
  if (!ec) _acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    eng::log("server: cannot listen on 127.0.0.1:%d: %s", _settings.port, ec.message().c_str());
    return false;
  }
  // Read back from the socket because a configured port of 0 lets the system choose a free one.
  _port = _acceptor.local_endpoint().port();
  if (!_settings.checkTokens) eng::log("server: token checking is off");
  // Has to come before the first accept(), so that admit() already compares with the lowered
  // limit.
  limitConnectionsToDescriptors();
  accept();
  scheduleTick();
  return true;
}

// Shuts down in order: no new work, then the sessions, then the tables, and the accounts last.
void Server::stop() {
  if (_stopped) return;
  // Set before anything is closed: the pending accept and timer handlers check it and end their
  // chains, and onClosed() returns at once for the sessions closed below.
  _stopped = true;
  boost::system::error_code ignored;
  _acceptor.close(ignored);
  _timer.cancel();
  _acceptRetry.cancel();
  // The copy holds its own references, so the loop does not depend on _sessions staying unchanged
  // while sessions close.
  std::vector<std::shared_ptr<Session>> open(_sessions.begin(), _sessions.end());
  for (const auto& s : open) s->close("server stopping");
  _tables.clear();
  _accounts.close();
  eng::log("server: stopped; accounts closed");
}

// Adds first and takes the bytes back when the total is too high, so two threads cannot both be
// granted the same last bytes. With a budget of 1000 and 900 held, a request for 200 reaches 1100,
// is undone to 900 and gets false; one for 100 just fits. Relaxed order is enough because the
// counter guards no other data.
bool Server::reserveBuffer(int64_t bytes) {
  if (_bufferedBytes.value.fetch_add(bytes, std::memory_order_relaxed) + bytes <=
      _settings.bufferBudgetBytes) {
    return true;
  }
  _bufferedBytes.value.fetch_sub(bytes, std::memory_order_relaxed);
  return false;
}

// Must be given the byte count of a reservation that succeeded. A refused one has already been
// taken back, and releasing it too would let the total drop below what is really held.
void Server::releaseBuffer(int64_t bytes) {
  _bufferedBytes.value.fetch_sub(bytes, std::memory_order_relaxed);
}

// Lowers the connection limit to what the process's descriptors allow after kDescriptorReserve of
// them are kept for other uses. With room for 200 and a setting of 500 the limit becomes 200; a
// setting of 100 stays. At least 1 connection is allowed even when the reserve exceeds the
// descriptor limit, and an unreadable or infinite limit changes nothing.
void Server::limitConnectionsToDescriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const int64_t room = static_cast<int64_t>(limit.rlim_cur) - kDescriptorReserve;
  if (_maxConnections <= room) return;
  _maxConnections = static_cast<int>(std::max<int64_t>(1, room));
  eng::log("server: at most %d connections (descriptor limit %lld)", _maxConnections,
           static_cast<long long>(limit.rlim_cur));
}

// Keeps one accept pending at a time: the handler asks for the next one itself, or leaves that to
// retryAcceptLater() after an error. Doing both would start a second chain.
void Server::accept() {
  _acceptor.async_accept(asio::bind_executor(_logic, [this](const boost::system::error_code& ec,
                                                            tcp::socket socket) {
    // Checked before ec, because closing the acceptor in stop() also ends the pending accept with
    // an error, which must not start a retry.
    if (_stopped) return;
    if (ec) {
      retryAcceptLater(ec);
      return;
    }
    if (_acceptFailures > 0) {
      eng::log("server: accepting again after %lld failed accepts",
               static_cast<long long>(_acceptFailures));
      _acceptFailures = 0;
    }
    admit(std::move(socket));
    accept();
  }));
}

void Server::retryAcceptLater(const boost::system::error_code& ec) {
  // The pending connection stays queued, so accepting again at once would fail again at once.
  if (_acceptFailures++ == 0) {
    eng::log("server: accept failed: %s; retrying every %d ms", ec.message().c_str(),
             kAcceptRetryMs);
  }
  _acceptRetry.expires_after(std::chrono::milliseconds(kAcceptRetryMs));
  _acceptRetry.async_wait(asio::bind_executor(_logic, [this](const boost::system::error_code& e) {
    // stop() cancels the timer, which arrives here as an error and ends the chain.
    if (e || _stopped) return;
    accept();
  }));
}

// Turns an accepted socket into a running session, or closes it when the limit is reached. A
// refused socket is still accepted first, so it does not stay in the listen queue. As with failed
// accepts, a run of refusals is logged once at its start and once, with its count, at its end.
void Server::admit(tcp::socket socket) {
  if (static_cast<int64_t>(_sessions.size()) >= _maxConnections) {
    if (_refusedConnections++ == 0) {
      eng::log("server: %d connections open, the limit; new connections are closed",
               _maxConnections);
    }
    boost::system::error_code ignored;
    socket.close(ignored);
    return;
  }
  if (_refusedConnections > 0) {
    eng::log("server: below the connection limit again; %lld connections were closed meanwhile",
             static_cast<long long>(_refusedConnections));
    _refusedConnections = 0;
  }
  auto session = std::make_shared<Session>(std::move(socket), *this);
  // The set owns the session. It is filled before start(), because onClosed() ignores a session it
  // does not find there and would miss one that closed right away.
  _sessions.insert(session);
  session->start();
}

// The next wait is set only after tick() returns, so ticks do not overlap or pile up; the real
// period is tickMs plus the time the tick took.
void Server::scheduleTick() {
  _timer.expires_after(std::chrono::milliseconds(_settings.tickMs));
  _timer.async_wait(asio::bind_executor(_logic, [this](const boost::system::error_code& ec) {
    if (ec || _stopped) return;
    tick();
    scheduleTick();
  }));
}

void Server::tick() {
  int64_t now = nowMs();
  // The ids are copied and looked up again one by one, so the loop holds no iterator into _tables
  // while a table's tick calls back into the server.
  std::vector<int32_t> ids;
  for (const auto& entry : _tables) ids.push_back(entry.first);
  for (int32_t id : ids) {
    auto it = _tables.find(id);
    if (it != _tables.end()) it->second->tick(now);
  }
  // Sweeping and matching follow the table ticks, so a player whom released() has just put back
  // into the search can be paired within the same tick.
  sweepTables();
  matchWaiting();
  if (now >= _nextCountersAt) {
    _nextCountersAt = now + _settings.counterIntervalMs;
    sendCountersIfChanged();
  }
  if (now >= _nextConnectionCheckAt) {
    // Checks at least as often as the shortest timeout in use, so a short one is not overrun by a
    // whole second. With a frame timeout of 400 ms and an idle timeout of 30000 ms the period is
    // 400 ms.
    int period = std::min(kConnectionCheckMs, _settings.frameTimeoutMs);
    if (_settings.idleTimeoutMs > 0) period = std::min(period, _settings.idleTimeoutMs);
    _nextConnectionCheckAt = now + period;
    closeStalledConnections(now);
  }
}

void Server::closeStalledConnections(int64_t now) {
  // The server hears of each close later, through onClosed.
  for (const auto& s : _sessions) {
    // An idle timeout of 0 or less turns this check off; the frame check below still applies.
    if (_settings.idleTimeoutMs > 0 && now - s->lastHeardAt() >= _settings.idleTimeoutMs) {
      eng::log("%s: sent nothing for %d ms; disconnecting", s->label().c_str(),
               _settings.idleTimeoutMs);
      s->close("idle");
      continue;
    }
    // A start of 0 means that no frame is under way. The limit runs from the frame's first byte,
    // so a client that keeps sending a few bytes does not extend it.
    const int64_t frameStarted = s->frameStartedAt();
    if (frameStarted != 0 && now - frameStarted >= _settings.frameTimeoutMs) {
      eng::log("%s: a frame still unfinished %d ms after its first byte; disconnecting",
               s->label().c_str(), _settings.frameTimeoutMs);
      s->close("frame too slow");
    }
  }
}

// ---- connections -----------------------------------------------------------------------

void Server::onClosed(const std::shared_ptr<Session>& session) {
  // A session is cleaned up once: a second report no longer finds it in the set, and during stop()
  // the cleanup is left to stop() itself.
  if (_stopped || !_sessions.count(session)) return;
  // An id of 0 means never logged in, logged out, or kicked. In the last two cases handleLogout()
  // or handleLogin() has already done this cleanup.
  if (session->userId != 0) {
    // Comes before the erase because a table's callbacks look the user up in _users, and
    // matchWaiting() throws on a queued id that is not there.
    leaveEverything(*session, false);
    _users.erase(session->userId);
    if (session->registered) {
      auto it = _registeredUsers.find(session->fbId);
      // The entry is removed only while it still names this login; one that already belongs to a
      // newer login of the account has to stay.
      if (it != _registeredUsers.end() && it->second == session->userId) _registeredUsers.erase(it);
    }
  }
  _sessions.erase(session);
  sweepTables();
}

// Routes one frame by its "op". Ping and login are served without a login; the other operations
// need a user id.
void Server::onRequest(const std::shared_ptr<Session>& session, const gs::SFSObject& frame) {
  Session& s = *session;
  auto op = frame.GetUtfString(proto::kOp);
  if (!op) {
    eng::log("%s: a frame without \"op\"; dropped", s.label().c_str());
    return;
  }
  // Answered before the login check with the client's own time unchanged. It returns early, since
  // a ping cannot empty a table or change the search.
  if (*op == proto::op::kPing) {
    auto t = frame.GetLong(proto::key::kTime);
    if (!t) {
      eng::log("%s: a ping without its time; dropped", s.label().c_str());
      return;
    }
    auto pong = proto::makeEvent(proto::ev::kPong);
    pong->PutLong(proto::key::kTime, *t);
    s.send(*pong);
    return;
  }
  if (*op == proto::op::kLogin) {
    handleLogin(s, frame);
  } else if (s.userId == 0) {
    eng::log("%s: \"%s\" before a login; dropped", s.label().c_str(), op->c_str());
  } else if (*op == proto::op::kLogout) {
    handleLogout(s);
  } else if (*op == proto::op::kExtension) {
    handleExtension(s, frame);
  } else if (*op == proto::op::kLeave) {
    handleLeave(s, frame);
  } else if (*op == proto::op::kUserVariables) {
    handleUserVariables(s, frame);
  } else if (*op == proto::op::kJoin) {
    auto error = proto::makeEvent(proto::ev::kRoomJoinError);
    error->PutUtfString(proto::key::kErrorMessage, "rooms are joined through quick join");
    error->PutInt(proto::key::kErrorCode, 19);
    s.send(*error);
  } else {
    eng::log("%s: request \"%s\" is not served; dropped", s.label().c_str(), op->c_str());
  }
  // Tables are removed here and not in released(), which a table calls while its own method is
  // still running and which would destroy it under its own feet. Matching afterwards pairs a new
  // search without waiting for the next tick.
  sweepTables();
  matchWaiting();
}

// ---- login -----------------------------------------------------------------------------

void Server::sendLoginError(Session& s, const std::string& message, int code) {
  auto error = proto::makeEvent(proto::ev::kLoginError);
  error->PutUtfString(proto::key::kErrorMessage, message);
  error->PutInt(proto::key::kErrorCode, code);
  s.send(*error);
}

// Returns "" when the credentials are accepted, else a reason for the log. With "w" as the account
// word, account 42 has the user name "w.42" and the password "42w"; "w." alone is refused. fbId is
// written as soon as the name fits, so it may be set although a later check fails: use it only
// after "".
std::string Server::checkCredentials(const std::string& userName, const std::string& password,
                                     const std::string& token, std::string& fbId) {
  const std::string prefix = _settings.accountWord + ".";
  if (userName.compare(0, prefix.size(), prefix) != 0 || userName.size() == prefix.size()) {
    return "the user name is not a registered name";
  }
  fbId = userName.substr(prefix.size());
  if (password != fbId + _settings.accountWord) return "the password does not match the name";
  if (_settings.checkTokens && !_tokens.isIssued(fbId, token)) {
    return "no such token was issued for the account";
  }
  return "";
}

// Checks everything first and changes the session only once the login is accepted. Malformed
// logins are dropped without an answer, while a wrong zone, refused credentials and a repeated
// login get a login error.
void Server::handleLogin(Session& s, const gs::SFSObject& frame) {
  if (s.userId != 0) {
    eng::log("%s: a second login on a logged-in connection; refused", s.label().c_str());
    sendLoginError(s, "Already logged in", msg::kErrorAlreadyLoggedIn);
    return;
  }
  auto zone = frame.GetUtfString(proto::key::kZone);
  auto user = frame.GetUtfString(proto::key::kUser);
  auto pass = frame.GetUtfString(proto::key::kPass);
  auto params = frame.GetSFSObject(proto::key::kParams);
  auto role = params ? params->GetText("role") : boost::none;
  if (!zone || !user || !pass || !role) {
    eng::log("%s: a login without zone, user, pass or role of their types; dropped",
             s.label().c_str());
    return;
  }
  if (*zone != _settings.zone) {
    sendLoginError(s, "Zone not found", msg::kErrorZone);
    return;
  }
  boost::optional<Account> account;
  if (*role == kRoleUser) {
    auto token = params->GetText("fbAccessToken");
    std::string fbId;
    std::string fault = checkCredentials(*user, *pass, token.value_or(""), fbId);
    if (fault.empty()) {
      account = _accounts.find(fbId);
      if (!account) fault = "no account was signed up for it";
    }
    if (!fault.empty()) {
      eng::log("%s: registered login refused: %s", s.label().c_str(), fault.c_str());
      sendLoginError(s, "Login refused. Please sign in with Facebook again.",
                     msg::kErrorCredentials);
      return;
    }
    // An account has one login at a time and the newest wins: the older session is taken out of
    // its table, the search and both maps before this one is entered.
    auto other = _registeredUsers.find(fbId);
    if (other != _registeredUsers.end()) {
      auto old = _users.find(other->second);
      if (old != _users.end()) {
        eng::log("%s: the account logs in elsewhere; kicked", old->second->label().c_str());
        // A copy of the pointer, so the session outlives the erase from _users that follows.
        std::shared_ptr<Session> kicked = old->second;
        leaveEverything(*kicked, false);
        _users.erase(kicked->userId);
        _registeredUsers.erase(other);
        // With the id at 0, onClosed() will not repeat the cleanup, and requests that need a login
        // are dropped if they still arrive on the old connection.
        kicked->userId = 0;
        kicked->sendByeAndClose("kick");
      }
    }
    s.registered = true;
    s.fbId = fbId;
    s.loginName = *user;
    s.displayName = account->displayName;
    s.appGroup = account->appGroup;
    s.registeredAt = account->registeredAt;
  } else if (*role == kRoleGuest) {
    s.registered = false;
  } else {
    eng::log("%s: a login with an unknown role; dropped", s.label().c_str());
    return;
  }

  // Each login gets a new id, even a repeated one on the same connection, so an id left over from
  // an earlier login does not reach the new one. The guest name is built from the id and so comes
  // after it.
  s.userId = _nextUserId++;
  if (!s.registered) s.loginName = "Guest#" + std::to_string(s.userId);
  s.loggedInAt = eng::Clock::wallMillis();
  static const char kHex[] = "0123456789abcdef";
  // A fresh code for each login. Sign-ups and statistics have to send it back, so one carrying the
  // code of an earlier login is dropped.
  s.accessCode.clear();
  for (size_t i = 0; i < kAccessCodeBytes; ++i) s.accessCode += kHex[_rng() % 16];
  _users[s.userId] = s.shared_from_this();
  if (s.registered) {
    _registeredUsers[s.fbId] = s.userId;
    _accounts.touchLastJoined(s.fbId, s.loggedInAt);
  }

  // The login answer starts from the current player counters, so a newcomer need not wait for the
  // next change to get them. The newcomer is in _users already but neither seated nor searching.
  auto data = counters();
  data->PutUtfString(msg::kAccessCode, s.accessCode);
  // account is set exactly when the login is registered, so it can be read here without another
  // check.
  if (s.registered) {
    data->PutUtfString("displayname", account->displayName);
    data->PutLong("dateregister", account->registeredAt);
    data->PutInt("gameWon", account->profile.won);
    data->PutInt("gameLost", account->profile.lost);
    data->PutInt("gameGins", account->profile.gins);
    data->PutInt("gameBigGins", account->profile.bigGins);
    data->PutInt("gameUndercut", account->profile.undercuts);
    data->PutInt("gameHighScore", account->profile.highScore);
    // The chips are an int32 in the profile but go out as a Double.
    data->PutDouble("chip", account->profile.chip);
    data->PutDouble("gameLevel", account->profile.level);
    data->PutUtfString("avartar", account->avatar);
  }
  auto login = proto::makeEvent(proto::ev::kLogin);
  login->PutSFSObject(proto::key::kUser, proto::makeMember(s.userId, s.loginName));
  login->PutSFSObject(proto::key::kData, data);
  s.send(*login);
  // The code goes out a second time as a user variable, after the login event that tells the
  // client its user id. It is not stored in s.vars, so it does not count against the variable
  // limits.
  auto update = proto::makeEvent(proto::ev::kUserVariablesUpdate);
  gs::Variables vars = {gs::Variable::create(msg::kAccessCode, s.accessCode)};
  update->PutSFSObject(proto::key::kUser, proto::makeMember(s.userId, s.loginName, vars));
  s.send(*update);
  eng::log("%s: logged in as a %s", s.label().c_str(), s.registered ? "registered player" : "guest");
}

// Ends the login but keeps the connection, on which the client may log in again. Leaving and
// erasing need the user id and fbId, so both are cleared only afterwards.
void Server::handleLogout(Session& s) {
  leaveEverything(s, false);
  _users.erase(s.userId);
  if (s.registered) _registeredUsers.erase(s.fbId);
  eng::log("%s: logged out", s.label().c_str());
  s.userId = 0;
  s.registered = false;
  s.fbId.clear();
  s.accessCode.clear();
  // The next login on this connection starts with its full allowance of variables.
  s.vars.clear();
  s.lastQuickJoin = boost::none;
  s.send(*proto::makeEvent(proto::ev::kLogout));
}

void Server::handleLeave(Session& s, const gs::SFSObject& frame) {
  // Find() is asked first to tell a missing room id, which is a valid request, from one of the
  // wrong type, which GetInt() below rejects.
  if (!frame.Find(proto::key::kRoomId)) {
    // A client that has joined no room yet: it leaves its search, or the table that was opened
    // for it while the leave was on its way.
    if (s.searching) {
      eng::log("%s: left the search", s.label().c_str());
      stopSearching(s.userId);
    } else if (Table* table = tableOf(s)) {
      table->leave(s.userId, true, nowMs());
    } else {
      eng::log("%s: a leave without a room, neither searching nor seated; dropped",
               s.label().c_str());
    }
    return;
  }
  auto roomId = frame.GetInt(proto::key::kRoomId);
  if (!roomId) {
    eng::log("%s: a leave with a room id that is no Int; dropped", s.label().c_str());
    return;
  }
  // A table's id is also its room id on the wire. The test for 0 keeps a leave of room 0 from
  // matching a user who sits nowhere.
  if (s.tableId != 0 && *roomId == s.tableId) {
    if (Table* table = tableOf(s)) table->leave(s.userId, true, nowMs());
    return;
  }
  if (s.searching) {
    // The popup was left while the server searched on after a table fell apart.
    eng::log("%s: left the search", s.label().c_str());
    stopSearching(s.userId);
    return;
  }
  eng::log("%s: a leave of room %d, which the user is not in; dropped", s.label().c_str(),
           *roomId);
}

// Applies the variables one by one: a null value removes a variable, another value adds or
// replaces it. The answer goes only to the sender and lists what was applied.
void Server::handleUserVariables(Session& s, const gs::SFSObject& frame) {
  auto vars = frame.GetSFSObject(proto::key::kVars);
  if (!vars) {
    eng::log("%s: user variables without \"vars\"; dropped", s.label().c_str());
    return;
  }
  // Counted once from what the user holds and then adjusted with each change, so variables later
  // in the frame are measured against the earlier ones.
  int64_t held = 0;
  for (const auto& v : s.vars) held += variableBytes(*v);
  gs::Variables changed;
  int refused = 0;
  for (const auto& v : proto::readVariables(*vars)) {
    if (v->Name() == msg::kAccessCode) {
      eng::log("%s: tried to set its own access code; left out", s.label().c_str());
      continue;
    }
    auto old = std::find_if(s.vars.begin(), s.vars.end(),
                            [&](const boost::shared_ptr<gs::Variable>& o) {
                              return o->Name() == v->Name();
                            });
    const bool replaces = old != s.vars.end();
    // Removals skip the limits, so a user who has reached them can still make room.
    if (!v->IsNull()) {
      const int64_t count = static_cast<int64_t>(s.vars.size()) + (replaces ? 0 : 1);
      // A replaced value's bytes are given back before the new ones are counted. With a limit of
      // 100 and 95 held, replacing 20 bytes by 24 gives 95 - 20 + 24 = 99 and passes. A refused
      // variable keeps its old value.
      const int64_t bytes = held - (replaces ? variableBytes(**old) : 0) + variableBytes(*v);
      if (count > _settings.maxUserVariables || bytes > _settings.maxUserVariableBytes) {
        ++refused;
        continue;
      }
    }
    if (replaces) {
      // Has to be read before the erase, which invalidates old.
      held -= variableBytes(**old);
      s.vars.erase(old);
    }
    if (!v->IsNull()) {
      held += variableBytes(*v);
      s.vars.push_back(v);
    }
    // Removals are included too, so the client hears that the variable is gone.
    changed.push_back(v);
  }
  if (refused > 0) {
    eng::log("%s: %d user variables left out: past %d variables or %d bytes", s.label().c_str(),
             refused, _settings.maxUserVariables, _settings.maxUserVariableBytes);
  }
  auto update = proto::makeEvent(proto::ev::kUserVariablesUpdate);
  update->PutSFSObject(proto::key::kUser, proto::makeMember(s.userId, s.loginName, changed));
  s.send(*update);
}

// ---- extension requests ----------------------------------------------------------------

void Server::handleExtension(Session& s, const gs::SFSObject& frame) {
  auto cmd = frame.GetUtfString(proto::key::kCmd);
  auto params = frame.GetSFSObject(proto::key::kParams);
  if (!cmd || !params) {
    eng::log("%s: an extension request without cmd or params; dropped", s.label().c_str());
    return;
  }
  // Extension requests are served at server level only; the table is found through the session,
  // not through a room id in the frame.
  if (frame.ContainsKey(proto::key::kRoomId)) {
    eng::log("%s: room-level request \"%s\" is not served; dropped", s.label().c_str(),
             cmd->c_str());
    return;
  }
  if (*cmd == ServerCommand::kSignUpReq) {
    handleSignUp(s, *params);
  } else if (*cmd == ServerCommand::kSubmitUserStatisticReq) {
    handleSubmitStats(s, *params);
  } else if (*cmd == ServerCommand::kQuickJoinReq) {
    handleQuickJoin(s, *params);
  } else {
    // Whatever is not one of the three commands above ends up here, and handleTableRequest() logs
    // the ones it does not know.
    handleTableRequest(s, *cmd, *params);
  }
}

// Makes an account from a guest login. The session stays a guest: the client has to log in again
// to use the account. Requests that are malformed or do not fit the login are dropped silently;
// refused credentials and failed writes are answered.
void Server::handleSignUp(Session& s, const gs::SFSObject& params) {
  auto signUp = msg::readSignUp(params);
  if (!signUp) {
    eng::log("%s: a sign-up with missing or mistyped keys; dropped", s.label().c_str());
    return;
  }
  if (s.registered || signUp->info.registered) {
    eng::log("%s: a sign-up from a registered login; dropped", s.label().c_str());
    return;
  }
  if (signUp->accessCode != s.accessCode) {
    eng::log("%s: a sign-up with another access code; dropped", s.label().c_str());
    return;
  }
  std::string fault = msg::findUserInfoFault(signUp->info);
  if (!fault.empty()) {
    eng::log("%s: a sign-up with %s; dropped", s.label().c_str(), fault.c_str());
    return;
  }
  auto answer = [&s](int result, const char* text) {
    auto p = SFSObject::NewInstance();
    p->PutInt("result", result);
    p->PutText("msg", text);
    s.send(*msg::makeResponse(ServerCommand::kSignUpReq, p));
  };
  std::string fbId;
  fault = checkCredentials(signUp->userName, signUp->password, signUp->token, fbId);
  if (!fault.empty()) {
    eng::log("%s: sign-up refused: %s", s.label().c_str(), fault.c_str());
    answer(msg::kSignUpFailed, "Sign-up refused");
    return;
  }
  // An existing account counts as success, so a repeated sign-up does no harm, but its stored
  // profile is not replaced by the one sent.
  if (_accounts.find(fbId)) {
    eng::log("%s: signed up an account that exists; it signs in again", s.label().c_str());
    answer(msg::kSignUpOk, "Welcome back");
    return;
  }
  Account account;
  account.fbId = fbId;
  account.displayName = signUp->displayName;
  account.email = signUp->email;
  account.avatar = signUp->avatar;
  account.appGroup = signUp->appGroup;
  account.profile = signUp->info;
  // The guest's own profile says false here, as checked above, while the stored one belongs to a
  // registered player.
  account.profile.registered = true;
  account.registeredAt = eng::Clock::wallMillis();
  account.lastJoinedAt = account.registeredAt;
  if (!_accounts.create(account)) {
    answer(msg::kSignUpFailed, "The account could not be made");
    return;
  }
  // A guest with 3 won and 0 lost has something to move and gets the transfer result; one with 0
  // and 0 gets the plain one.
  const bool played = signUp->info.won + signUp->info.lost > 0;
  eng::log("%s: signed up a new account", s.label().c_str());
  answer(played ? msg::kSignUpOkTransfer : msg::kSignUpOk, "Welcome");
}

// Hands the profile sent by a registered client to the store as it is, without adding to the old
// totals. The client gets no answer, whether it is stored or dropped; only the log tells.
void Server::handleSubmitStats(Session& s, const gs::SFSObject& params) {
  auto info = msg::readUserInfo(params);
  auto ac = params.GetText(msg::kAccessCode);
  if (!info || !ac) {
    eng::log("%s: statistics with missing or mistyped keys; dropped", s.label().c_str());
    return;
  }
  if (!s.registered || !info->registered) {
    eng::log("%s: statistics from a guest; dropped", s.label().c_str());
    return;
  }
  if (*ac != s.accessCode) {
    eng::log("%s: statistics with another access code; dropped", s.label().c_str());
    return;
  }
  std::string fault = msg::findUserInfoFault(*info);
  if (!fault.empty()) {
    eng::log("%s: statistics with %s; dropped", s.label().c_str(), fault.c_str());
    return;
  }
  if (!_accounts.updateProfile(s.fbId, *info)) {
    eng::log("%s: statistics for an account that could not be written; dropped", s.label().c_str());
    return;
  }
  eng::log("%s: profile stored with coins %d, %d won, %d lost", s.label().c_str(), info->chip,
           info->won, info->lost);
}

void Server::handleQuickJoin(Session& s, const gs::SFSObject& params) {
  auto request = msg::readQuickJoin(params);
  if (!request) {
    eng::log("%s: a quick join with missing or mistyped keys; dropped", s.label().c_str());
    return;
  }
  std::string fault = msg::findQuickJoinFault(*request);
  // Checked only if no fault was found before, so the log names the first one.
  if (fault.empty() && request->info.registered != s.registered) {
    fault = "a registered flag that is not its login's";
  }
  if (!fault.empty()) {
    eng::log("%s: a quick join with %s; dropped", s.label().c_str(), fault.c_str());
    return;
  }
  // A seated user's request is offered to the table first; only when the table does not take it
  // does the search below begin.
  if (Table* table = tableOf(s)) {
    if (table->quickJoinAgain(s.userId, nowMs())) return;
  }
  if (s.searching && s.lastQuickJoin && sameTable(*s.lastQuickJoin, *request)) {
    // The profile in the new request replaces the older one, while the waiting time that leads to
    // a robot keeps running.
    s.lastQuickJoin = request;  // a repeat: the place in the search is kept
    return;
  }
  s.lastQuickJoin = request;
  // Needed before startSearching(), which does nothing while the searching flag is set. A changed
  // request therefore goes to the end of the queue with a new waiting time.
  stopSearching(s.userId);
  startSearching(s);
}

void Server::handleTableRequest(Session& s, const std::string& cmd, const gs::SFSObject& p) {
  Table* table = tableOf(s);
  int64_t now = nowMs();
  // Handled before the check for a table, because a rematch can also be asked for after the table
  // is gone. The last quick join then serves as the new search.
  if (cmd == ServerCommand::kPlayGameAgainReq) {
    if (table) {
      table->playAgain(s.userId, now);
    } else if (s.lastQuickJoin && !s.searching) {
      startSearching(s);
    } else {
      eng::log("%s: a rematch with no table and no earlier search; dropped", s.label().c_str());
    }
    return;
  }
  // Unknown commands are sorted out before the table is looked at, so they are logged as unknown
  // and the last branch below can only be kPlayingGameCmdReq.
  if (cmd != ServerCommand::kConfirmReadyReq && cmd != ServerCommand::kPlayNewRoundReq && cmd != ServerCommand::kPlayingGameCmdReq) {
    eng::log("%s: unknown request \"%s\"; dropped", s.label().c_str(), cmd.c_str());
    return;
  }
  if (!table) {
    eng::log("%s: \"%s\" at no table; dropped", s.label().c_str(), cmd.c_str());
    return;
  }
  if (cmd == ServerCommand::kConfirmReadyReq) {
    table->confirmReady(s.userId, now);
  } else if (cmd == ServerCommand::kPlayNewRoundReq) {
    auto winner = p.GetInt("uIDWinRound");
    if (!winner) {
      eng::log("%s: a next-hand request without uIDWinRound; dropped", s.label().c_str());
      return;
    }
    table->newRound(s.userId, *winner, now);
  } else {
    auto command = p.GetText("cmd");
    auto card = p.GetInt("curDiscardCard");
    if (!command || !card) {
      eng::log("%s: a table command without cmd or curDiscardCard; dropped", s.label().c_str());
      return;
    }
    // The profiles of a match end must be present, but they are only logged here; the stored
    // profile changes through handleSubmitStats().
    if (*command == PlayingGameCommand::kGameOver) {
      const auto reported = msg::readUserInfo(p);
      if (!reported || !p.GetSFSObject("UserInfoNPC")) {
        eng::log("%s: a match end without its profiles; dropped", s.label().c_str());
        return;
      }
      eng::log("%s: match end reported with coins %d, %d won, %d lost", s.label().c_str(),
               reported->chip, reported->won, reported->lost);
    }
    table->command(s.userId, *command, *card, now);
  }
}

// ---- matchmaking -----------------------------------------------------------------------

void Server::startSearching(Session& s) {
  // Keeps a user in the queue at most once and guarantees that a queued user has a quick join
  // request, which matchWaiting() reads without checking.
  if (s.searching || !s.lastQuickJoin) return;
  s.searching = true;
  _waiting.push_back({s.userId, nowMs()});
}

// Clears the flag and the queue entry together, as the two have to agree. Calling it for a user
// who is not searching, or no longer exists, is harmless.
void Server::stopSearching(int32_t userId) {
  auto it = _users.find(userId);
  if (it != _users.end()) it->second->searching = false;
  _waiting.erase(std::remove_if(_waiting.begin(), _waiting.end(),
                                [userId](const Waiting& w) { return w.userId == userId; }),
                 _waiting.end());
}

// Pairs waiting users first and turns to robots only when no two requests fit. The queue is in
// order of arrival, so the longest waiting go first: with classic, straight and classic at equal
// stakes, the first and third are paired and the second waits on.
void Server::matchWaiting() {
  if (_waiting.empty()) return;
  int64_t now = nowMs();
  for (size_t i = 0; i < _waiting.size(); ++i) {
    Session& a = *_users.at(_waiting[i].userId);
    for (size_t j = i + 1; j < _waiting.size(); ++j) {
      Session& b = *_users.at(_waiting[j].userId);
      if (!sameTable(*a.lastQuickJoin, *b.lastQuickJoin)) continue;
      int32_t first = a.userId;
      int32_t second = b.userId;
      // Both are taken out of the queue before the table opens, so they cannot be matched again
      // while it does.
      stopSearching(first);
      stopSearching(second);
      openTable(requestOf(*a.lastQuickJoin), {profileOf(a), profileOf(b)}, false);
      // The queue has changed and i and j no longer fit it, so the search starts over and this
      // call ends.
      matchWaiting();
      return;
    }
  }
  if (_settings.robotMode == RobotMode::kOff) return;
  for (size_t i = 0; i < _waiting.size(); ++i) {
    // With robotAfterMs at 5000, a user queued at 10000 gets a robot from 15000 on, at the next
    // tick or request.
    if (now - _waiting[i].since < _settings.robotAfterMs) continue;
    Session& s = *_users.at(_waiting[i].userId);
    stopSearching(s.userId);
    seatRobot(s);
    matchWaiting();
    return;
  }
}

// Needs a session with a quick join request: the name, avatar, country and statistics come from
// that request, the rest from the login.
SeatProfile Server::profileOf(const Session& s) const {
  SeatProfile p;
  p.userId = s.userId;
  p.loginName = s.loginName;
  p.publicName = "player" + std::to_string(s.userId);
  p.displayName = s.lastQuickJoin->displayName;
  p.avatar = s.lastQuickJoin->avatar;
  p.country = s.lastQuickJoin->country;
  p.appGroup = s.appGroup;
  p.info = s.lastQuickJoin->info;
  p.registeredAt = s.registeredAt;
  p.lastJoinedAt = s.loggedInAt;
  return p;
}

void Server::seatRobot(Session& s) {
  SeatProfile robot;
  // Robot ids count downwards and are negative, so they cannot meet a user id; the minus sign
  // below turns them into a readable name.
  robot.userId = _nextRobotId--;
  robot.robot = true;
  robot.loginName = robot.publicName = "robot" + std::to_string(-robot.userId);
  robot.displayName = kRobotNames[_rng() % (sizeof(kRobotNames) / sizeof(kRobotNames[0]))];
  robot.avatar = std::to_string(1 + _rng() % kBuiltInAvatars);
  robot.country = "US";
  // Gives levels from 1.00 to 20.99.
  robot.info.level = 1.0 + static_cast<double>(_rng() % 2000) / 100.0;
  // The robot can pay for several games: at a bet of 50 it holds between 5 * 50 = 250 and 24 * 50
  // = 1200 chips.
  robot.info.chip = s.lastQuickJoin->bet * static_cast<int32_t>(5 + _rng() % 20);
  robot.info.won = static_cast<int32_t>(_rng() % 200);
  robot.info.lost = static_cast<int32_t>(_rng() % 200);
  // Derived from the wins so that the figures fit together: 120 won gives 30 gins, 6 big gins and
  // 12 undercuts.
  robot.info.gins = robot.info.won / 4;
  robot.info.bigGins = robot.info.won / 20;
  robot.info.undercuts = robot.info.won / 10;
  robot.info.highScore = 100 + static_cast<int32_t>(_rng() % 300);
  // Up to 999 days ago, a day being 86400000 ms. The cast to 64 bits comes before the
  // multiplication, whose result would not fit in 32.
  robot.registeredAt = eng::Clock::wallMillis() - static_cast<int64_t>(_rng() % 1000) * 86400000;
  robot.lastJoinedAt = eng::Clock::wallMillis();
  std::array<SeatProfile, 2> seats = {profileOf(s), robot};
  // Seats are drawn by lot, so the player does not always have the first one.
  if (_rng() % 2) std::swap(seats[0], seats[1]);
  // Only in kServer mode does the server move for the robot; otherwise the client plays it.
  openTable(requestOf(*s.lastQuickJoin), seats, _settings.robotMode == RobotMode::kServer);
}

void Server::openTable(const TableRequest& request, const std::array<SeatProfile, 2>& seats,
                       bool useServerBot) {
  int32_t id = _nextTableId++;
  TableHost& host = *this;
  auto table = std::make_unique<Table>(id, request, seats, useServerBot, _settings, host,
                                       static_cast<uint32_t>(_rng()));
  // Moving the unique_ptr into the map leaves the table itself in place, so this reference stays
  // valid.
  Table& t = *table;
  _tables[id] = std::move(table);
  // The seats are linked before t.open(), so callbacks and lookups during the opening find the
  // table, and a seat released meanwhile is not linked again afterwards. Robots have no session to
  // link.
  for (const SeatProfile& seat : seats) {
    if (!seat.robot) _users.at(seat.userId)->tableId = id;
  }
  const bool robot = seats[0].robot || seats[1].robot;
  eng::log("%s: opened (%s)", t.getName().c_str(),
           !robot ? "seated" : useServerBot ? "server robot" : "robot played by the client");
  t.open(nowMs());
}

// Returns null both for a user without a seat and for an id whose table is gone, so callers need
// just one check.
Table* Server::tableOf(const Session& s) {
  if (s.tableId == 0) return nullptr;
  auto it = _tables.find(s.tableId);
  return it == _tables.end() ? nullptr : it->second.get();
}

// Takes a user out of the search and its table. Must run while the user is still in _users.
// requested is false for closed connections, kicks and logouts; a leave the player asked for goes
// to the table directly, with true.
void Server::leaveEverything(Session& s, bool requested) {
  stopSearching(s.userId);
  if (Table* table = tableOf(s)) table->leave(s.userId, requested, nowMs());
  s.tableId = 0;
  s.searching = false;
}

void Server::sweepTables() {
  // The flag set by released() spares the walk through the tables when no seat was given up since
  // the last sweep.
  if (!_tableFreed) return;
  _tableFreed = false;
  for (auto it = _tables.begin(); it != _tables.end();) {
    if (it->second->isEmpty()) {
      eng::log("%s: closed", it->second->getName().c_str());
      it = _tables.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- TableHost -------------------------------------------------------------------------

void Server::send(int32_t userId, const boost::shared_ptr<gs::SFSObject>& frame) {
  // A table may still address a user who has gone, or a robot; the frame is then dropped.
  auto it = _users.find(userId);
  if (it != _users.end()) it->second->send(*frame);
}

// Called by a table when it lets a user go. It only marks the table for sweeping, because the
// table is still running, and leaves the matching to the next request or tick.
void Server::released(int32_t userId, bool searchAgain) {
  auto it = _users.find(userId);
  if (it == _users.end()) return;
  Session& s = *it->second;
  s.tableId = 0;
  _tableFreed = true;
  if (searchAgain) startSearching(s);
}

// ---- player counters -------------------------------------------------------------------

std::array<int32_t, 4> Server::countPlayers() const {
  // Each user is counted at most once: a seated one under the table's mode, a searching one under
  // the mode asked for.
  std::array<int32_t, 4> counts = {{0, 0, 0, 0}};
  for (const auto& entry : _users) {
    const Session& s = *entry.second;
    int32_t mode = 0;
    if (s.tableId != 0) {
      auto table = _tables.find(s.tableId);
      if (table != _tables.end()) mode = table->second->getRequest().mode;
    } else if (s.searching && s.lastQuickJoin) {
      mode = s.lastQuickJoin->mode;
    }
    // The check keeps the index inside the array, which needs GModeHollywood to be no more than
    // three above GModeClassic.
    if (mode >= GModeClassic && mode <= GModeHollywood) ++counts[mode - GModeClassic];
  }
  return counts;
}

// Builds a new object on each call, so handleLogin() can add its own keys to the result.
boost::shared_ptr<gs::SFSObject> Server::counters() const {
  auto counts = countPlayers();
  auto data = SFSObject::NewInstance();
  for (size_t i = 0; i < counts.size(); ++i) data->PutInt(kCounterKeys[i], counts[i]);
  return data;
}

void Server::sendCountersIfChanged() {
  auto counts = countPlayers();
  // Compared with the last broadcast, so nothing is sent when, say, one player leaves a mode and
  // another joins it between two checks.
  if (counts == _lastCounters) return;
  _lastCounters = counts;
  auto frame = msg::makeResponse(ServerCommand::kPlayerCounterRes, counters());
  for (const auto& entry : _users) entry.second->send(*frame);
}

}  // namespace server
