/*
 * Builds card widgets from their layout and keeps their pictures in step with the card number and
 * the current themes. newInstance loads the layout and loadControl then finds the named images, so
 * setupCard comes after both. Face-up, enabled and shadowed have no fields of their own: the
 * visibility of the back, overlay and shadow images is that state. A layout may lack any of these
 * images, which is why the methods test for null or go through show and loadPicture. Touches are
 * passed on to the delegate, and a skin change comes back in through refreshSkin.
 */
#include "table/CardComponent.h"

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "table/CardComponentReader.h"

namespace {

bool readerRegistered = false;

// Shown once per process: every card falls back the same way.
bool loggedSizeFallback = false;

eng::EventDispatcher* dispatcher() { return eng::Engine::getInstance()->getEventDispatcher(); }

void show(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

void CardComponent::doRegistReaderObject() {
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  // The flag alone would miss a loader whose readers were cleared (tests reset the engine).
  if (readerRegistered && loader->isReaderRegistered(kReaderName)) return;
  loader->registerReader(kReaderName, &CardComponentReader::getInstance);
  readerRegistered = true;
}

CardComponent* CardComponent::newInstance() {
  doRegistReaderObject();
  eng::Node* root = eng::ui::LayoutLoader::getInstance()->createNode(kLayoutFile);
  // The cast gives null for a null root as well as for a root of another type, so one test catches
  // both failures and root only picks the log text.
  auto* card = dynamic_cast<CardComponent*>(root);
  if (!card) {
    eng::log("KorvaneLog: %s %s; no card made", kLayoutFile,
             root ? "holds no card widget" : "could not be built");
    return nullptr;
  }
  // Recorded before any caller can resize the card, because getRealCardSpriteSize falls back on
  // it.
  card->layoutCardSize = card->getContentSize();
  card->setAnchorAffectsPosition(true);
  card->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // The pictures and the touch mask take their percent sizes of the card.
  eng::ui::doLayout(card);
  card->loadControl();
  return card;
}

CardComponent* CardComponent::create() { return eng::createAutoreleased<CardComponent>(); }

// The listener's callback captures this, so it has to leave the dispatcher before the card is
// gone.
CardComponent::~CardComponent() {
  if (changeSkinListener) dispatcher()->removeListener(changeSkinListener);
}

bool CardComponent::init() { return eng::Layer::init(); }

void CardComponent::loadControl() {
  parentNode = getParent();
  backImage = getChildByNameRecursively<eng::ui::ImageView>(kBackImage, this);
  faceGroup = getChildByNameRecursively<eng::ui::ImageView>(kFaceGroup, this);
  faceImage = getChildByNameRecursively<eng::ui::ImageView>(kFaceImage, this);
  highlightImage = getChildByNameRecursively<eng::ui::ImageView>(kHighlightImage, this);
  highlightRing = getChildByNameRecursively<eng::ui::ImageView>(kHighlightRing, this);
  disabledImage = getChildByNameRecursively<eng::ui::ImageView>(kDisabledImage, this);
  shadowImage = getChildByNameRecursively<eng::ui::ImageView>(kShadowImage, this);
  // A card nested in another layout does not pass through newInstance, so its size at binding time
  // becomes the fallback.
  if (layoutCardSize.width <= 0 || layoutCardSize.height <= 0) layoutCardSize = getContentSize();
  highlight(kHighlightNone);
  listenToSkinChanges();
  // Binding again discards a number set earlier, so setupCard has to follow. The number is stored
  // before refreshSkin, which builds the face path from it.
  cardNumber = kInitialCardNumber;
  setTag(cardNumber);
  show(disabledImage, false);
  refreshSkin();
}

void CardComponent::listenToSkinChanges() {
  // A second binding (the table re-binds a nested card) must not leave two listeners.
  if (changeSkinListener) dispatcher()->removeListener(changeSkinListener);
  changeSkinListener = eng::CustomListener::create(CustomEventName::kChangeSkin,
                                                   [this](eng::CustomEvent*) { refreshSkin(); });
  dispatcher()->addListenerWithFixedPriority(changeSkinListener, kCustomEventPriority);
}

// Setting up also enables the card; a caller that wants it disabled calls setEnableCard
// afterwards.
void CardComponent::setupCard(int number, bool faceUp) {
  cardNumber = number;
  setTag(number);
  show(disabledImage, false);
  refreshSkin();
  if (faceUp) show(backImage, false);
}

// ---- pictures -----------------------------------------------------------------------------------

std::string CardComponent::backPathFor(int backTheme) {
  return AppGlobal::stringf("UI/Theme/CardBacks/%d.png", backTheme);
}

std::string CardComponent::facePathFor(int number, int faceTheme) {
  // The last two digits are the rank: 312 gives 12 and falls between 301 and 400, so its path ends
  // in Hearts/12h.png.
  const int rank = number % 100;
  // The suit by thresholds on the whole number, from the top.
  if (number >= 401) return AppGlobal::stringf("UI/Theme/Cards/%d/Spades/%ds.png", faceTheme, rank);
  if (number >= 301) return AppGlobal::stringf("UI/Theme/Cards/%d/Hearts/%dh.png", faceTheme, rank);
  if (number >= 201) return AppGlobal::stringf("UI/Theme/Cards/%d/Clubs/%dc.png", faceTheme, rank);
  if (number >= 101) {
    return AppGlobal::stringf("UI/Theme/Cards/%d/Diamonds/%dd.png", faceTheme, rank);
  }
  // Numbers below 101, zero and negatives included, end here.
  return kNoOverlayImage;
}

std::string CardComponent::disabledPathFor(int faceTheme) {
  return AppGlobal::stringf("UI/Theme/Cards/%d/OverlayCard.png", faceTheme);
}

std::string CardComponent::highlightPathFor(int kind, int faceTheme) {
  switch (kind) {
    case kHighlightBlue:
      return AppGlobal::stringf("UI/Theme/Cards/%d/OverlayCardBlue.png", faceTheme);
    case kHighlightGreen:
      return AppGlobal::stringf("UI/Theme/Cards/%d/OverlayCardGreen.png", faceTheme);
    case kHighlightYellow:
      return AppGlobal::stringf("UI/Theme/Cards/%d/OverlayCardYellow.png", faceTheme);
    default:
      return kNoOverlayImage;
  }
}

std::string CardComponent::highlightRingPathFor(int kind) {
  switch (kind) {
    case kHighlightBlue:
      return "UI/Theme/circleBlue.png";
    case kHighlightGreen:
      return "UI/Theme/circleGreen.png";
    case kHighlightYellow:
      return "UI/Theme/circleYellow.png";
    default:
      return kNoOverlayImage;
  }
}

// Only loads. The callers store the path themselves, so the path getters answer even when the
// image node is missing.
void CardComponent::loadPicture(eng::ui::ImageView* image, const std::string& path) {
  if (image) image->loadTexture(path);
}

// Reads both themes afresh on each call, so it serves a new number and a changed skin alike. It
// sets no visibility, so a card stays face up or disabled through a skin change.
void CardComponent::refreshSkin() {
  AppGlobal* global = AppGlobal::getInstance();
  const int faceTheme = global->getCurrentCardFace();
  backImagePath = backPathFor(global->getCurrentCardBack());
  faceImagePath = facePathFor(cardNumber, faceTheme);
  loadPicture(backImage, backImagePath);
  loadPicture(faceImage, faceImagePath);
  loadPicture(disabledImage, disabledPathFor(faceTheme));
}

// Clearing loads the transparent picture and leaves the two nodes visible, so a later highlight
// only has to load another picture.
void CardComponent::highlight(int kind) {
  highlightImagePath = highlightPathFor(kind, AppGlobal::getInstance()->getCurrentCardFace());
  highlightRingPath = highlightRingPathFor(kind);
  loadPicture(highlightImage, highlightImagePath);
  loadPicture(highlightRing, highlightRingPath);
}

eng::Size CardComponent::getRealCardSpriteSize() const {
  // The sprite is made only to measure the picture. The path is empty until refreshSkin has run,
  // so a card not yet bound gets the fallback.
  eng::Sprite* face = faceImagePath.empty() ? nullptr : eng::Sprite::create(faceImagePath);
  if (face && face->getContentSize().width > 0 && face->getContentSize().height > 0) {
    return face->getContentSize();
  }
  if (!loggedSizeFallback) {
    loggedSizeFallback = true;
    eng::log("KorvaneLog: card face \"%s\" missing or empty; cards take the layout's size %gx%g",
             faceImagePath.c_str(), layoutCardSize.width, layoutCardSize.height);
  }
  return layoutCardSize;
}

// ---- state --------------------------------------------------------------------------------------

void CardComponent::setEnableCard(bool enabled) { show(disabledImage, !enabled); }

// Without an overlay image the card counts as enabled, whatever setEnableCard was told.
bool CardComponent::isEnableCard() const { return !disabledImage || !disabledImage->isVisible(); }

void CardComponent::setShadow(bool on) { show(shadowImage, on); }

void CardComponent::makeFaceUp() { show(backImage, false); }

void CardComponent::makeFaceDown() { show(backImage, true); }

// During an animated flip this stays false until the first half ends and the back is hidden.
bool CardComponent::isFaceUp() const { return !backImage || !backImage->isVisible(); }

void CardComponent::makeFaceUpAnimiation(bool animate) {
  if (!animate) {
    makeFaceUp();
    return;
  }
  if (cardOwner == OWNER_OPPONENT || !backImage || !faceGroup) return;
  // The pile's cards turn around their vertical axis, every other card around its horizontal.
  const bool sideways = cardOwner == OWNER_DISCARDED;
  // The axis of the turn keeps full scale while the other shrinks to zero: a pile card is squeezed
  // to (0, 1), any other to (1, 0).
  const float squeezedX = sideways ? 0.0f : 1.0f;
  const float squeezedY = sideways ? 1.0f : 0.0f;
  // The speed value multiplies the time, so a larger one is slower: 2 gives 0.5 seconds for each
  // half and one second for the flip.
  const float half = AppGlobal::getInstance()->getAnimationSpeed(true) * kFlipHalfSeconds;
  // Flattened at once, so the face cannot be seen until the back has finished shrinking.
  faceGroup->setScale(squeezedX, squeezedY);
  // The callback holds these counted pointers and not this, so both images stay valid for it even
  // if the card goes first.
  eng::Ptr<eng::ui::ImageView> back(backImage);
  eng::Ptr<eng::ui::ImageView> face(faceGroup);
  backImage->runAction(eng::Sequence::create(
      eng::ScaleTo::create(half, squeezedX, squeezedY), eng::CallbackAction::create([back, face, half] {
        back->setVisible(false);
        // Restored while the back is hidden, so a later makeFaceDown shows it at full size.
        back->setScale(1.0f);
        face->runAction(eng::ScaleTo::create(half, 1.0f, 1.0f));
      })));
}

// ---- touches ------------------------------------------------------------------------------------

void CardComponent::onTouch(eng::Object* sender, TouchEventType type) {
  // Each touch phase is passed on, even for a disabled card, so the delegate has to ask
  // isEnableCard itself.
  if (delegate) {
    delegate->onTouchCardComponent(this, type);
    return;
  }
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (type == TouchEventType::ENDED && isEnableCard() && node && node->getName() == kButtonMask) {
    eng::log("cardComponent: tap cardNumber: %d", cardNumber);
  }
}

void CardComponent::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  // Removal may release the last reference to the card, so no member may be used after it.
  if (node && node->getName() == kButtonClose) removeFromParent();
}

void CardComponent::onClickClose(eng::Object*) { removeFromParent(); }
