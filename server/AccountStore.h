#pragma once

#include <boost/optional.hpp>
#include <cstdint>
#include <string>

#include "server/GameMessages.h"

struct sqlite3;

namespace server {

// A registered player as the server keeps it. No password, token or access code is stored.
struct Account {
  std::string fbId;
  std::string displayName;
  std::string email;
  std::string avatar;
  std::string appGroup;
  msg::UserInfo profile;
  // Milliseconds since 1970-01-01 UTC.
  int64_t registeredAt = 0;
  int64_t lastJoinedAt = 0;
};

// The registered accounts in one SQLite file. Every change is written at once (WAL journal),
// so a restart, or a kill after an answer, keeps it; close() checkpoints and closes. All SQL
// binds its values. Used from the server's one thread.
class AccountStore {
 public:
  AccountStore() = default;
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Opens or creates the file; false with a log line when it cannot.
  bool open(const std::string& path);
  void close();

  boost::optional<Account> find(const std::string& fbId);
  // Adds a new account; false when it exists or the write failed.
  bool create(const Account& account);
  bool updateProfile(const std::string& fbId, const msg::UserInfo& profile);
  bool touchLastJoined(const std::string& fbId, int64_t at);

 private:
  bool exec(const char* sql);

  sqlite3* _db = nullptr;
};

}  // namespace server
