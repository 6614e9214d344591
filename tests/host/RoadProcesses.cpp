/*
 * Runs programs by fork and exec with their output in files, and learns what they do by polling
 * those files and the process every 5 ms. DevServer and HostRun each make a folder, then hand
 * their command line to a Child, whose _pid stays set from start until wait has reaped the
 * process. What the program wrote is read back from the files.
 */
#include "tests/host/RoadProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace roads {

using Steady = std::chrono::steady_clock;

// A missing or empty file gives "", so a caller can poll a file before its writer has made it.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string tail(const std::string& text, size_t n) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool isPng(const std::string& path) { return readFile(path).compare(0, 4, "\x89PNG") == 0; }

bool waitForFile(const std::string& path, double seconds) {
  const auto end = Steady::now() + std::chrono::duration<double>(seconds);
  // Existence is all this checks: the writer may still be filling the file. The check comes before
  // the deadline test, so a file already there counts even with 0 seconds.
  while (access(path.c_str(), F_OK) != 0) {
    if (Steady::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

Child::~Child() {
  if (_pid > 0) {
    signal(SIGKILL);
    wait(10);
  }
}

bool Child::start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& outFile, const std::string& errFile) {
  _pid = fork();
  if (_pid < 0) return false;
  if (_pid == 0) {
    // A test that dies without its destructors takes its children with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 here and 127 below reach the test only through wait, since start returns true in the
    // parent once the fork worked. _exit skips the exit handlers and stream buffers copied from
    // the test.
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // putenv keeps the pointer it is given, so the string needs a copy that stays.
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return true;
}

void Child::signal(int number) const {
  if (_pid > 0) ::kill(_pid, number);
}

int Child::wait(double seconds) {
  if (_pid <= 0) return -1;
  const auto end = Steady::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(_pid, &status, WNOHANG) == 0) {
    if (Steady::now() > end) {
      ::kill(_pid, SIGKILL);
      waitpid(_pid, &status, 0);
      _pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Once reaped, the number may go to another process; -1 keeps signal, a second wait and the
  // destructor off it.
  _pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DevServer::start(const std::string& dir, const std::vector<std::string>& flags) {
  _dir = dir;
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return false;
  std::vector<std::string> args = {GR_SERVER_BINARY, "--port", "0", "--data", dir + "/data"};
  args.insert(args.end(), flags.begin(), flags.end());
  const std::string outFile = dir + "/server.out";
  if (!_child.start(args, {}, outFile, dir + "/server.err")) return false;
  // It prints its port once it listens.
  const char* prefix = "ginrummy_server listening on port ";
  const auto end = Steady::now() + std::chrono::seconds(30);
  while (Steady::now() < end && _child.running()) {
    const std::string out = readFile(outFile);
    const size_t at = out.find(prefix);
    // The line counts only with its line break: a read in mid-write could show 41 of 41873.
    if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
      _port = std::atoi(out.c_str() + at + std::strlen(prefix));
      return _port > 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void DevServer::kill() {
  _child.signal(SIGKILL);
  _child.wait(10);
}

int DevServer::stop() {
  _child.signal(SIGTERM);
  return _child.wait(30);
}

bool HostRun::start(const std::string& dataHome, const std::vector<std::string>& args,
                    const std::string& name) {
  outFile = dataHome + "/" + name + ".out";
  errFile = dataHome + "/" + name + ".err";
  if (std::system(("mkdir -p '" + dataHome + "'").c_str()) != 0) return false;
  std::vector<std::string> all = {GR_HOST_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return child.start(all, {"XDG_DATA_HOME=" + dataHome, "GR_SOURCE_DIR=" GR_SOURCE_DIR}, outFile,
                     errFile);
}

int HostRun::finish(double seconds) {
  const int status = child.wait(seconds);
  // Read after the process has ended, and for a killed run too, to show how far it got.
  out = readFile(outFile);
  err = readFile(errFile);
  return status;
}

}  // namespace roads
