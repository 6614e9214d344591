#pragma once

#include <memory>

class GameDetail;

// Holds the settings of a match for a calculation over it; it keeps the match only and owns
// nothing. Nothing in the game creates one yet.
class AICalculator {
 public:
  // Allocates and runs initWithGameDetail.
  static std::unique_ptr<AICalculator> createWithGameDetail(GameDetail* detail);

  AICalculator() = default;
  virtual ~AICalculator() = default;

  // Keeps the match (not owned). Always true.
  virtual bool initWithGameDetail(GameDetail* detail);

  GameDetail* getGameDetail() const { return gameDetail; }

 private:
  GameDetail* gameDetail = nullptr;
};
