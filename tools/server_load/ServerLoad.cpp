// Load tool of the development game server (not a test): starts ginrummy_server, opens N TCP
// clients on loopback, seats them in N/2 tables and plays hands as fast as the tables and the
// server's flood limit allow. Every client mirrors its table's hand in the rules' hand model
// and only makes legal moves. Reports relayed moves per second, relay latency (the sender's
// send to the other seat's receipt), moves lost or out of order, clients dropped, and the
// server's CPU time and peak memory.
//
//   ginrummy_server_load --server PATH [--clients 1000] [--seconds 20] [--rate 40]
//                        [--server-rate 50]
//   ginrummy_server_load --port N --server-pid PID [--bet-base 100] ...   (a running server)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSObject.h"
#include "rules/HandModel.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using gs::SFSObject;
using Clock = std::chrono::steady_clock;
namespace proto = gs::proto;

// Counts for the whole process, written by the clients' handlers. relayed, hands and latenciesUs
// grow only while measuring is set. lost, reordered and dropped also count what happens during the
// seating, so they can be above zero before the measured time begins.
struct Totals {
  int64_t relayed = 0;
  int64_t lost = 0;
  int64_t reordered = 0;
  int64_t dropped = 0;
  int64_t hands = 0;
  std::vector<double> latenciesUs;
};
// No lock guards these globals or the shared tables: the handlers run inside io.run_for, which
// main calls from one thread. Running the io_context on several threads would need locking here.
Totals totals;
bool measuring = false;
// Wagers of this process's pairs start here, so that processes sharing a server never mix.
int gBetBase = 100;

struct BenchTable;

// One connection and one seat. After the connect it logs in, asks for a quick join, confirms that
// it is ready, and from then on answers what arrives: a deal, a relayed move, a drawn hand. Moves
// take a second path, from onMirrorChanged through scheduleMove and the timer to makeMove, which
// sends and may schedule again. Handlers capture a shared_ptr to the client, so it must be owned
// by a shared_ptr before start is called.
class BenchClient : public std::enable_shared_from_this<BenchClient> {
 public:
  // The rate becomes the shortest gap between two moves: 40 a second gives 25000 microseconds. The
  // rate is a divisor, so it must be above zero, which main checks.
  BenchClient(asio::io_context& io, int index, double rate) : _socket(io), _timer(io),
      _index(index), _interval(std::chrono::microseconds(static_cast<int64_t>(1e6 / rate))) {}

  void start(int port, std::shared_ptr<BenchTable> table, Seat hint);
  void onMirrorChanged();
  bool closedByServer = false;
  int32_t userId = 0;
  Seat seat = kNoSeat;
  std::shared_ptr<BenchTable> table;

 private:
  void read();
  void send(const SFSObject& frame);
  void sendExt(const char* cmd, boost::shared_ptr<SFSObject> params);
  void onFrame(const SFSObject& frame);
  void onResponse(const std::string& cmd, const SFSObject& params);
  void scheduleMove();
  void makeMove();

  tcp::socket _socket;
  asio::steady_timer _timer;
  int _index;
  Clock::duration _interval;
  Clock::time_point _lastSend{};
  bool _moveScheduled = false;
  // Reset with each start_game_res, since the ids are compared within one hand.
  int32_t _lastCmdId = 0;  // the last cmdID this seat received this hand
  gs::FrameReader _reader;
  std::array<uint8_t, 16384> _buffer{};
  std::deque<std::vector<uint8_t>> _writes;
};

// Both seats of one table share it: the mirror hand and the moves on their way.
struct BenchTable {
  // Indexed by the seat that pre_start_res assigns, so seats[0] need not be the client of the pair
  // that was created first.
  std::array<std::shared_ptr<BenchClient>, 2> seats;  // by seat once known
  std::array<int32_t, 2> ids{{0, 0}};
  HandModel mirror;
  bool playing = false;
  int started = 0;     // start_game_res received this hand
  int dealsDone = 0;
  struct Sent {
    std::string cmd;
    Clock::time_point at;
    Seat by;
  };
  // A move of the seat is still on its way to the other seat.
  bool sending(Seat seat) const {
    // Asked about the other seat before a move, as the mirror alone does not tell whether that
    // seat's last move has arrived.
    return std::any_of(inFlight.begin(), inFlight.end(), [seat](const Sent& s) { return s.by == seat; });
  }
  // One queue serves both seats, because a seat moves only when nothing of the other is on its
  // way. The entries waiting together thus come from one seat, and the front is the next move due.
  std::deque<Sent> inFlight;  // moves sent, not yet received by the other seat
  // The fixed seed gives each table the same series of numbers, so the choice of discards repeats
  // when the deals and the legal moves do.
  std::mt19937 rng{7};
};

