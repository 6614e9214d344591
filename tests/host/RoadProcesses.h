#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// The processes of a road test: the development game server and the host, each a child of the
// test that dies with it, its output in files.
namespace roads {

std::string readFile(const std::string& path);
// The last n characters of the text (all of a shorter one): the end of a long log.
std::string tail(const std::string& text, size_t n = 3000);
// How often the part occurs in the text (overlapping occurrences too).
size_t countOf(const std::string& text, const std::string& part);
// The file exists and starts as a PNG does.
bool isPng(const std::string& path);
// Polls for the file every few milliseconds, at most `seconds`; true when it appeared.
bool waitForFile(const std::string& path, double seconds);

class Child {
 public:
  Child() = default;
  ~Child();  // a child still running is killed
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&& other) noexcept : _pid(other._pid) { other._pid = -1; }

  // Runs `args` (the program first) with `env` ("NAME=value") added to the environment, its
  // output and errors into the files.
  bool start(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& outFile, const std::string& errFile);
  void signal(int number) const;
  // Waits for the end: the exit status, or -1 when it did not exit normally (a signal) or did
  // not end within `seconds` (it is killed then).
  int wait(double seconds);
  bool running() const { return _pid > 0; }

 private:
  pid_t _pid = -1;
};

// ginrummy_server on a free port with its data folder; its log (stderr) in DIR/server.err.
class DevServer {
 public:
  bool start(const std::string& dir, const std::vector<std::string>& flags);
  int port() const { return _port; }
  std::string log() const { return readFile(_dir + "/server.err"); }
  std::string accounts() const { return _dir + "/data/accounts.sqlite"; }
  // SIGKILL: gone at once, as a crashed or unplugged server is.
  void kill();
  // SIGTERM; the exit status.
  int stop();

 private:
  Child _child;
  std::string _dir;
  int _port = 0;
};

// A host run: the real host binary with its own data folder (XDG_DATA_HOME) and the arguments;
// its output in the folder's NAME.out and NAME.err.
struct HostRun {
  bool start(const std::string& dataHome, const std::vector<std::string>& args,
             const std::string& name = "host");
  // The exit status (the run is killed after `seconds`), with the output read.
  int finish(double seconds);

  Child child;
  std::string outFile, errFile;
  std::string out, err;
};

}  // namespace roads
