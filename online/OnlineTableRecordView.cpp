/*
 * Answers the rules' questions by reading the client's current match and table at each call,
 * keeping no copy, so a replaced table shows at once.
 */
#include "online/OnlineTableRecordView.h"

#include "online/BaseGameServer.h"

GameDetail* OnlineTableRecordView::getCurrentGameDetail() const {
  // The temporary owner from lock() ends here, so the pointer is valid only while someone else
  // holds the match; null once it has expired.
  return server->currentGameDetail.lock().get();
}

bool OnlineTableRecordView::hasTableRecord() const { return server->tableInfo != nullptr; }

bool OnlineTableRecordView::isLocalBot() const { return server->isLocalBot(); }

int OnlineTableRecordView::getTestGameMode() const {
  return server->tableInfo ? server->tableInfo->testGameMode : 0;
}

int OnlineTableRecordView::getGamePoints() const {
  return server->tableInfo ? server->tableInfo->gamePoints : TableInfo::kDefaultGamePoints;
}

bool OnlineTableRecordView::copyDeal(OnlineDeal& deal) const {
  const boost::shared_ptr<TableInfo> table = server->tableInfo;  // held while copying
  // Checked before the first write, so a false return leaves deal unchanged.
  if (!table || !table->mainDesk || !table->opponentDesk) return false;
  deal.listDeckCard = table->listDeckCard;
  deal.firstDiscardCard = table->firstDiscardCard;
  deal.mainDeskCards = table->mainDesk->cards;
  deal.opponentDeskCards = table->opponentDesk->cards;
  return true;
}