void BenchClient::start(int port, std::shared_ptr<BenchTable> t, Seat) {
  table = std::move(t);
  auto self = shared_from_this();
  _socket.async_connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)},
                        [this, self](const boost::system::error_code& ec) {
                          if (ec) {
                            std::fprintf(stderr, "connect failed: %s\n", ec.message().c_str());
                            ++totals.dropped;
                            return;
                          }
                          // Sends small frames at once. With Nagle's algorithm left on, the wait
                          // to fill a segment could show up as relay latency.
                          _socket.set_option(tcp::no_delay(true));
                          auto login = proto::makeRequest(proto::op::kLogin);
                          login->PutUtfString("zone", "GinRummy");
                          login->PutUtfString("user", "");
                          login->PutUtfString("pass", "");
                          auto p = SFSObject::NewInstance();
                          p->PutText("role", "guest");
                          login->PutSFSObject("params", p);
                          send(*login);
                          read();
                        });
}

void BenchClient::send(const SFSObject& frame) {
  auto encoded = gs::encodeFrame(frame);
  // async_write does not copy its buffer, so the bytes stay in the deque until the write
  // completes. Adding at the back of a deque leaves its front element in place.
  _writes.push_back(std::move(encoded.bytes));
  // More than one entry means that a write is under way, and its handler will go on to this frame.
  // Two async_write calls at a time on one socket could mix their bytes.
  if (_writes.size() > 1) return;
  auto self = shared_from_this();
  auto writeFront = std::make_shared<std::function<void()>>();
  *writeFront = [this, self, writeFront] {
    asio::async_write(_socket, asio::buffer(_writes.front()),
                      [this, self, writeFront](const boost::system::error_code& ec, size_t) {
                        // After an error the front entry stays, so later frames are queued and not
                        // written. A closed connection is counted in read.
                        if (ec) return;
                        _writes.pop_front();
                        if (!_writes.empty()) (*writeFront)();
                      });
  };
  (*writeFront)();
}

void BenchClient::sendExt(const char* cmd, boost::shared_ptr<SFSObject> params) {
  auto frame = proto::makeRequest(proto::op::kExtension);
  frame->PutUtfString("cmd", cmd);
  frame->PutSFSObject("params", params ? params : SFSObject::NewInstance());
  send(*frame);
}

void BenchClient::read() {
  auto self = shared_from_this();
  _socket.async_read_some(asio::buffer(_buffer), [this, self](const boost::system::error_code& ec,
                                                               size_t n) {
    if (ec) {
      // An aborted operation was cancelled on this side, so it does not count as a drop.
      if (ec != asio::error::operation_aborted) {
        closedByServer = true;
        ++totals.dropped;
      }
      return;
    }
    std::vector<std::vector<uint8_t>> bodies;
    _reader.feed(_buffer.data(), n, bodies);
    // One read can complete several frames or none, so the bodies are handled in a loop. A body
    // that fails to decode is skipped without being counted.
    for (const auto& body : bodies) {
      auto decoded = gs::decodeFrameBody(body.data(), body.size());
      if (decoded.ok()) onFrame(*decoded.object);
    }
    // The next read starts after the bodies are handled, as both use the same _buffer.
    read();
  });
}

void putInfo(SFSObject& p) {
  p.PutDouble("gameLevel", 1.0);
  p.PutInt("chip", 10000);
  p.PutBool("isRegistered", false);
  for (const char* k : {"gameWon", "gameLost", "gameGins", "gameBigGins", "gameUndercut",
                        "gameHighScore"}) {
    p.PutInt(k, 0);
  }
}

