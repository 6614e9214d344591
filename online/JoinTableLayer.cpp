#include "online/JoinTableLayer.h"

JoinTableLayer* JoinTableLayer::newInstance() { return eng::createAutoreleased<JoinTableLayer>(); }

void JoinTableLayer::refreshUIWithGameDetail(const GameDetailOnline& detail) { gameDetail = detail; }

void JoinTableLayer::quickJoinTable(const GameDetailOnline& detail) {
  gameDetail = detail;
  ++quickJoins;
}

void JoinTableLayer::playAgainGame() { ++playAgains; }
