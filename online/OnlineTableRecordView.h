#pragma once

#include "rules/OnlineTableView.h"

class BaseGameServer;

// What the rules read of online play, answered from the game-server client's current match and
// table record. The client installs one for its lifetime.
class OnlineTableRecordView : public OnlineTableView {
 public:
  explicit OnlineTableRecordView(BaseGameServer* server) : server(server) {}

  GameDetail* getCurrentGameDetail() const override;
  bool hasTableRecord() const override;
  bool isLocalBot() const override;
  int getTestGameMode() const override;
  int getGamePoints() const override;
  bool copyDeal(OnlineDeal& deal) const override;

 private:
  BaseGameServer* server;  // not owned: the client owns this view
};
