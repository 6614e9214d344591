#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/test/LogCapture.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::Bytes;
using eng::KeyValueStore;

// Reads in binary, so NUL bytes and line ends come back unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
  // The stream is a temporary that closes at the end of this statement, so the content is written
  // out before the caller opens a store on the file. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << content;
}

// Every byte value once, and a NUL in the middle: data must come back byte for byte.
Bytes allByteValues() {
  std::string raw;
  for (int i = 0; i < 256; ++i) {
    raw += static_cast<char>(i);
  }
  // The size is passed along because the first byte is NUL; anything that measured the text by its
  // terminator would see it as empty.
  return Bytes(raw.data(), raw.size());
}

// GoogleTest builds a new fixture for each test, so tests using this path start with their own
// folder and no store file.
class StoreTest : public ::testing::Test {
 protected:
  // Each call opens one more store on the same file, also while an earlier one is still open. The
  // tests rely on this to look at the committed state from outside.
  std::unique_ptr<KeyValueStore> openStore() { return KeyValueStore::open(path()); }
  std::string path() const { return dir.file("store.sqlite"); }

  FileTestTempDir dir;
};

// One entry of each kind: how to write it and how to check it after a restart.
struct RoundTripCase {
  const char* name;
  std::function<void(KeyValueStore&)> write;
  std::function<void(KeyValueStore&)> check;
};

// All cases share one store and one flush, so each case needs keys of its own. The checks run only
// on the reopened store, which has nothing but the file to answer from.
TEST_F(StoreTest, EveryTypeSurvivesAFlushAndAReopen) {
  const Bytes bytes = allByteValues();
  // The explicit length 5 counts a, NUL, b and the two bytes of the accented letter. Without it
  // the string would end at the NUL and hold just "a".
  const std::string textWithNul("a\0b\xc3\xa9", 5);
  const RoundTripCase cases[] = {
      {"bool true", [](KeyValueStore& s) { s.setBool("b", true); },
       [](KeyValueStore& s) { EXPECT_TRUE(s.getBool("b")); }},
      {"int min", [](KeyValueStore& s) { s.setInt("imin", std::numeric_limits<int>::min()); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("imin"), std::numeric_limits<int>::min()); }},
      {"int max", [](KeyValueStore& s) { s.setInt("imax", std::numeric_limits<int>::max()); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("imax"), std::numeric_limits<int>::max()); }},
      {"float", [](KeyValueStore& s) { s.setFloat("f", 0.1f); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getFloat("f"), 0.1f); }},
      {"float infinity",
       [](KeyValueStore& s) { s.setFloat("finf", -std::numeric_limits<float>::infinity()); },
       [](KeyValueStore& s) {
         EXPECT_EQ(s.getFloat("finf"), -std::numeric_limits<float>::infinity());
       }},
      {"double NaN",
       [](KeyValueStore& s) { s.setDouble("dnan", std::numeric_limits<double>::quiet_NaN()); },
       [](KeyValueStore& s) { EXPECT_TRUE(std::isnan(s.getDouble("dnan", 1.0))); }},
      {"double", [](KeyValueStore& s) { s.setDouble("d", 1.0 / 3.0); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getDouble("d"), 1.0 / 3.0); }},
      {"string with NUL and UTF-8", [&](KeyValueStore& s) { s.setString("s", textWithNul); },
       [&](KeyValueStore& s) { EXPECT_EQ(s.getString("s"), textWithNul); }},
      {"empty string", [](KeyValueStore& s) { s.setString("se", ""); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getString("se", "fallback"), ""); }},
      {"data", [&](KeyValueStore& s) { s.setData("data", bytes); },
       [&](KeyValueStore& s) { EXPECT_EQ(s.getData("data"), bytes); }},
      {"empty data", [](KeyValueStore& s) { s.setData("de", Bytes()); },
       [](KeyValueStore& s) { EXPECT_TRUE(s.getData("de").isNull()); }},
      {"last write wins", [](KeyValueStore& s) { s.setInt("over", 1); s.setInt("over", 2); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("over"), 2); }},
  };
  {
    auto store = openStore();
    for (const auto& c : cases) {
      c.write(*store);
    }
    // The flush has to come before the block ends, since closing a store does not write pending
    // changes.
    store->flush();
  }
  auto reopened = openStore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(*reopened);
  }
  // Each check reads with the type it wrote, so a count above zero would mean that a type was not
  // restored from the file.
  EXPECT_EQ(reopened->typeMismatchCount(), 0);
}

