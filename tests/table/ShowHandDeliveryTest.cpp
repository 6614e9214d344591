// The reveal's delivery of a hand's points as a player watches it with the animations on: the
// numbers on the two point balls, the scores as the points arrive, the bonus banner and its
// spin, and the experience the hand gives.
#include "ArrangedHandFixture.h"

#include "app/UserController.h"
#include "engine/core/ActionManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"

namespace {

using namespace arranged;

// What the reveal showed, each text as the run of values it took.
struct Watched {
  std::vector<std::string> ball1, ball2, score1, score2;
  std::vector<std::string> bannersOnTable;
  bool spun = false;
};

void note(std::vector<std::string>& seen, const std::string& value) {
  if (seen.empty() || seen.back() != value) seen.push_back(value);
}

class ShowHandDeliveryTest : public ArrangedHandTest {
 protected:
  ShowHandDeliveryTest() { global()->setAnimationOn(true); }

  std::string textOf(const char* name) const {
    auto* text = AppGlobal::getChildByNameRecursively<eng::ui::Text>(name, table);
    return text ? text->getString() : "";
  }
  bool onTable(const char* name) const {
    eng::Node* node = AppGlobal::getChildByNameRecursively<eng::Node>(name, table);
    return node && node->getParent() == table;
  }
  bool spinning() const {
    if (!table->showHandLayer) return false;
    eng::ActionManager* actions = engine()->getActionManager();
    for (eng::Action* action : actions->getActionsOfTarget(table->showHandLayer)) {
      auto* timeline = dynamic_cast<eng::ui::Timeline*>(action);
      if (timeline && timeline->isPlaying() &&
          timeline->getCurrentAnimationName() == ShowHandLayer::kSpinAnimation) {
        return true;
      }
    }
    return false;
  }
  // Plays the hand and watches every frame until the reveal offers to continue.
  Watched playAndWatch(const ArrangedHand& hand, const char* button, const char* card) {
    Watched w;
    if (!resumeArranged(hand)) return w;
    if (*button) {
      EXPECT_TRUE(ui.tap(button)) << ui.lastError();
    }
    if (*card) {
      EXPECT_TRUE(tapCardText(card)) << ui.lastError();
    }
    EXPECT_TRUE(runUntil(
        [&] {
          if (!table->showHandLayer) return false;
          // The balls show their numbers once they are out on the table.
          if (onTable("Player1PointBall")) note(w.ball1, textOf("Player1PointBallText"));
          if (onTable("Player2PointBall")) note(w.ball2, textOf("Player2PointBallText"));
          note(w.score1, textOf("Player1PointText"));
          note(w.score2, textOf("Player2PointText"));
          for (const char* banner : {"MsgGinPanel", "MsgBigGinPanel", "MsgUndercutPanel"}) {
            if (onTable(banner)) note(w.bannersOnTable, banner);
          }
          w.spun = w.spun || spinning();
          return ui.isVisible("ShowHandLayer.btnContinue");
        },
        120));
    return w;
  }
};

TEST_F(ShowHandDeliveryTest, TheBallsTheArrivingScoreTheBannerAndTheExperienceOfEachKind) {
  struct Case {
    const char* name;
    GMode variant;
    const char* upCard;
    const char* player;
    const char* computer;
    const char* button;
    const char* card;
    std::vector<std::string> ball1, ball2, score1, score2;
    std::vector<std::string> banners;
    double experience;  // times the experience factor
  };
  const Case cases[] = {
      {"a plain knock", GModeClassic, "", kPlayerKnock, kNoMelds, "btnKnock", "",
       {"2", "73"}, {"75", "73"}, {"0", "73"}, {"0"}, {}, 0.02},
      // The arriving points are the score without the bonus; the banner brings the rest.
      {"a gin", GModeClassic, "", kPlayerGin, kNoMelds, "btnGoGin", "", {"0", "75"}, {"75"},
       {"0", "75", "100"}, {"0"}, {"MsgGinPanel"}, 0.035},
      {"a big gin", GModeClassic, "", kPlayerBigGin, kNoMelds, "", "", {"0", "75"}, {"75"},
       {"0", "75", "106"}, {"0"}, {"MsgBigGinPanel"}, 0.038},
      {"the player's undercut", GModeClassic, "", kPlayerThrowsJackLeaving2,
       kComputerKnocksWith4, "", "JH", {"2"}, {"4", "2"}, {"0", "2", "27"}, {"0"},
       {"MsgUndercutPanel"}, 0.04},
      {"the computer's gin", GModeClassic, "", kPlayerThrowsJackLeaving2, kComputerGins, "", "JH",
       {"2"}, {"0", "2"}, {"0"}, {"0", "2", "27"}, {"MsgGinPanel"}, 0.0},
      // A spade up-card doubles the hand: the ball shows 75, the score 150 and then 200.
      {"an Oklahoma gin with a spade up-card", GModeOklahoma, "KS", kPlayerGin, kNoMelds,
       "btnGoGin", "", {"0", "75"}, {"75"}, {"0", "150", "200"}, {"0"}, {"MsgGinPanel"}, 0.035},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrangedHand hand;
    hand.variant = c.variant;
    hand.upCard = c.upCard;
    hand.player = c.player;
    hand.computer = c.computer;
    hand.pileTop = "4D";
    hand.target = 500;
    // Above level 5 the experience factor is 0.5.
    global()->setUserLevel(7.0f);
    store()->flush();
    const Watched w = playAndWatch(hand, c.button, c.card);
    if (HasFatalFailure()) return;
    EXPECT_EQ(w.ball1, c.ball1);
    EXPECT_EQ(w.ball2, c.ball2);
    EXPECT_EQ(w.score1, c.score1);
    EXPECT_EQ(w.score2, c.score2);
    EXPECT_EQ(w.bannersOnTable, c.banners);
    EXPECT_EQ(w.spun, !c.banners.empty()) << "the spin plays with a banner only";
    EXPECT_NEAR((UserController::getMainUserLevel() - 7.0f) / 0.5f, c.experience, 1e-4);
    leaveTable();
  }
}

}  // namespace
