// The load tool's command line: help is an answer, not an error; a flag it does not know is one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef GR_SERVER_LOAD_PATH

namespace {

struct ToolRun {
  int status = -1;     // the exit status, -1 when it did not exit
  std::string output;  // stdout and stderr
};

ToolRun runLoadTool(const std::string& args) {
  ToolRun run;
  const std::string command = std::string(GR_SERVER_LOAD_PATH) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ServerLoadToolTest, HelpPrintsTheUsageAndSucceedsAMistakeFails) {
  struct Case {
    const char* args;
    int status;
  };
  const std::vector<Case> cases = {
      {"--help", 0},
      {"-h", 0},
      {"--clients 10 --help", 0},
      {"", 2},                    // neither a server nor a port
      {"--bogus 1", 2},
      {"--server", 2},            // a flag without its value
  };
  for (const Case& c : cases) {
    ToolRun run = runLoadTool(c.args);
    EXPECT_EQ(c.status, run.status) << "'" << c.args << "': " << run.output;
    EXPECT_NE(std::string::npos, run.output.find("usage:")) << "'" << c.args << "'";
    EXPECT_NE(std::string::npos, run.output.find("--clients")) << "'" << c.args << "'";
  }
}

}  // namespace

#endif