// An absent key is not a type mismatch: the caller's fallback comes back, or the type's zero value
// if none is given, and the counter stays at 0.
TEST_F(StoreTest, AbsentKeysReadAsTheFallbackElseZero) {
  auto store = openStore();
  EXPECT_FALSE(store->getBool("none"));
  EXPECT_TRUE(store->getBool("none", true));
  EXPECT_EQ(store->getInt("none"), 0);
  EXPECT_EQ(store->getInt("none", 7), 7);
  EXPECT_EQ(store->getFloat("none"), 0.0f);
  EXPECT_EQ(store->getDouble("none", 2.5), 2.5);
  EXPECT_EQ(store->getString("none"), "");
  EXPECT_EQ(store->getString("none", "x"), "x");
  EXPECT_TRUE(store->getData("none").isNull());
  EXPECT_EQ(store->typeMismatchCount(), 0);
}

// Reads answer from memory, so a change is visible before it is durable. Closing the store drops
// whatever was set after the last flush: "kept" goes back from 2 to 1 and "lost" is absent.
TEST_F(StoreTest, WritesAreSeenAtOnceButOnlyFlushedOnesSurviveARestart) {
  {
    auto store = openStore();
    store->setInt("kept", 1);
    store->flush();
    store->setInt("kept", 2);       // changed after the flush: lost
    store->setString("lost", "x");  // never flushed: lost
    EXPECT_EQ(store->getInt("kept"), 2);
    EXPECT_EQ(store->getString("lost"), "x");
  }
  auto reopened = openStore();
  EXPECT_EQ(reopened->getInt("kept"), 1);
  EXPECT_EQ(reopened->getString("lost", "absent"), "absent");
}

TEST_F(StoreTest, FlushesAreCountedAndALaterFlushWritesOnlyTheNewChanges) {
  auto store = openStore();
  store->setInt("a", 1);
  store->flush();
  store->flush();  // nothing changed
  store->setInt("b", 2);
  store->flush();
  // The count follows the calls and not the rows written: the flush after "a", the one with
  // nothing to write and the one after "b" make 3.
  EXPECT_EQ(store->flushCount(), 3);
  auto other = openStore();  // a second connection sees what was committed
  EXPECT_EQ(other->getInt("a"), 1);
  EXPECT_EQ(other->getInt("b"), 2);
}

// Three stages are compared: values flushed before the batch, values set and flushed inside it,
// and values after the commit. The store's own reads show the new values at once, while other
// connections see the old pair until the commit.
TEST_F(StoreTest, ABatchReachesTheFileOnlyAtItsCommitAndAFlushInsideItWaits) {
  auto store = openStore();
  store->setInt("coins", 100);
  store->setInt("hand", 1);
  store->flush();

  store->beginBatch();
  EXPECT_TRUE(store->isInBatch());
  store->setInt("coins", 125);
  store->setInt("hand", 2);
  EXPECT_EQ(store->getInt("coins"), 125);  // the batch's writes are read at once
  store->flush();                          // as code called inside a save does: writes nothing
  // The temporary store reads the file afresh. It must still find 100 and 1 together; a mix such
  // as 125 with 1 would mean that the batch had leaked out in parts.
  EXPECT_EQ(openStore()->getInt("coins"), 100);
  EXPECT_EQ(openStore()->getInt("hand"), 1);

  EXPECT_TRUE(store->commitBatch());
  EXPECT_FALSE(store->isInBatch());
  auto other = openStore();
  EXPECT_EQ(other->getInt("coins"), 125);
  EXPECT_EQ(other->getInt("hand"), 2);
}