void BenchClient::onFrame(const SFSObject& frame) {
  std::string ev = frame.GetUtfString("ev").value_or("");
  if (ev == "LOGIN") {
    userId = frame.GetSFSObject("user")->GetInt("id").value_or(0);
    auto p = SFSObject::NewInstance();
    putInfo(*p);
    // Clients 0 and 1 bet 100, clients 2 and 3 bet 101, and so on. With 1000 clients the wagers
    // run from 100 to 599, so a second process on the same server needs a --bet-base of 600 or
    // more.
    p->PutInt("gameBet", gBetBase + _index / 2);  // one wager per pair: the pair meets
    p->PutInt("gameMode", 3);
    p->PutInt("gamePoints", 100000);  // a match that is not decided during the run
    p->PutBool("isGameCustom", false);
    p->PutUtfString("displayname", "load");
    p->PutText("avartar", "1");
    p->PutText("country", "US");
    p->PutInt("testGameMode", 0);
    sendExt("quick_join_req", p);
  } else if (ev == "EXTENSION_RESPONSE") {
    auto params = frame.GetSFSObject("params");
    if (params) onResponse(frame.GetUtfString("cmd").value_or(""), *params);
  }
}

void BenchClient::onResponse(const std::string& cmd, const SFSObject& params) {
  BenchTable& t = *table;
  if (cmd == "pre_start_res") {
    auto desks = params.GetSFSObject("pre_start_res")->GetSFSArray("list_desk");
    for (size_t i = 0; i < desks->Size(); ++i) {
      auto d = desks->GetSFSObject(i);
      Seat s = d->GetInt("dID").value_or(0);
      // Both clients of the pair write the same two ids here. Each finds its own seat by its user
      // id, which the login answer has set before.
      t.ids[s] = d->GetInt("uID").value_or(0);
      if (t.ids[s] == userId) seat = s;
    }
    t.seats[seat] = shared_from_this();
    sendExt("confirm_ready_req", nullptr);
  } else if (cmd == "start_game_res") {
    auto start = params.GetSFSObject("start_game_res");
    _lastCmdId = 0;
    // Both seats receive the deal, but the shared mirror must be set up once. The first receipt
    // makes the count 1 and builds the hand; the second makes it 2, which goes back to 0 and skips
    // the setup, ready for the next hand.
    if (++t.started == 2) t.started = 0;
    if (t.started == 1) {
      if (measuring) ++totals.hands;
      HandDeal deal;
      auto stock = *start->GetIntArray("listDeckCard");
      deal.stock.assign(stock.begin(), stock.end());
      deal.upCard = *start->GetInt("firstDiscardCard");
      for (Seat s = 0; s < 2; ++s) {
        // The cards are listed under the user id, not the seat, so the ids from pre_start_res have
        // to be known by now.
        auto cards = *start->GetIntArray("uCards" + std::to_string(t.ids[s]));
        deal.hands[s].assign(cards.begin(), cards.end());
      }
      int32_t dealer = *start->GetInt("dealerID");
      t.mirror.init(GModeClassic, dealer == t.ids[0] ? 0 : 1, deal);
      // Moves left from the last hand are dropped here without being counted as lost.
      t.inFlight.clear();
      t.dealsDone = 0;
    }
    auto p = SFSObject::NewInstance();
    p->PutText("cmd", "cmd_finish_deal");
    p->PutInt("curDiscardCard", 0);
    sendExt("playing_game_cmd_req", p);
  } else if (cmd == "playing_game_cmd_res") {
    int32_t id = params.GetInt("cmdID").value_or(0);
    std::string name = params.GetUtfString("cmd").value_or("");
    // With the ids 5, 7, 6 the last counts once, and the maximum stays 7. An id equal to the last
    // one counts too, as does a missing id, which reads as 0. Gaps are not counted here.
    if (id <= _lastCmdId) ++totals.reordered;
    _lastCmdId = std::max(_lastCmdId, id);
    if (name == "cmd_finish_deal") {
      // Counts the receipts of both seats together. Play starts at the second, and both seats are
      // asked because only the one to act will schedule a move.
      if (++t.dealsDone == 2) {
        t.mirror.finishDeal();
        t.seats[0]->onMirrorChanged();
        t.seats[1]->onMirrorChanged();
      }
      return;
    }
    // A drawn hand reaches both seats. The copy that comes first takes the entry off the queue
    // below, whichever seat it is for; the second finds the queue empty, which must not count as
    // lost.
    if (name == "cmd_draw" && t.mirror.getResult().drawn && t.mirror.getSeatToAct() == kNoSeat &&
        t.inFlight.empty()) {
      // the drawn hand's copy to its own sender
    } else if (t.inFlight.empty() || t.inFlight.front().cmd != name) {
      // The queue is left as it is after a mismatch, so the expected move can still arrive and be
      // matched.
      ++totals.lost;
      std::fprintf(stderr, "unexpected %s (cmdID %d) at seat %d; expected %s\n", name.c_str(), id,
                   seat, t.inFlight.empty() ? "nothing" : t.inFlight.front().cmd.c_str());
    } else {
      if (measuring) {
        // Both seats live in this process and read the same steady clock, so the two times can be
        // subtracted directly. The start is taken before encoding, and so includes any wait in the
        // sender's write queue.
        ++totals.relayed;
        totals.latenciesUs.push_back(std::chrono::duration<double, std::micro>(
                                         Clock::now() - t.inFlight.front().at)
                                         .count());
      }
      t.inFlight.pop_front();
    }
    if (name == "cmd_draw" && t.mirror.getPhase() == HandPhase::kHandOver) {
      // The deal passes on after a drawn hand.
      auto p = SFSObject::NewInstance();
      // Names the player who did not deal: after a drawn hand dealt by seat 0 this is ids[1]. Each
      // seat sends the request when its copy of cmd_draw arrives.
      p->PutInt("uIDWinRound", t.ids[otherSeat(t.mirror.getDealer())]);
      sendExt("play_new_round_req", p);
      return;
    }
    onMirrorChanged();
  }
}

