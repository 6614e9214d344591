/*
 * Checks that the seat panel can be built from its layout, alone or nested in another layout, and
 * that it stays out of the way of the table: it lets taps through, keeps its size when the
 * orientation changes, and leaves its parent when closed. The fixture registers the seat's reader
 * first, because the layouts name the seat as a type of their own.
 */
#include <gtest/gtest.h>

#include "TablePanelsFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "table/PlayerSeatComponent.h"

namespace {

class PlayerSeatComponentTest : public TablePanelsFixture {
 protected:
  PlayerSeatComponentTest() {
    eng::FileUtils::getInstance()->addSearchPath("tests/table/data");
    PlayerSeatComponent::doRegistReaderObject();
  }
};

TEST_F(PlayerSeatComponentTest, LayoutBuildsTheSeat) {
  EXPECT_EQ("", eng::test::checkLayoutHas(PlayerSeatComponent::kLayoutFile,
                                          {{"", "PlayerSeatComponent"}, {"SeatImage", "ImageView"}}));
}

// Building the layout leaves the parent panel null; loadControl is what looks it up, so it has to
// run after the seat hangs in its holder.
TEST_F(PlayerSeatComponentTest, NestedSeatRecordsTheNodeThatHoldsIt) {
  eng::Node* holder = eng::ui::LayoutLoader::getInstance()->createNode("PlayerSeatComponentHolder.csb");
  ASSERT_NE(holder, nullptr);
  auto* seat = AppGlobal::getChildByNameRecursively<PlayerSeatComponent>("Player2SeatComponent", holder);
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->getParentPanel(), nullptr);
  seat->loadControl();
  EXPECT_EQ(seat->getParentPanel(), AppGlobal::getChildByNameRecursively<eng::Node>("PanelPhoneCards", holder));

  PlayerSeatComponent* loose = PlayerSeatComponent::newInstance();
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->getParentPanel(), nullptr) << "a seat of its own has no parent yet";
  EXPECT_EQ(loose->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

// The seat lies at the card's position with depth 200 against 50, so it would get the tap first if
// it swallowed touches.
TEST_F(PlayerSeatComponentTest, TapOnACardUnderTheSeatReachesTheCard) {
  int taps = 0;
  eng::ui::Button* card = eng::ui::Button::create();
  card->setName("Card");
  card->setContentSize(eng::Size(100, 140));
  card->setPosition(eng::Vec2(320, 900));
  card->addClickEventListener([&taps](eng::Object*) { ++taps; });
  scene->addChild(card, 50);
  PlayerSeatComponent* seat = PlayerSeatComponent::newInstance();
  ASSERT_NE(seat, nullptr);
  seat->setPosition(eng::Vec2(320, 900));
  scene->addChild(seat, 200);
  host.step();
  ASSERT_TRUE(ui.tapAt(eng::test::Ui::worldCenter(card))) << ui.lastError();
  EXPECT_EQ(taps, 1);
}

TEST_F(PlayerSeatComponentTest, SeatIgnoresOrientationNoticesAndClosesOnItsButton) {
  PlayerSeatComponent* seat = PlayerSeatComponent::newInstance();
  ASSERT_NE(seat, nullptr);
  scene->addChild(seat);
  const eng::Size size = seat->getContentSize();
  setFrame(1136, 640);
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kOrientationDidChange);
  EXPECT_EQ(seat->getContentSize(), size) << "no orientation listener resized the seat";

  // The test supplies its own button, named btnClose, and passes it straight to onClick, so no tap
  // has to find it.
  eng::ui::Button* close = eng::ui::Button::create();
  close->setName("btnClose");
  seat->addChild(close);
  seat->onClick(close);
  EXPECT_EQ(seat->getParent(), nullptr);
}

}  // namespace