// Destroying a store with an open batch must discard the batch, even though flush was called
// inside it. Committing on close would put a half-finished save on file.
TEST_F(StoreTest, AnUncommittedBatchLeavesThePreviousValuesWhole) {
  {
    auto store = openStore();
    store->setString("save", "hand 1");
    store->setBool("saved", true);
    store->flush();
    store->beginBatch();
    store->setString("save", "hand 2");
    store->setBool("saved", false);
    store->flush();
  }  // closed without a commit, as a process killed inside the batch
  auto reopened = openStore();
  EXPECT_EQ(reopened->getString("save"), "hand 1");
  EXPECT_TRUE(reopened->getBool("saved"));
}

// Batches nest by depth: each begin needs its own commit, and only the commit that closes the
// outermost one writes.
TEST_F(StoreTest, NestedBatchesWriteAtTheOutermostCommit) {
  auto store = openStore();
  store->beginBatch();
  store->setInt("score", 25);
  store->beginBatch();  // e.g. a save that opens its own batch inside the scoring's
  store->setInt("saved", 1);
  // True from an inner commit does not yet mean durable. The batch is still open here, and another
  // connection still reads the fallback -1 for "saved".
  EXPECT_TRUE(store->commitBatch());
  EXPECT_TRUE(store->isInBatch());
  EXPECT_EQ(openStore()->getInt("saved", -1), -1);
  EXPECT_TRUE(store->commitBatch());
  EXPECT_FALSE(store->isInBatch());
  auto other = openStore();
  EXPECT_EQ(other->getInt("score"), 25);
  EXPECT_EQ(other->getInt("saved"), 1);
}

// An unmatched commit acts as a plain flush with a log line. It must not upset the nesting depth,
// or later flushes would be held back as if a batch were open.
TEST_F(StoreTest, ACommitWithoutABatchIsLoggedAndFlushes) {
  eng::test::LogCapture logs;
  auto store = openStore();
  store->setInt("a", 1);
  EXPECT_TRUE(store->commitBatch());
  EXPECT_TRUE(logs.contains("without being begun"));
  EXPECT_FALSE(store->isInBatch());
  EXPECT_EQ(openStore()->getInt("a"), 1);
  // The stray commit opened nothing: the next flush writes at once.
  store->setInt("a", 2);
  store->flush();
  EXPECT_EQ(openStore()->getInt("a"), 2);
}

TEST_F(StoreTest, ACommitWithoutAFileReportsItsWritesAreNotDurable) {
  eng::test::LogCapture logs;
  // SQLite does not create missing folders, so this open has no file behind it and the store keeps
  // its values in memory.
  auto store = KeyValueStore::open(dir.file("missing-folder/store.sqlite"));
  store->beginBatch();
  store->setInt("a", 1);
  // False is the caller's only direct sign that the values will not outlive the process. The batch
  // is closed all the same and the value stays readable, so a failed commit needs no clean-up
  // before the next batch.
  EXPECT_FALSE(store->commitBatch());
  EXPECT_EQ(store->getInt("a"), 1);
  EXPECT_FALSE(store->isInBatch());
}

// A read of another type: numbers convert, data reads as empty, each read is counted.
struct MismatchCase {
  const char* name;
  std::function<void(KeyValueStore&)> write;
  std::function<void(KeyValueStore&)> read;
};

