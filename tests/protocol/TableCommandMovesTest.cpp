// The table commands as moves of the hand and back, as the client and the server both read
// and write them.
#include <gtest/gtest.h>

#include <string>

#include "protocol/ServerCommand.h"
#include "protocol/TableCommandMoves.h"

namespace {

using PlayingGameCommand::commandOf;
using PlayingGameCommand::moveOf;

constexpr Seat kSender = kOpponentSeat;
constexpr CardNumber kCard = 307;

struct CommandCase {
  const char* command;
  HandPhase phase;
  const char* move;  // the move as moveText prints it, "" for none
};

TEST(TableCommandMovesTest, EachMoveCommandNamesItsMoveAndTheOthersNone) {
  const CommandCase cases[] = {
      {"cmd_pass", HandPhase::kUpCardOffer, "seat 1 passes the up-card"},
      {"cmd_pick_deck", HandPhase::kDraw, "seat 1 draws from the stock"},
      // the same name takes the up-card during the offer, the pile's top card after it
      {"cmd_pick_discard", HandPhase::kUpCardOffer, "seat 1 takes the up-card"},
      {"cmd_pick_discard", HandPhase::kDraw, "seat 1 takes the top of the pile"},
      {"cmd_discard", HandPhase::kDiscard, "seat 1 discards 7H"},
      {"cmd_knock", HandPhase::kDiscard, "seat 1 knocks"},
      {"cmd_gin", HandPhase::kDiscard, "seat 1 goes gin"},
      {"cmd_biggin", HandPhase::kDiscard, "seat 1 goes big gin"},
      {"cmd_draw", HandPhase::kDraw, "seat 1 ends the hand as drawn"},
      // names that are no move of the hand
      {"cmd_finish_deal", HandPhase::kUpCardOffer, ""},
      {"cmd_ask_for_pass_timeout", HandPhase::kUpCardOffer, ""},
      {"cmd_turn_timeout", HandPhase::kDraw, ""},
      {"cmd_game_over", HandPhase::kHandOver, ""},
      {"CMD_PASS", HandPhase::kUpCardOffer, ""},
      {"", HandPhase::kDraw, ""},
  };
  for (const CommandCase& c : cases) {
    const boost::optional<HandMove> move = moveOf(c.command, kSender, kCard, c.phase);
    EXPECT_EQ(move ? moveText(*move) : std::string(), c.move) << c.command;
  }
}

TEST(TableCommandMovesTest, EveryMoveIsRelayedByTheCommandThatReadsBackAsIt) {
  struct Case {
    HandMove move;
    HandPhase phase;  // when the move is made
    const char* command;
  };
  const Case cases[] = {
      {HandMove::pass(kSender), HandPhase::kUpCardOffer, "cmd_pass"},
      {HandMove::takeUpCard(kSender), HandPhase::kUpCardOffer, "cmd_pick_discard"},
      {HandMove::stockToHand(kSender), HandPhase::kDraw, "cmd_pick_deck"},
      {HandMove::pileToHand(kSender), HandPhase::kDraw, "cmd_pick_discard"},
      {HandMove::handToPile(kSender, kCard), HandPhase::kDiscard, "cmd_discard"},
      {HandMove::knock(kSender), HandPhase::kDiscard, "cmd_knock"},
      {HandMove::gin(kSender), HandPhase::kDiscard, "cmd_gin"},
      {HandMove::bigGin(kSender), HandPhase::kDiscard, "cmd_biggin"},
      {HandMove::drawnHand(kSender), HandPhase::kDraw, "cmd_draw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(moveText(c.move));
    EXPECT_STREQ(commandOf(c.move.kind), c.command);
    const boost::optional<HandMove> back = moveOf(c.command, kSender, c.move.card, c.phase);
    ASSERT_TRUE(back);
    EXPECT_EQ(moveText(*back), moveText(c.move));
  }
}

}  // namespace
