/*
 * Keeps player accounts as rows of one SQLite table, read and written through short-lived prepared
 * statements. A successful open has to come first: it creates the table when needed, and without
 * an open database find returns none and the writers return false. Each of these methods prepares
 * its statement, binds the values by position, steps it once and lets the Statement destructor
 * release it, so none is left over when close runs.
 */
#include "server/AccountStore.h"

#include <sqlite3.h>

#include "engine/base/Log.h"

namespace server {
namespace {

// Opening an existing file leaves its rows alone, but a column added here would not reach a table
// that is already there. The primary key is what makes a second account with the same fb_id fail.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " fb_id TEXT PRIMARY KEY, display_name TEXT NOT NULL, email TEXT NOT NULL,"
    " avatar TEXT NOT NULL, app_group TEXT NOT NULL, level REAL NOT NULL, chip INTEGER NOT NULL,"
    " won INTEGER NOT NULL, lost INTEGER NOT NULL, gins INTEGER NOT NULL,"
    " big_gins INTEGER NOT NULL, undercuts INTEGER NOT NULL, high_score INTEGER NOT NULL,"
    " registered_at INTEGER NOT NULL, last_joined_at INTEGER NOT NULL)";

// One prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
      eng::log("accounts: cannot prepare a statement: %s", sqlite3_errmsg(db));
      _stmt = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return _stmt != nullptr; }
  sqlite3_stmt* get() const { return _stmt; }
  void text(int index, const std::string& value) {
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the string may go before the statement is
    // stepped. Parameters count from 1, result columns from 0.
    sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
  }
  void integer(int index, int64_t value) { sqlite3_bind_int64(_stmt, index, value); }
  void real(int index, double value) { sqlite3_bind_double(_stmt, index, value); }
  std::string columnText(int column) const {
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
  }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

// Fills eight consecutive parameters in the order of the SQL: from 6 the profile takes 6 to 13 and
// create goes on at 14; from 1 it takes 1 to 8 and the id is 9.
void bindProfile(Statement& s, int first, const msg::UserInfo& p) {
  s.real(first, p.level);
  s.integer(first + 1, p.chip);
  s.integer(first + 2, p.won);
  s.integer(first + 3, p.lost);
  s.integer(first + 4, p.gins);
  s.integer(first + 5, p.bigGins);
  s.integer(first + 6, p.undercuts);
  s.integer(first + 7, p.highScore);
}

}  // namespace

AccountStore::~AccountStore() { close(); }

bool AccountStore::open(const std::string& path) {
  close();
  if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails; it carries the error text, so
    // that is read before close releases it.
    eng::log("accounts: cannot open %s: %s", path.c_str(), sqlite3_errmsg(_db));
    close();
    return false;
  }
  // A lock held by another connection is waited for up to about 2 seconds before a statement
  // fails.
  sqlite3_busy_timeout(_db, 2000);
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") ||
      !exec(kSchema)) {
    close();
    return false;
  }
  return true;
}

void AccountStore::close() {
  if (!_db) return;
  sqlite3_close(_db);
  _db = nullptr;
}

bool AccountStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    eng::log("accounts: %s failed: %s", sql, error ? error : "?");
    // The message is allocated by SQLite and has to go back through its own free.
    sqlite3_free(error);
    return false;
  }
  return true;
}

boost::optional<Account> AccountStore::find(const std::string& fbId) {
  if (!_db) return boost::none;
  Statement s(_db,
              "SELECT display_name, email, avatar, app_group, level, chip, won, lost, gins,"
              " big_gins, undercuts, high_score, registered_at, last_joined_at"
              " FROM accounts WHERE fb_id = ?1");
  if (!s.ok()) return boost::none;
  s.text(1, fbId);
  // No such row and a failed read both end as none, so the caller can't tell them apart.
  if (sqlite3_step(s.get()) != SQLITE_ROW) return boost::none;
  Account a;
  a.fbId = fbId;
  a.displayName = s.columnText(0);
  a.email = s.columnText(1);
  a.avatar = s.columnText(2);
  a.appGroup = s.columnText(3);
  a.profile.level = sqlite3_column_double(s.get(), 4);
  a.profile.chip = sqlite3_column_int(s.get(), 5);
  // The table has no column for this: having a row is what makes a player registered.
  a.profile.registered = true;
  a.profile.won = sqlite3_column_int(s.get(), 6);
  a.profile.lost = sqlite3_column_int(s.get(), 7);
  a.profile.gins = sqlite3_column_int(s.get(), 8);
  a.profile.bigGins = sqlite3_column_int(s.get(), 9);
  a.profile.undercuts = sqlite3_column_int(s.get(), 10);
  a.profile.highScore = sqlite3_column_int(s.get(), 11);
  a.registeredAt = sqlite3_column_int64(s.get(), 12);
  a.lastJoinedAt = sqlite3_column_int64(s.get(), 13);
  return a;
}

bool AccountStore::create(const Account& a) {
  if (!_db) return false;
  Statement s(_db,
              "INSERT INTO accounts (fb_id, display_name, email, avatar, app_group, level, chip,"
              " won, lost, gins, big_gins, undercuts, high_score, registered_at, last_joined_at)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
  if (!s.ok()) return false;
  s.text(1, a.fbId);
  s.text(2, a.displayName);
  s.text(3, a.email);
  s.text(4, a.avatar);
  s.text(5, a.appGroup);
  bindProfile(s, 6, a.profile);
  s.integer(14, a.registeredAt);
  s.integer(15, a.lastJoinedAt);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    eng::log("accounts: an account was not added: %s", sqlite3_errmsg(_db));
    return false;
  }
  return true;
}

bool AccountStore::updateProfile(const std::string& fbId, const msg::UserInfo& profile) {
  if (!_db) return false;
  Statement s(_db,
              "UPDATE accounts SET level = ?1, chip = ?2, won = ?3, lost = ?4, gins = ?5,"
              " big_gins = ?6, undercuts = ?7, high_score = ?8 WHERE fb_id = ?9");
  if (!s.ok()) return false;
  bindProfile(s, 1, profile);
  s.text(9, fbId);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    eng::log("accounts: a profile was not written: %s", sqlite3_errmsg(_db));
    return false;
  }
  // An update that matches no row still completes, so the count of changed rows shows whether the
  // account exists.
  return sqlite3_changes(_db) == 1;
}

bool AccountStore::touchLastJoined(const std::string& fbId, int64_t at) {
  if (!_db) return false;
  Statement s(_db, "UPDATE accounts SET last_joined_at = ?1 WHERE fb_id = ?2");
  if (!s.ok()) return false;
  s.integer(1, at);
  s.text(2, fbId);
  // Here true means only that the statement ran, also when no row has this id.
  return sqlite3_step(s.get()) == SQLITE_DONE;
}

}  // namespace server
