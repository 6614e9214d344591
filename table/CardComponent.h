#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "table/CardComponentDelegate.h"
#include "table/CardOwner.h"
#include "ui/BaseLayer.h"

namespace eng {
class EventListener;
namespace ui {
class ImageView;
}
}  // namespace eng

// One card on the table, built from "CardComponent.csb": its face and back in the current
// themes, a turn face up (at once or as a two-half flip), a coloured highlight, a grey
// overlay when disabled, a shadow, and every touch handed to its delegate. The table makes,
// owns and places the cards; the hand, stock and pile views move them and set their owner.
//
// Unlike a screen a card does not fit itself to the display, claims no touches of its own and
// has no orientation listeners: the table sizes it, and its touches come only through the
// layout's "ButtonMask".
class CardComponent : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "CardComponent.csb";
  static constexpr const char* kReaderName = "CardComponentReader";
  // The card every widget shows until it is set up (the ace of diamonds).
  static constexpr int kInitialCardNumber = 101;
  // Highlight kinds.
  static constexpr int kHighlightNone = -1;
  static constexpr int kHighlightBlue = 0;
  static constexpr int kHighlightGreen = 1;
  static constexpr int kHighlightYellow = 2;
  // Each half of the animated flip lasts this many seconds times the animation speed.
  static constexpr float kFlipHalfSeconds = 0.25f;
  // Named nodes of the layout.
  static constexpr const char* kBackImage = "CardBackImageView";
  static constexpr const char* kFaceGroup = "CardImageView";
  static constexpr const char* kFaceImage = "CardFaceImageView";
  static constexpr const char* kHighlightImage = "HighLightCardImageView";
  static constexpr const char* kHighlightRing = "HighLightCircleView";
  static constexpr const char* kDisabledImage = "DisableCardImageView";
  static constexpr const char* kShadowImage = "CardShadow";
  static constexpr const char* kButtonMask = "ButtonMask";
  static constexpr const char* kButtonClose = "btnClose";
  // The transparent picture of "no highlight" and of a face for a value that is no card.
  static constexpr const char* kNoOverlayImage = "UI/Theme/OverlayCardNone.png";

  // A card from its layout, centred on its position, face down; null (logged) when the layout
  // cannot be built.
  static CardComponent* newInstance();
  // Registers the layout reader once per process, so that layouts nesting a card can load.
  static void doRegistReaderObject();
  // The plain factory the reader uses: defaults and the engine layer's own set-up only.
  static CardComponent* create();

  CardComponent() = default;
  ~CardComponent() override;
  // The engine layer's own set-up, without the screen base's touch and orientation listeners.
  bool init() override;

  // Binds the named images, clears the highlight, listens to "ChangeSkin", shows card 101
  // enabled and loads the theme pictures. Also run by the table for a card nested in its layout.
  void loadControl();
  // Shows the card `number`; faceUp true turns it up, false leaves the face state as it is.
  void setupCard(int number, bool faceUp);
  // Loads back, face and disabled overlay from the current themes.
  void refreshSkin();
  // Overlay and ring of kind 0 (blue), 1 (green) or 2 (yellow); any other kind clears both.
  void highlight(int kind);
  // The grey overlay shows exactly while disabled.
  void setEnableCard(bool enabled);
  bool isEnableCard() const;
  void setShadow(bool on);
  void makeFaceUp();
  void makeFaceDown();
  bool isFaceUp() const;
  // The flip: the back squeezes to nothing, then the face grows out of it; around the
  // vertical axis on the pile, the horizontal one elsewhere. An opponent's card stays down
  // unless animate is false, which turns any card up at once.
  void makeFaceUpAnimiation(bool animate);
  // The natural size of the face picture; the layout's own size when the picture is missing
  // or has no size, so callers never divide by zero.
  eng::Size getRealCardSpriteSize() const;

  void onTouch(eng::Object* sender, TouchEventType type) override;
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void onClickClose(eng::Object* sender);

  // Picture paths by the theme rules.
  static std::string backPathFor(int backTheme);
  static std::string facePathFor(int number, int faceTheme);
  static std::string disabledPathFor(int faceTheme);
  static std::string highlightPathFor(int kind, int faceTheme);
  static std::string highlightRingPathFor(int kind);

  int getCardNumber() const { return cardNumber; }
  CardOwner getCardOwner() const { return cardOwner; }
  void setCardOwner(CardOwner owner) { cardOwner = owner; }
  CardComponentDelegate* getDelegate() const { return delegate; }
  void setDelegate(CardComponentDelegate* receiver) { delegate = receiver; }
  int getDisplayMark() const { return displayMark; }
  void setDisplayMark(int mark) { displayMark = mark; }
  const eng::Vec2& getHomePosition() const { return homePosition; }
  void setHomePosition(const eng::Vec2& position) { homePosition = position; }
  float getHomeRotation() const { return homeRotation; }
  void setHomeRotation(float degrees) { homeRotation = degrees; }
  const std::string& getFaceImagePath() const { return faceImagePath; }
  // The paths last asked for, whether or not the picture exists.
  const std::string& getBackImagePath() const { return backImagePath; }
  const std::string& getHighlightImagePath() const { return highlightImagePath; }
  const std::string& getHighlightRingPath() const { return highlightRingPath; }
  eng::ui::ImageView* getBackImage() const { return backImage; }
  eng::ui::ImageView* getFaceGroup() const { return faceGroup; }
  eng::ui::ImageView* getShadowImage() const { return shadowImage; }

 private:
  // Loads a picture into an image node and remembers what was asked.
  static void loadPicture(eng::ui::ImageView* image, const std::string& path);
  void listenToSkinChanges();

  // The card's parent when it was bound; nothing reads it.
  eng::Node* parentNode = nullptr;
  // Named images of the layout, children of this card (null when the layout lacks one).
  eng::ui::ImageView* backImage = nullptr;
  eng::ui::ImageView* faceGroup = nullptr;
  eng::ui::ImageView* faceImage = nullptr;
  eng::ui::ImageView* highlightImage = nullptr;
  eng::ui::ImageView* highlightRing = nullptr;
  eng::ui::ImageView* disabledImage = nullptr;
  eng::ui::ImageView* shadowImage = nullptr;
  // The card shown; also the node's tag.
  int cardNumber = kInitialCardNumber;
  // Where the card lies.
  CardOwner cardOwner = OWNER_DECK;
  // Receiver of touches, not owned; the table clears it never (it outlives its cards).
  CardComponentDelegate* delegate = nullptr;
  // 2 on the display copies the hand views make at the end of a hand; the card never reads it.
  int displayMark = 0;
  // The slot the hand views last gave the card in a hand, and its rotation in degrees.
  eng::Vec2 homePosition;
  float homeRotation = 0;
  std::string faceImagePath;
  std::string backImagePath;
  std::string highlightImagePath;
  std::string highlightRingPath;
  // The layout's root size, recorded when the layout was built: the fallback card size.
  eng::Size layoutCardSize;
  // The "ChangeSkin" listener, added to the dispatcher directly; removed by the destructor.
  eng::Ptr<eng::EventListener> changeSkinListener;
};
