// libFuzzer target of the game-server client's handlers. The first byte of an input picks what
// the server "sends": one of the extension responses (the rest of the input is decoded as the
// response's params), any event frame (the rest decoded as the whole frame, its "ev" forced to a
// picked event type), or raw bytes off the network. The client runs on the application core
// and an in-process server, logged in, with a table seated and a match running, so that every
// branch of the handlers can be reached; the timers of the login and sign-up run between
// inputs. Whatever arrives must leave the process alive and the sanitizers quiet.
#include <cstdint>
#include <memory>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/test/Host.h"
#include "gameserver/client/LocalServer.h"
#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"
#include "gameserver/wire/SFSArray.h"
#include "online/BaseGameServer.h"
#include "ui/GeneralMessageBox.h"

namespace {

const char* const kResponses[] = {"pre_start_res",       "sreq",
                                  "user_ready_res",      "start_game_res",
                                  "make_new_search_res", "opponent_leave_table",
                                  "player_counter_res",  "playing_game_cmd_res"};
const char* const kEvents[] = {"LOGIN",         "LOGIN_ERROR",          "LOGOUT",
                               "ROOM_JOIN",     "ROOM_JOIN_ERROR",      "USER_EXIT_ROOM",
                               "USER_VARIABLES_UPDATE", "EXTENSION_RESPONSE", "PUBLIC_MESSAGE",
                               "ROOM_ADD",      "ROOM_REMOVE",          "CONNECTION_RETRY",
                               "CONNECTION_RESUME", "DISCONNECT", "bye", "pong"};
constexpr int32_t kMyId = 7;

struct World {
  std::unique_ptr<eng::test::Host> host;
  boost::shared_ptr<gs::LocalServer> server;
};

World& world() {
  static World w;
  return w;
}

void pump() {
  world().host->step();
  BaseGameServer::getInstance()->updateEvent();
}

boost::shared_ptr<gs::SFSObject> seat(int32_t uID) {
  auto s = gs::SFSObject::NewInstance();
  s->PutInt("uID", uID);
  s->PutDouble("chip", 1000.0);
  s->PutDouble("gameLevel", 2.0);
  s->PutBool("bNPC", false);
  return s;
}

// Seats the player and starts a match, as a server would.
void seatAndStart() {
  auto table = gs::SFSObject::NewInstance();
  table->PutInt("gameBet", 500);
  table->PutInt("gamePoints", 100);
  auto list = gs::SFSArray::NewInstance();
  list->AddSFSObject(seat(kMyId));
  list->AddSFSObject(seat(kMyId + 1));
  table->PutSFSArray("list_desk", list);
  auto params = gs::SFSObject::NewInstance();
  params->PutSFSObject("pre_start_res", table);
  world().server->extension("pre_start_res", params);
  auto hand = gs::SFSObject::NewInstance();
  hand->PutBool("isDataForNewGame", true);
  hand->PutIntArray("listDeckCard", {101, 102});
  auto start = gs::SFSObject::NewInstance();
  start->PutSFSObject("start_game_res", hand);
  world().server->extension("start_game_res", start);
  pump();
}

// Logged in at a seated table with a running match, whatever the last input did.
void ready() {
  BaseGameServer* client = BaseGameServer::getInstance();
  if (!client->isConnected()) {
    client->connectToServer();
    pump();
  }
  if (!client->loggedIn && world().server->hasClient()) {
    world().server->acceptLogin(kMyId);
    pump();
  }
  if (client->loggedIn && !client->tableInfo) seatAndStart();
  // Boxes the last input opened go, so that they do not pile up.
  eng::Node* scene = eng::Engine::getInstance()->getRunningScene();
  std::vector<eng::Node*> boxes;
  for (eng::Node* child : scene->getChildren()) {
    if (dynamic_cast<GeneralMessageBox*>(child)) boxes.push_back(child);
  }
  for (eng::Node* box : boxes) box->removeFromParent();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::setLogToStderr(false);
  World& w = world();
  w.host = std::make_unique<eng::test::Host>();
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->setResourceRoot(GR_SOURCE_DIR);
  files->addSearchPath("res");
  eng::Engine* engine = eng::Engine::getInstance();
  engine->setView(eng::View::create("fuzz"));
  engine->getView()->setFrameSize(640, 1136);
  engine->runWithScene(eng::Scene::create());
  w.host->step();
  AppGlobal::getInstance()->setUserCoins(100000);
  w.server = gs::LocalServer::install();
  ready();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  World& w = world();
  ready();
  const uint8_t pick = data[0];
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  const size_t responses = sizeof kResponses / sizeof kResponses[0];
  const size_t events = sizeof kEvents / sizeof kEvents[0];
  if (pick < 128) {
    gs::DecodedFrame params = gs::decodeFrameBody(rest, restSize);
    w.server->extension(kResponses[pick % responses],
                        params.ok() ? params.object : gs::SFSObject::NewInstance());
  } else if (pick < 240) {
    gs::DecodedFrame frame = gs::decodeFrameBody(rest, restSize);
    if (!frame.ok()) return 0;
    frame.object->PutUtfString(gs::proto::kEvent, kEvents[pick % events]);
    w.server->pushEvent(*frame.object);
  } else {
    w.server->sendRaw(std::vector<uint8_t>(rest, rest + restSize));
  }
  pump();
  // Let the pending timers of logins and sign-ups run now and then.
  if (pick % 16 == 0) {
    for (int i = 0; i < 4; ++i) {
      w.host->step(4.0);
      BaseGameServer::getInstance()->updateEvent();
    }
  }
  return 0;
}