// The mirror is shared and the sender applies its move at once, so a seat acts only once it
// received every move of the other seat: the server has then seen them too.
void BenchClient::onMirrorChanged() {
  if (table->mirror.getSeatToAct() == seat && !table->sending(otherSeat(seat))) scheduleMove();
}

void BenchClient::scheduleMove() {
  // Several events can ask for the same move. A second expires_at would cancel the wait already
  // running, so one pending wait is kept.
  if (_moveScheduled) return;
  _moveScheduled = true;
  // The later of now and the last move plus the gap. At 40 moves a second, a move 10 ms after the
  // last waits another 15 ms. The first one goes at once, since _lastSend starts at the clock's
  // epoch. Login and join frames do not count.
  auto at = std::max(Clock::now(), _lastSend + _interval);
  _timer.expires_at(at);
  auto self = shared_from_this();
  _timer.async_wait([this, self](const boost::system::error_code& ec) {
    // Cleared before makeMove, which may schedule this seat's next move from inside the call.
    _moveScheduled = false;
    if (!ec) makeMove();
  });
}

void BenchClient::makeMove() {
  BenchTable& t = *table;
  HandModel& m = t.mirror;
  // Checked again, because the mirror may have changed while the timer ran.
  if (m.getSeatToAct() != seat || t.sending(otherSeat(seat))) return;
  // Keep the hand going: pass, draw from the stock, discard at random; never declare; end the
  // hand as drawn once the stock is empty.
  std::vector<HandMove> legal = m.getLegalMoves();
  // A fallback for when no case below applies, such as a pass. The list must hold at least one
  // move.
  HandMove move = legal.front();
  std::vector<HandMove> discards;
  for (const HandMove& l : legal) {
    // Ending the hand as drawn wins over the rest: the discards collected so far are cleared so
    // that they cannot replace it after the loop.
    if (l.kind == MoveKind::kDrawnHand) { move = l; discards.clear(); break; }
    if (l.kind == MoveKind::kStockToHand) move = l;
    if (l.kind == MoveKind::kHandToPile) discards.push_back(l);
  }
  if (!discards.empty()) move = discards[t.rng() % discards.size()];
  // The name is also what the receiving seat compares with the front of the queue, so it has to
  // match the name the server relays.
  const char* cmd = move.kind == MoveKind::kPass          ? "cmd_pass"
                    : move.kind == MoveKind::kStockToHand ? "cmd_pick_deck"
                    : move.kind == MoveKind::kHandToPile  ? "cmd_discard"
                    : move.kind == MoveKind::kDrawnHand   ? "cmd_draw"
                                                          : "cmd_pick_discard";
  // The mirror moves on before the other seat knows of it. The inFlight entry added below holds
  // that seat back until the move arrives.
  m.applyMove(move);
  auto p = SFSObject::NewInstance();
  p->PutText("cmd", cmd);
  p->PutInt("curDiscardCard", move.card == kNoCard ? 0 : move.card);
  _lastSend = Clock::now();
  t.inFlight.push_back({cmd, _lastSend, seat});
  sendExt("playing_game_cmd_req", p);
  // After drawing a card the same seat still has to discard, and no message will prompt it, so it
  // schedules itself. When the turn has passed on, the call does nothing.
  if (move.kind != MoveKind::kDrawnHand) onMirrorChanged();
}

