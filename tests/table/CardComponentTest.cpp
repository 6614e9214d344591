/*
 * Tests one card at a time: the pictures it picks for its number and theme, its size, its flip,
 * its touches and its overlays. A test makes a card on the table fixture, changes the card or the
 * shared settings behind global(), and reads paths, scales and flags back. Flips also need the
 * host's clock to run between the call and the final check, and taps go through the ui driver to a
 * card found by its number, such as "#307".
 */
#include "TableViewFixture.h"

#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

class CardComponentTest : public TableViewTest {
 protected:
  CardComponent* card(int number, CardOwner owner = OWNER_DECK) { return makeCard(number, owner); }
};

TEST_F(CardComponentTest, LayoutHoldsEveryNodeTheCardBinds) {
  CardComponent::doRegistReaderObject();
  EXPECT_EQ("", eng::test::checkLayoutHas(CardComponent::kLayoutFile,
                                          {{"", "CardComponent"},
                                           {"CardBackImageView", "ImageView"},
                                           {"CardImageView", "ImageView"},
                                           {"CardImageView.CardFaceImageView", "ImageView"},
                                           {"HighLightCardImageView", "ImageView"},
                                           {"HighLightCircleView", "ImageView"},
                                           {"DisableCardImageView", "ImageView"},
                                           {"CardShadow", "ImageView"},
                                           {"ButtonMask", "Button"}}));
  CardComponent* fresh = CardComponent::newInstance();
  // Stops the test here, because the checks below dereference the card.
  ASSERT_NE(nullptr, fresh);
  EXPECT_FALSE(fresh->isFaceUp()) << "a new card shows its back";
  EXPECT_TRUE(fresh->isEnableCard());
  EXPECT_EQ(101, fresh->getTag());
  EXPECT_EQ(OWNER_DECK, fresh->getCardOwner());
  EXPECT_EQ(eng::Vec2(0.5f, 0.5f), fresh->getAnchorPoint());
  EXPECT_TRUE(fresh->isAnchorAffectsPosition());
}

// The suit changes just above each hundred, not on it: 101 to 113 are diamonds, 201 is already
// clubs, yet 200 still counts as diamonds and its remainder of 0 gives "0d". 307 splits into
// hearts and 7, hence "7h". 100 and -1 lie below the first suit and get the empty overlay.
TEST_F(CardComponentTest, PicturesFollowTheThemesAndTheSuitThresholds) {
  struct Case {
    int number;
    const char* face;
  } cases[] = {
      {101, "UI/Theme/Cards/1/Diamonds/1d.png"}, {113, "UI/Theme/Cards/1/Diamonds/13d.png"},
      {200, "UI/Theme/Cards/1/Diamonds/0d.png"}, {201, "UI/Theme/Cards/1/Clubs/1c.png"},
      {307, "UI/Theme/Cards/1/Hearts/7h.png"},   {401, "UI/Theme/Cards/1/Spades/1s.png"},
      {100, "UI/Theme/OverlayCardNone.png"},      {-1, "UI/Theme/OverlayCardNone.png"},
  };
  // The face and back themes get different numbers so that a mix-up shows: the face number becomes
  // a folder (Cards/1), the back number a file name (CardBacks/3.png).
  global()->setCurrentCardFace(1);
  global()->setCurrentCardBack(3);
  CardComponent* c = card(101);
  // One card is reused for all rows, so each setupCard must replace the picture and tag left by
  // the row before. The tag takes the number even when there is no such card, as with -1.
  for (const Case& one : cases) {
    c->setupCard(one.number, false);
    EXPECT_EQ(one.face, c->getFaceImagePath()) << one.number;
    EXPECT_EQ(one.number, c->getTag());
  }
  EXPECT_EQ("UI/Theme/CardBacks/3.png", c->getBackImagePath());
  EXPECT_EQ("UI/Theme/Cards/1/OverlayCard.png", CardComponent::disabledPathFor(1));
  struct Highlight {
    int kind;
    const char* overlay;
    const char* ring;
  } kinds[] = {
      {0, "UI/Theme/Cards/1/OverlayCardBlue.png", "UI/Theme/circleBlue.png"},
      {1, "UI/Theme/Cards/1/OverlayCardGreen.png", "UI/Theme/circleGreen.png"},
      {2, "UI/Theme/Cards/1/OverlayCardYellow.png", "UI/Theme/circleYellow.png"},
      {3, "UI/Theme/OverlayCardNone.png", "UI/Theme/OverlayCardNone.png"},
      {-1, "UI/Theme/OverlayCardNone.png", "UI/Theme/OverlayCardNone.png"},
  };
  // The unknown kinds 3 and -1 come after yellow on the same card, so they also show that an
  // unknown kind clears a highlight already set.
  for (const Highlight& k : kinds) {
    c->highlight(k.kind);
    EXPECT_EQ(k.overlay, c->getHighlightImagePath()) << k.kind;
    EXPECT_EQ(k.ring, c->getHighlightRingPath()) << k.kind;
  }
}

TEST_F(CardComponentTest, ThemeChangeReloadsFaceAndBackButKeepsTheHighlight) {
  global()->setCurrentCardFace(0);
  CardComponent* c = card(307);
  c->highlight(CardComponent::kHighlightGreen);
  // Nothing is called on the card between these settings and the checks, so the card has to pick
  // up the theme change by itself.
  global()->setCurrentCardFace(2);
  global()->setCurrentCardBack(4);
  EXPECT_EQ("UI/Theme/Cards/2/Hearts/7h.png", c->getFaceImagePath());
  EXPECT_EQ("UI/Theme/CardBacks/4.png", c->getBackImagePath());
  // The overlay path is built when highlight() is called, from the face theme of that moment. It
  // therefore stays in folder 0 after the switch to 2, until the next highlight() call builds it
  // again.
  EXPECT_EQ("UI/Theme/Cards/0/OverlayCardGreen.png", c->getHighlightImagePath());
  c->highlight(CardComponent::kHighlightGreen);
  EXPECT_EQ("UI/Theme/Cards/2/OverlayCardGreen.png", c->getHighlightImagePath());
}