TEST_F(StoreTest, ReadingAnotherTypeConvertsNumbersAndCountsTheMismatch) {
  // A conversion counts as a value, so the fallback is used only where none is possible. NaN read
  // as int gives 0 although the fallback is 5, and 1e300 is clamped to the largest int. Text
  // converts only as a whole: "42" gives 42, but "4x" gives the fallback 9 and not 4.
  const MismatchCase cases[] = {
      {"int as bool", [](KeyValueStore& s) { s.setInt("k", 3); },
       [](KeyValueStore& s) { EXPECT_TRUE(s.getBool("k")); }},
      {"bool as int", [](KeyValueStore& s) { s.setBool("k", true); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k"), 1); }},
      {"float as double", [](KeyValueStore& s) { s.setFloat("k", 0.5f); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getDouble("k"), 0.5); }},
      {"double as int cuts toward zero", [](KeyValueStore& s) { s.setDouble("k", -2.9); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k"), -2); }},
      {"huge double as int is clamped", [](KeyValueStore& s) { s.setDouble("k", 1e300); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k"), std::numeric_limits<int>::max()); }},
      {"NaN as int is zero",
       [](KeyValueStore& s) { s.setDouble("k", std::numeric_limits<double>::quiet_NaN()); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k", 5), 0); }},
      {"int as string", [](KeyValueStore& s) { s.setInt("k", -12); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getString("k"), "-12"); }},
      {"numeric string as int", [](KeyValueStore& s) { s.setString("k", "42"); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k"), 42); }},
      {"other string as int gives the fallback", [](KeyValueStore& s) { s.setString("k", "4x"); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k", 9), 9); }},
      {"data as int gives the fallback",
       [](KeyValueStore& s) { s.setData("k", Bytes("\x01\x00\x00\x00", 4)); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getInt("k", 9), 9); }},
      {"data as string gives the fallback",
       [](KeyValueStore& s) { s.setData("k", Bytes("ab", 2)); },
       [](KeyValueStore& s) { EXPECT_EQ(s.getString("k", "fb"), "fb"); }},
      {"string as data is empty", [](KeyValueStore& s) { s.setString("k", "text"); },
       [](KeyValueStore& s) { EXPECT_TRUE(s.getData("k").isNull()); }},
      {"int as data is empty", [](KeyValueStore& s) { s.setInt("k", 1); },
       [](KeyValueStore& s) { EXPECT_TRUE(s.getData("k").isNull()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::test::LogCapture logs;
    // Every case uses the key "k", so each gets a folder of its own; with a shared file, one case
    // could read the value of another.
    FileTestTempDir caseDir;
    auto store = KeyValueStore::open(caseDir.file("s.sqlite"));
    c.write(*store);
    c.read(*store);
    // The second, identical read separates the two tallies: the mismatch counter goes up on every
    // read and reaches 2, while the log line appears only once.
    c.read(*store);
    EXPECT_EQ(store->typeMismatchCount(), 2);
    EXPECT_EQ(logs.count("read as"), 1) << "one log line per key and type";
  }
}

TEST_F(StoreTest, AGarbageFileIsMovedAsideKeptIntactAndAFreshStoreStarts) {
  // The file is one repeated byte, so it lacks the header that SQLite requires and cannot be
  // opened as a database, unlike an empty file, which SQLite takes as a new one.
  const std::string garbage(8192, '\x5a');
  writeFile(path(), garbage);
  // A leftover log has to move together with its database. Left in place, it would sit beside the
  // fresh store file under the name SQLite uses for that file's own log.
  writeFile(path() + "-wal", "stale log");
  eng::test::LogCapture logs;
  auto store = openStore();
  EXPECT_TRUE(logs.contains("damaged")) << "the user is told why the settings are gone";
  EXPECT_EQ(store->getInt("x", -1), -1);
  store->setInt("x", 5);
  store->flush();
  // Closes the store first, so that the next open depends on the file alone.
  store.reset();
  EXPECT_EQ(openStore()->getInt("x"), 5);

  int asideFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    auto endsWith = [&](const char* tail) {
      size_t n = std::strlen(tail);
      // The size test comes first because the subtraction is unsigned and would wrap around for a
      // name shorter than the tail.
      return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
    };
    // The fresh store's own files share the folder, so only names that begin with the aside prefix
    // count. A "-shm" companion is passed over, since the test did not write one and has no
    // content to compare it with.
    if (name.find("store.sqlite.damaged-") != 0 || endsWith("-shm")) {
      continue;
    }
    bool isLog = endsWith("-wal");
    EXPECT_EQ(readFile(entry.path().string()), isLog ? "stale log" : garbage) << name;
    ++asideFiles;
  }
  EXPECT_EQ(asideFiles, 2) << "the damaged file and its log are both kept";
}

// The files kept aside next to the store, without their journal companions.
std::vector<std::string> asideStores(const FileTestTempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    // SQLite's log and shared-memory files carry the database's name plus one of these endings.
    // Counting them would make one moved store look like two or three.
    bool companion = name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 ||
                                         name.compare(name.size() - 4, 4, "-shm") == 0);
    if (name.find("store.sqlite.damaged-") == 0 && !companion) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// Overwrites bytes of a closed store file.
void setFileBytes(const std::string& path, long offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void setFileByte(const std::string& path, long offset, unsigned char value) {
  setFileBytes(path, offset, std::string(1, static_cast<char>(value)));
}

// A closed store file holding the coins 1200 and the name "Ann".
void writeStoreFile(const std::string& path) {
  auto store = KeyValueStore::open(path);
  store->setInt("coins", 1200);
  store->setString("name", "Ann");
  store->flush();
}

// Runs SQL on a store file through a connection of its own. With leaveLog that connection
// leaves its write-ahead log unmerged when it closes, as a process killed after its last commit
// does.
void execOn(const std::string& path, const char* sql, bool leaveLog = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  if (leaveLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Byte 18 of the file header is the file format's write version: 1 (rollback journal) and
// 2 (write-ahead log) are known, above 2 SQLite opens the file but refuses every write.
constexpr long kWriteVersionOffset = 18;
// Byte 47 ends the schema format number; formats above 4 are unknown and refused outright.
constexpr long kSchemaFormatOffset = 47;

// A store file that opens (or half opens) but cannot be written.
struct UnwritableCase {
  const char* name;
  bool rollbackJournal;    // the file was left in rollback-journal mode before the damage
  long offset;             // the header byte changed
  unsigned char value;     // its new value
  bool valuesReadable;     // SQLite can still read the stored entries
};

TEST_F(StoreTest, AStoreThatCannotBeWrittenIsMovedAsideAndItsReadableValuesCarryOn) {
  const UnwritableCase cases[] = {
      // flushes fail "attempt to write a readonly database"
      {"write version 3, write-ahead log", false, kWriteVersionOffset, 3, true},
      // the journal-mode step fails, the entries are still readable
      {"write version 3, rollback journal", true, kWriteVersionOffset, 3, true},
      {"write version 255, rollback journal", true, kWriteVersionOffset, 255, true},
      // the journal-mode step fails and nothing is readable
      {"schema format 5", false, kSchemaFormatOffset, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestTempDir caseDir;
    const std::string file = caseDir.file("store.sqlite");
    writeStoreFile(file);
    if (c.rollbackJournal) {
      execOn(file, "PRAGMA journal_mode=DELETE");
    }
    setFileByte(file, c.offset, c.value);

    eng::test::LogCapture logs;
    {
      auto store = KeyValueStore::open(file);
      EXPECT_TRUE(logs.contains("cannot be written")) << "the move is logged";
      EXPECT_EQ(store->getInt("coins", -1), c.valuesReadable ? 1200 : -1);
      EXPECT_EQ(store->getString("name"), c.valuesReadable ? "Ann" : "");
      store->setInt("later", 5);
      store->flush();
      EXPECT_FALSE(logs.contains("flush failed"));
    }
    auto reopened = KeyValueStore::open(file);
    EXPECT_EQ(reopened->getInt("later"), 5) << "a write after the move is durable";
    EXPECT_EQ(reopened->getInt("coins", -1), c.valuesReadable ? 1200 : -1)
        << "the fresh file holds what could be read";
    EXPECT_EQ(asideStores(caseDir).size(), 1u) << "the unwritable file is kept";
  }
}

TEST_F(StoreTest, TheKnownWriteVersionsOpenInPlace) {
  for (unsigned char version : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(version));
    FileTestTempDir caseDir;
    const std::string file = caseDir.file("store.sqlite");
    writeStoreFile(file);
    // version 1 with its own journal mode; 2 is what the store itself writes
    execOn(file, version == 1 ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
    setFileByte(file, kWriteVersionOffset, version);
    eng::test::LogCapture logs;
    {
      auto store = KeyValueStore::open(file);
      store->setInt("later", 5);
      store->flush();
    }
    EXPECT_EQ(KeyValueStore::open(file)->getInt("later"), 5);
    EXPECT_EQ(KeyValueStore::open(file)->getInt("coins"), 1200);
    EXPECT_TRUE(asideStores(caseDir).empty());
    EXPECT_FALSE(logs.contains("cannot be written"));
  }
}

// Damage or a refused write found by a flush: the fresh file gets every entry from the cache,
// not only those changed since the last good flush.
struct SpoiledFileCase {
  const char* name;
  std::function<void(const std::string& path)> spoil;
};

// Here the store is already open when its file goes bad, so the damage shows only at the next
// write. That flush fails once, the file is moved aside, and the cache supplies the content of the
// new one.
TEST_F(StoreTest, AFileSpoiledUnderAnOpenStoreIsRewrittenWithEveryEntry) {
  const SpoiledFileCase cases[] = {
      // another connection breaks the schema: the next write fails as malformed
      {"the table's root page points past the file",
       [](const std::string& file) {
         execOn(file,
                "PRAGMA writable_schema=ON;"
                "UPDATE sqlite_master SET rootpage=999 WHERE name='kv';"
                "PRAGMA schema_version=100;");
       },
      },
      // another connection empties the log, so the store reads the header afresh: the next
      // write fails "attempt to write a readonly database"
      {"the write version became 3",
       [](const std::string& file) {
         execOn(file, "PRAGMA wal_checkpoint(TRUNCATE)");
         // This has to follow the checkpoint: while the log holds a copy of the first page, SQLite
         // reads the header from there and would not see the changed byte.
         setFileByte(file, kWriteVersionOffset, 3);
       },
      },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestTempDir caseDir;
    const std::string file = caseDir.file("store.sqlite");
    eng::test::LogCapture logs;
    {
      auto store = KeyValueStore::open(file);
      store->setInt("coins", 1200);
      store->setString("name", "Ann");
      store->flush();
      c.spoil(file);
      store->setInt("level", 3);  // the only change since the last good flush
      store->flush();
      // A second change after the failure shows that the store has really switched files. If it
      // still wrote to the spoiled one, this flush would fail too and the log count would be 2.
      store->setInt("later", 5);
      store->flush();
    }
    auto reopened = KeyValueStore::open(file);
    EXPECT_EQ(reopened->getInt("coins"), 1200);
    EXPECT_EQ(reopened->getString("name"), "Ann");
    EXPECT_EQ(reopened->getInt("level"), 3);
    EXPECT_EQ(reopened->getInt("later"), 5);
    EXPECT_EQ(asideStores(caseDir).size(), 1u);
    EXPECT_EQ(logs.count("flush failed"), 1) << "the next flushes write to the fresh file";
  }
}

// Bytes 32-39 of the file header: the first page of the free list and the number of free
// pages. Pointing them past the end opens fine; only the integrity check finds it.
constexpr long kFreeListOffset = 32;
const std::string kFreeListPastTheEnd("\0\0\0\x63\0\0\0\x01", 8);

// How the store file was left before its header was damaged.
struct DamagedHeaderCase {
  const char* name;
  const char* sql;  // run on the intact file, through a connection of its own
  bool leaveLog;    // that connection leaves its changes in the write-ahead log
};

TEST_F(StoreTest, AFileWithADamagedHeaderIsKeptAsideByteForByte) {
  const DamagedHeaderCase cases[] = {
      // switching it to a write-ahead log would rewrite its first page
      {"rollback journal, 512-byte pages",
       "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;", false},
      {"write-ahead log, as the store leaves it", "PRAGMA journal_mode=WAL", false},
      // closing the connection that found the damage would merge the log into the file
      {"write-ahead log holding a later commit",
       "UPDATE kv SET value=1300 WHERE key='coins'", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestTempDir caseDir;
    const std::string file = caseDir.file("store.sqlite");
    writeStoreFile(file);
    execOn(file, c.sql, c.leaveLog);
    setFileBytes(file, kFreeListOffset, kFreeListPastTheEnd);
    const std::string original = readFile(file);
    const std::string originalLog = readFile(file + "-wal");
    ASSERT_EQ(originalLog.empty(), !c.leaveLog);

    eng::test::LogCapture logs;
    auto store = KeyValueStore::open(file);
    EXPECT_TRUE(logs.contains("damaged"));
    EXPECT_EQ(store->getInt("coins", -1), -1) << "nothing of a damaged file is trusted";
    store.reset();
    const auto aside = asideStores(caseDir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readFile(aside[0]) == original)
        << "the kept file is " << readFile(aside[0]).size() << " bytes, the original "
        << original.size();
    EXPECT_TRUE(readFile(aside[0] + "-wal") == originalLog) << "the log is kept as it was";
  }
}

TEST_F(StoreTest, ASecondDamagedFileGetsItsOwnAsideName) {
  eng::test::LogCapture logs;
  for (int round = 0; round < 2; ++round) {
    // The second round overwrites the fresh store file left by the first, so the same path is
    // damaged twice, with different content each time.
    writeFile(path(), std::string(4096, static_cast<char>('a' + round)));
    // The returned store is destroyed at the end of the statement, which closes the file before
    // the next round overwrites it.
    openStore();
  }
  int asideFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // The comparison adds 0 or 1. If the second move reused the first name, only one file would be
    // left to count.
    asideFiles += entry.path().filename().string().find(".damaged-") != std::string::npos;
  }
  EXPECT_EQ(asideFiles, 2);
}

TEST_F(StoreTest, AMalformedStoredRowIsSkippedAndTheRestLoads) {
  {
    auto store = openStore();
    store->setInt("good", 3);
    store->flush();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  // The columns are key, type and value. The first row has a type the store does not know, the
  // second has text where type 2 needs an integer, and the third has 9999999999, which is beyond
  // the int maximum of 2147483647.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO kv VALUES ('badType', 99, 1);"
                         "INSERT INTO kv VALUES ('intAsText', 2, 'seven');"
                         "INSERT INTO kv VALUES ('intTooBig', 2, 9999999999);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  eng::test::LogCapture logs;
  auto store = openStore();
  EXPECT_EQ(store->getInt("good"), 3);
  EXPECT_EQ(store->getInt("badType", -1), -1);
  EXPECT_EQ(store->getInt("intAsText", -1), -1);
  // The fallback shows that the row was dropped. A clamped or truncated number would be a wrong
  // value that looks like a real one.
  EXPECT_EQ(store->getInt("intTooBig", -1), -1);
  EXPECT_EQ(logs.count("malformed"), 3);
  store->setInt("intAsText", 8);  // a write replaces the bad row
  store->flush();
  EXPECT_EQ(openStore()->getInt("intAsText"), 8);
}

// Without a usable file, set, flush and get must still work for the rest of the run; the log line
// is what tells that nothing is being saved.
TEST_F(StoreTest, AnUnopenablePathRunsFromMemoryWithoutCrashing) {
  eng::test::LogCapture logs;
  auto store = KeyValueStore::open(dir.file("missing-folder/store.sqlite"));
  store->setString("name", "kept for this run");
  store->flush();
  EXPECT_EQ(store->getString("name"), "kept for this run");
  EXPECT_TRUE(logs.contains("memory only"));
}

TEST_F(StoreTest, TheProcessStoreLivesAtTheWritablePathAndReopensAfterClose) {
  eng::FileUtils::getInstance()->setWritablePath(dir.path());
  // Drops any process store opened earlier, so that the next getInstance opens one at the path
  // just set.
  KeyValueStore::closeInstance();
  KeyValueStore* store = KeyValueStore::getInstance();
  EXPECT_EQ(KeyValueStore::getInstance(), store);
  store->setInt("launches", 1);
  store->flush();
  store->setInt("unflushed", 1);
  EXPECT_TRUE(std::filesystem::exists(dir.file("store.sqlite")));

  // The old pointer is not used after this; each later read asks getInstance again, and the first
  // such call opens the file anew. Like any other close, this one loses the unflushed value.
  KeyValueStore::closeInstance();  // as a restart
  EXPECT_EQ(KeyValueStore::getInstance()->getInt("launches"), 1);
  EXPECT_EQ(KeyValueStore::getInstance()->getInt("unflushed", -1), -1);
  // The store is closed before the fixture deletes its folder, and the path is reset so that later
  // tests in this process do not inherit a folder that is gone.
  KeyValueStore::closeInstance();
  eng::FileUtils::getInstance()->reset();
}

}  // namespace