constexpr const char* kUsage =
    "usage: ginrummy_server_load --server PATH | --port N [--server-pid PID]\n"
    "  --server PATH      start this ginrummy_server for the run\n"
    "  --port N           use a server already listening on 127.0.0.1:N\n"
    "  --server-pid PID   that server's process, for its CPU time and memory\n"
    "  --clients N        clients, two a table (default 1000)\n"
    "  --seconds S        measured time, after 3 s of seating (default 20)\n"
    "  --rate R           moves a second of each client at most (default 40)\n"
    "  --server-rate R    the started server's --rate (default 50)\n"
    "  --bet-base B       first wager of this process's tables, so that processes sharing a\n"
    "                     server never mix (default 100)\n";

// CPU time the process has used, in seconds; -1 when it cannot be read.
double cpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses and may hold spaces.
  size_t close = text.rfind(')');
  // The search runs from the end because the command name may itself hold a closing parenthesis.
  // Two characters further on, past the space, the state field begins.
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // utime and stime are the 14th and 15th fields; the state (3rd) comes first here.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  // The kernel gives these times in clock ticks: at 100 ticks a second, 250 ticks are 2.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Peak resident memory in KiB since the process started, so it includes the seating and, for a
// server already running, whatever it did before. Gives -1 when the file or the entry is not
// there.
long peakKb(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string serverPath;
  int clients = 1000, seconds = 20, serverRate = 50, port = 0, serverPid = 0, betBase = 100;
  double rate = 40;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Handled before the check for a value, as help is the one flag that takes none.
    if (flag == "--help" || flag == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n%s", flag.c_str(), kUsage);
      return 2;
    }
    const char* value = argv[++i];
    if (flag == "--server") serverPath = value;
    else if (flag == "--clients") clients = std::atoi(value);
    else if (flag == "--seconds") seconds = std::atoi(value);
    else if (flag == "--rate") rate = std::atof(value);
    else if (flag == "--server-rate") serverRate = std::atoi(value);
    else if (flag == "--port") port = std::atoi(value);
    else if (flag == "--server-pid") serverPid = std::atoi(value);
    else if (flag == "--bet-base") betBase = std::atoi(value);
    else {
      std::fprintf(stderr, "unknown flag %s\n%s", flag.c_str(), kUsage);
      return 2;
    }
  }
  gBetBase = betBase;
  // atoi and atof turn text that is not a number into 0, so a mistyped count or rate ends here as
  // well. An odd number of clients passes, but the last one then has a wager that no other client
  // of this process shares.
  if ((serverPath.empty() && port == 0) || clients < 2 || seconds < 1 || rate <= 0) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  eng::setLogToStderr(false);
  // A write to a closed connection or pipe then returns an error and does not end the process. An
  // ignored signal stays ignored through fork and exec, so the started server inherits this.
  signal(SIGPIPE, SIG_IGN);
  // The process id in the name keeps load processes running side by side from sharing a directory.
  std::string data = "/tmp/gr_server_load_" + std::to_string(getpid());
  int out[2];
  if (pipe(out) != 0) return 1;
  // With --port the server runs already (another load process shares it).
  int pid = port != 0 ? -1 : fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDERR_FILENO);
    std::string rateText = std::to_string(serverRate);
    execl(serverPath.c_str(), serverPath.c_str(), "--port", "0", "--data", data.c_str(),
          "--token-check", "off", "--robot", "off", "--countdown-ms", "0", "--rate",
          rateText.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails. _exit leaves the stdio buffers copied from the parent unflushed,
    // so nothing is printed twice.
    _exit(127);
  }
  // The parent must give up its own write end. Otherwise fgets would wait forever on a server that
  // ended before printing a line, where now it meets the end of the pipe.
  close(out[1]);
  if (pid > 0) {
    char line[256] = {};
    FILE* in = fdopen(out[0], "r");
    if (!std::fgets(line, sizeof line, in)) return 1;
    // Takes the number after the last space of the server's first line as the port, so that line
    // has to end with it.
    port = std::atoi(std::strrchr(line, ' ') + 1);
    std::printf("server pid %d port %d\n", pid, port);
    std::fflush(stdout);
  } else {
    // Stays 0 without --server-pid. The CPU and memory readings are then skipped and the peak is
    // printed as -1.
    pid = serverPid;
  }

  asio::io_context io;
  std::vector<std::shared_ptr<BenchClient>> all;
  std::shared_ptr<BenchTable> table;
  for (int i = 0; i < clients; ++i) {
    // An even index opens a new table and the next client joins it, the same pairing that _index /
    // 2 gives for the wagers.
    if (i % 2 == 0) table = std::make_shared<BenchTable>();
    auto c = std::make_shared<BenchClient>(io, i, rate);
    c->start(port, table, i % 2);
    all.push_back(c);
  }
  // Seating and the first deals, then the measured run.
  io.run_for(std::chrono::seconds(3));
  measuring = true;
  auto begin = Clock::now();
  const double cpuBegin = pid > 0 ? cpuSeconds(pid) : -1;
  io.run_for(std::chrono::seconds(seconds));
  // The time really taken, as run_for can end a little late behind a running handler or early when
  // no work is left. The rates below divide by it.
  double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  const double cpuEnd = pid > 0 ? cpuSeconds(pid) : -1;
  measuring = false;
  long peak = pid > 0 ? peakKb(pid) : -1;
  // Stops the server only if this run started it. With --port, pid was copied from serverPid, so
  // the two are equal.
  if (!serverPath.empty() && pid > 0 && pid != serverPid) {
    io.run_for(std::chrono::seconds(2));  // let sharing load processes finish first
    // io is not run again after this, so the connections closed by the ending server do not count
    // as drops. Waiting for its exit also means that it no longer uses the data directory when
    // that is removed.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::string rm = "rm -rf '" + data + "'";
  if (system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", data.c_str());

  auto& l = totals.latenciesUs;
  std::sort(l.begin(), l.end());
  // With 1000 samples, p 0.99 takes index 990 of the sorted list. The min keeps p = 1 inside the
  // list, and an empty list gives 0.
  auto pct = [&](double p) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(p * l.size()))]; };
  int seated = 0;
  for (auto& c : all) seated += c->seat != kNoSeat;
  std::printf("clients %d, seated %d (%d tables), %.1f s measured\n", clients, seated, seated / 2,
              elapsed);
  std::printf("relayed moves %lld (%.0f/s), hands %lld\n", static_cast<long long>(totals.relayed),
              totals.relayed / elapsed, static_cast<long long>(totals.hands));
  std::printf("relay latency p50 %.0f us, p99 %.0f us, max %.0f us\n", pct(0.5), pct(0.99),
              l.empty() ? 0.0 : l.back());
  std::printf("lost %lld, reordered %lld, clients dropped %lld\n",
              static_cast<long long>(totals.lost), static_cast<long long>(totals.reordered),
              static_cast<long long>(totals.dropped));
  if (cpuBegin >= 0 && cpuEnd >= 0) {
    // Seconds of CPU per second of run, over all the server's threads: 24 s used in 20 s is 120 %,
    // more than one core.
    std::printf("server CPU %.0f %% of a core\n", 100.0 * (cpuEnd - cpuBegin) / elapsed);
  }
  std::printf("server peak memory (VmHWM) %ld KiB\n", peak);
  return 0;
}
