/*
 * Turns incoming parameter objects into typed requests and wraps outgoing ones in a response
 * frame. Reading and judging are separate steps: a read function gives none when a field can't be
 * read, while the fault functions check the values of what was read and return a reason, or an
 * empty text when they find nothing to refuse. Sign-up and quick join both build on readUserInfo.
 */
#include "server/GameMessages.h"

#include <cmath>

#include "gameserver/wire/Protocol.h"
#include "rules/GameDetail.h"

namespace server {
namespace msg {

boost::optional<UserInfo> readUserInfo(const gs::SFSObject& p) {
  auto level = p.GetDouble("gameLevel");
  auto chip = p.GetInt("chip");
  auto registered = p.GetBool("isRegistered");
  auto won = p.GetInt("gameWon");
  auto lost = p.GetInt("gameLost");
  auto gins = p.GetInt("gameGins");
  auto bigGins = p.GetInt("gameBigGins");
  auto undercuts = p.GetInt("gameUndercut");
  auto highScore = p.GetInt("gameHighScore");
  // The tests ask whether a field was read, not what it holds, so a sent 0 or false is accepted
  // here.
  if (!level || !chip || !registered || !won || !lost || !gins || !bigGins || !undercuts ||
      !highScore) {
    return boost::none;
  }
  return UserInfo{*level, *chip, *registered, *won, *lost, *gins, *bigGins, *undercuts,
                  *highScore};
}

std::string findUserInfoFault(const UserInfo& i) {
  // The finite test is needed because NaN < 1.0 is false and would let NaN through; 1.0 passes and
  // 0.99 does not.
  if (!std::isfinite(i.level) || i.level < 1.0) return "a level below 1";
  if (i.chip < 0) return "negative coins";
  if (i.won < 0 || i.lost < 0 || i.gins < 0 || i.bigGins < 0 || i.undercuts < 0 ||
      i.highScore < 0) {
    return "a negative statistic";
  }
  return "";
}

boost::optional<QuickJoin> readQuickJoin(const gs::SFSObject& p) {
  auto info = readUserInfo(p);
  auto bet = p.GetInt("gameBet");
  auto mode = p.GetInt("gameMode");
  auto points = p.GetInt("gamePoints");
  auto custom = p.GetBool("isGameCustom");
  auto name = p.GetUtfString("displayname");
  // The key is spelled this way in readSignUp too, and both have to match what the client sends.
  auto avatar = p.GetText("avartar");
  auto country = p.GetText("country");
  auto test = p.GetInt("testGameMode");
  if (!info || !bet || !mode || !points || !custom || !name || !avatar || !country || !test) {
    return boost::none;
  }
  return QuickJoin{*info, *bet, *mode, *points, *custom, *name, *avatar, *country, *test};
}

std::string findQuickJoinFault(const QuickJoin& r) {
  if (r.mode < GModeClassic || r.mode > GModeHollywood) return "an unknown variant";
  if (r.bet <= 0) return "a wager of 0 or less";
  if (r.points <= 0) return "points of 0 or less";
  // The player's figures are checked last, and the first fault found is the one reported.
  return findUserInfoFault(r.info);
}

boost::optional<SignUp> readSignUp(const gs::SFSObject& p) {
  auto info = readUserInfo(p);
  auto user = p.GetText("username");
  auto password = p.GetText("password");
  auto token = p.GetText("fbAccessToken");
  auto name = p.GetUtfString("displayname");
  auto email = p.GetText("email");
  auto group = p.GetText("appGroup");
  auto avatar = p.GetText("avartar");
  auto ac = p.GetText("ac");
  if (!info || !user || !password || !token || !name || !email || !group || !avatar || !ac) {
    return boost::none;
  }
  return SignUp{*info, *user, *password, *token, *name, *email, *group, *avatar, *ac};
}

boost::shared_ptr<gs::SFSObject> makeResponse(const char* command,
                                              boost::shared_ptr<gs::SFSObject> params) {
  auto frame = gs::proto::makeEvent(gs::proto::ev::kExtensionResponse);
  frame->PutUtfString(gs::proto::key::kCmd, command);
  // A null params still produces an empty object, so the key is present in every response made
  // here.
  frame->PutSFSObject(gs::proto::key::kParams, params ? params : gs::SFSObject::NewInstance());
  return frame;
}

}  // namespace msg
}  // namespace server