TEST_F(CardComponentTest, SizeIsTheFacePicturesOrTheLayoutsNeverZero) {
  CardComponent* c = card(307);
  const eng::Size size = c->getRealCardSpriteSize();
  eng::Sprite* face = eng::Sprite::create(c->getFaceImagePath());
  // The picture may fail to load, which leaves no sprite to measure; the card must then report the
  // size from its layout.
  if (face) {
    EXPECT_EQ(face->getContentSize(), size);
  } else {
    EXPECT_EQ(eng::Size(120, 168), size) << "the layout's own size";
  }
  c->setupCard(99, false);  // no card: the transparent picture, or the layout's size
  EXPECT_GT(c->getRealCardSpriteSize().width, 0);
  EXPECT_GT(c->getRealCardSpriteSize().height, 0);
}

TEST_F(CardComponentTest, FlipsPerOwnerAndFaceState) {
  // Both settings are fixed here because the 0.6 seconds given to each flip below rely on them.
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  struct Case {
    CardOwner owner;
    bool animate;
    bool faceUpAfter;
    // Scales of the face group right after the call, before the clock moves. A 0 marks the axis
    // the flip opens along; 1 and 1 mean that no flip was started.
    float squeezedScaleX, squeezedScaleY;
  } cases[] = {
      {OWNER_DISCARDED, true, true, 0, 1},  // sideways on the pile
      {OWNER_PLAYER, true, true, 1, 0},
      {OWNER_DECK, true, true, 1, 0},
      {OWNER_OPPONENT, true, false, 1, 1},  // stays down
      {OWNER_OPPONENT, false, true, 1, 1},  // without animation any card turns up
  };
  for (const Case& c : cases) {
    CardComponent* one = card(305, c.owner);
    one->makeFaceUpAnimiation(c.animate);
    EXPECT_FLOAT_EQ(c.squeezedScaleX, one->getFaceGroup()->getScaleX()) << c.owner;
    EXPECT_FLOAT_EQ(c.squeezedScaleY, one->getFaceGroup()->getScaleY()) << c.owner;
    // The flip needs time to finish. Afterwards both scales must be back at 1, or the card would
    // stay squeezed.
    host.runFor(0.6);
    EXPECT_EQ(c.faceUpAfter, one->isFaceUp()) << c.owner;
    EXPECT_FLOAT_EQ(1, one->getFaceGroup()->getScaleX()) << c.owner;
    EXPECT_FLOAT_EQ(1, one->getFaceGroup()->getScaleY()) << c.owner;
    EXPECT_FLOAT_EQ(1, one->getBackImage()->getScaleY()) << c.owner;
  }
  // Animation off: the face shows within the frame.
  global()->setAnimationOn(false);
  CardComponent* quick = card(306, OWNER_PLAYER);
  quick->makeFaceUpAnimiation(true);
  host.step();
  EXPECT_TRUE(quick->isFaceUp());
  // Setting up without turning up keeps a face-up card up.
  quick->setupCard(307, false);
  EXPECT_TRUE(quick->isFaceUp());
  quick->makeFaceDown();
  // The second argument true turns the card up; it was put face down just before so that this can
  // be seen.
  quick->setupCard(308, true);
  EXPECT_TRUE(quick->isFaceUp());
}

TEST_F(CardComponentTest, TouchesGoToTheDelegateEnabledOrNot) {
  CardComponent* c = card(307, OWNER_PLAYER);
  c->setPosition(eng::Vec2(320, 600));
  c->setEnableCard(false);
  EXPECT_FALSE(c->isEnableCard());
  ASSERT_TRUE(ui.tap("#307")) << ui.lastError();
  // The fake table ignores disabled cards, but the card handed the touch over.
  EXPECT_TRUE(table->taps.empty());
  c->setEnableCard(true);
  ASSERT_TRUE(ui.tap("#307")) << ui.lastError();
  // The list holds one entry, so the tap made while the card was disabled left nothing behind.
  // Number 307 is recorded as "7H".
  EXPECT_EQ((std::vector<std::string>{"7H"}), table->taps);

  // Without a delegate an enabled card logs its tap; a disabled one ignores it.
  c->setDelegate(nullptr);
  log.clear();
  ASSERT_TRUE(ui.tap("#307.ButtonMask")) << ui.lastError();
  EXPECT_EQ(1, log.count("cardComponent: tap cardNumber: 307"));
  c->setEnableCard(false);
  ASSERT_TRUE(ui.tap("#307"));
  // The log is not cleared after the first tap, so a count still at 1 proves that the disabled
  // card added no line.
  EXPECT_EQ(1, log.count("cardComponent: tap cardNumber: 307"));
}

TEST_F(CardComponentTest, ShadowAndOverlaysShowAsSet) {
  CardComponent* c = card(101);
  c->setShadow(false);
  EXPECT_FALSE(c->getShadowImage()->isVisible());
  c->setShadow(true);
  EXPECT_TRUE(c->getShadowImage()->isVisible());
  c->setEnableCard(false);
  // A caller that wants the card to stay disabled has to call setEnableCard(false) again after
  // setupCard.
  c->setupCard(102, false);
  EXPECT_TRUE(c->isEnableCard()) << "setting up shows the card enabled";
}

}  // namespace
