#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::Bytes;
using eng::KeyValueStore;

// Kills in a row; each child runs from a few microseconds (killed while opening) to some
// tens of milliseconds (many flushes in).
constexpr int kKills = 60;
constexpr int kMaxLifeMicros = 40000;

Bytes counterBytes(int counter) {
  std::string raw = "blob-" + std::to_string(counter);
  raw += '\0';
  raw += std::string(static_cast<size_t>(counter % 300), static_cast<char>(counter & 0xff));
  return Bytes(raw.data(), raw.size());
}

// The child: continues from the stored counter, and for each step writes three entries that
// must agree, flushes, then reports the flushed counter on the pipe. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd) {
  eng::setLogToStderr(false);
  auto store = KeyValueStore::open(path);
  for (int counter = store->getInt("counter") + 1;; ++counter) {
    store->setInt("counter", counter);
    store->setString("text", std::to_string(counter));
    store->setData("data", counterBytes(counter));
    store->flush();
    if (write(reportFd, &counter, sizeof counter) != sizeof counter) {
      _exit(2);
    }
  }
}

void sleepMicros(int micros) {
  timespec ts{micros / 1000000, (micros % 1000000) * 1000L};
  nanosleep(&ts, nullptr);
}

// The last counter the child reported before it died.
int lastReported(int readFd) {
  int last = 0;
  int value = 0;
  while (read(readFd, &value, sizeof value) == sizeof value) {
    last = value;
  }
  return last;
}

TEST(StoreCrashTest, AKilledWriterNeverLosesAFlushedValueNorBreaksTheStore) {
  FileTestTempDir dir;
  const std::string path = dir.file("store.sqlite");
  std::mt19937 random(20240607);  // fixed: a failure repeats
  std::uniform_int_distribution<int> lifetime(0, kMaxLifeMicros);
  int flushedBefore = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      writeUntilKilled(path, fds[1]);
    }
    close(fds[1]);
    sleepMicros(lifetime(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    int reported = lastReported(fds[0]);
    close(fds[0]);

    auto store = KeyValueStore::open(path);
    int counter = store->getInt("counter");
    // Reported means flushed; the child may also have flushed one more and died before saying so.
    int flushed = reported > 0 ? reported : flushedBefore;
    EXPECT_GE(counter, flushed);
    EXPECT_LE(counter, flushed + 1);
    // The three entries of a flush are written together or not at all.
    EXPECT_EQ(store->getString("text", "0"), std::to_string(counter));
    if (counter > 0) {
      EXPECT_EQ(store->getData("data"), counterBytes(counter));
    }
    flushedBefore = counter;
    if (HasFailure()) {
      break;
    }
  }
  EXPECT_GT(flushedBefore, 0) << "no child lived long enough to flush";
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
        << "a kill left a store that failed to open";
  }
}

// Keys of one batch in the batch test: a save of many entries, its flag written last.
constexpr int kBatchKeys = 24;
constexpr int kBatchKills = 60;

std::string batchKey(int i) { return "entry" + std::to_string(i); }

// One save: every entry and the generation in one batch, with a flush halfway (as code
// called inside a save may do); `stopHalfway` leaves the batch open after that flush.
void saveGeneration(KeyValueStore& store, int generation, bool stopHalfway) {
  store.beginBatch();
  for (int i = 0; i < kBatchKeys; ++i) {
    store.setInt(batchKey(i), generation);
    if (i == kBatchKeys / 2) {
      store.flush();
      if (stopHalfway) {
        return;
      }
    }
  }
  store.setInt("generation", generation);
  store.commitBatch();
}

// The child: saves generation after generation and reports each. With `pauseInside`, after
// the first committed save it stops halfway through the next, reports, and waits to be killed.
[[noreturn]] void saveUntilKilled(const std::string& path, int reportFd, bool pauseInside) {
  eng::setLogToStderr(false);
  auto store = KeyValueStore::open(path);
  for (int generation = store->getInt("generation") + 1;; ++generation) {
    saveGeneration(*store, generation, pauseInside && generation % 2 == 0);
    if (write(reportFd, &generation, sizeof generation) != sizeof generation) {
      _exit(2);
    }
    if (pauseInside && generation % 2 == 0) {
      pause();
    }
  }
}

// Every entry of the last save agrees with its generation: no half of a batch is on file.
void expectWholeSave(KeyValueStore& store, int generation) {
  for (int i = 0; i < kBatchKeys; ++i) {
    ASSERT_EQ(store.getInt(batchKey(i)), generation) << batchKey(i);
  }
}

// Runs a child until the parent's kill; returns what it last reported.
int runAndKill(const std::string& path, bool pauseInside, int lifeMicros) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return 0;
  }
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    saveUntilKilled(path, fds[1], pauseInside);
  }
  close(fds[1]);
  if (pauseInside) {
    // Two reports: the committed save, then the one the child is stopped inside.
    int value = 0;
    for (int n = 0; n < 2; ++n) {
      if (read(fds[0], &value, sizeof value) != sizeof value) {
        ADD_FAILURE() << "the child died before its batch";
      }
    }
  } else {
    sleepMicros(lifeMicros);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
  int reported = lastReported(fds[0]);
  close(fds[0]);
  return reported;
}

TEST(StoreCrashTest, AProcessKilledInsideABatchLeavesThePreviousSaveWhole) {
  FileTestTempDir dir;
  const std::string path = dir.file("store.sqlite");
  runAndKill(path, true, 0);
  auto store = KeyValueStore::open(path);
  // Generation 1 was committed; generation 2 was half set and flushed when the kill came.
  EXPECT_EQ(store->getInt("generation"), 1);
  expectWholeSave(*store, 1);
}

TEST(StoreCrashTest, KillsAtRandomMomentsNeverLeaveHalfABatch) {
  FileTestTempDir dir;
  const std::string path = dir.file("store.sqlite");
  std::mt19937 random(20240611);  // fixed: a failure repeats
  std::uniform_int_distribution<int> lifetime(0, kMaxLifeMicros);
  int committedBefore = 0;
  for (int kill = 0; kill < kBatchKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int reported = runAndKill(path, false, lifetime(random));
    auto store = KeyValueStore::open(path);
    int generation = store->getInt("generation");
    int committed = reported > 0 ? reported : committedBefore;
    EXPECT_GE(generation, committed);
    EXPECT_LE(generation, committed + 1);
    expectWholeSave(*store, generation);
    committedBefore = generation;
    if (HasFailure()) {
      break;
    }
  }
  EXPECT_GT(committedBefore, 0) << "no child lived long enough to commit";
}

}  // namespace
