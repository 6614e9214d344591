/*
 * Answers profile questions from AppGlobal, choosing the registered or guest fields on each call,
 * and holds the avatar sprites. An avatar text goes through downloadAvatar, which either shows a
 * built-in opponent picture at once or sends an HTTP request whose answer ends in
 * onPictureResponse. Both routes store the sprite in a slot first and raise the event afterwards,
 * so a listener finds the new picture. One serial counter serves both slots and decides which of
 * two competing pictures is the newer.
 */
#include "app/UserController.h"

#include <cctype>
#include <cstdlib>

#include "app/AppGlobal.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Image.h"
#include "engine/services/Texture.h"

namespace {

constexpr size_t kMaxUrlLength = 2048;

// Asked again on every call, so a change of profile takes effect at the next getter or setter
// without any reset here.
bool isRegistered() { return AppGlobal::getInstance()->getIsRegisteredUser(true) != 0; }

bool startsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The host part of a URL's authority: a name or address with an optional port.
bool isWellFormedAuthority(const std::string& authority) {
  if (authority.empty()) return false;
  size_t hostEnd = authority.size();
  if (authority[0] == '[') {  // an IPv6 literal
    hostEnd = authority.find(']');
    // An opening bracket without a closing one is refused, and so is the empty literal "[]".
    if (hostEnd == std::string::npos || hostEnd == 1) return false;
    for (size_t i = 1; i < hostEnd; ++i) {
      const char c = authority[i];
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    // Steps past the bracket so that hostEnd marks the place of the port colon in both forms: for
    // "[::1]:80" it becomes 5.
    ++hostEnd;
  } else {
    // The first colon ends the host. A second one lands in the port text and fails the digit test
    // there; user information before a host fails because '@' is not an allowed character.
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) hostEnd = colon;
    if (hostEnd == 0) return false;
    for (size_t i = 0; i < hostEnd; ++i) {
      const char c = authority[i];
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    }
  }
  if (hostEnd == authority.size()) return true;
  // Refuses text other than a port after the closing bracket, and a colon with no port after it.
  if (authority[hostEnd] != ':' || hostEnd + 1 == authority.size()) return false;
  const std::string port = authority.substr(hostEnd + 1);
  // Five digits at most keep atoi within int range; the last test then accepts 65535 and refuses
  // 65536.
  if (port.size() > 5) return false;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::atoi(port.c_str()) <= 65535;
}

}  // namespace

// The SingLeton base has already recorded this object when the body runs, so a getInstance call
// made from here finds it instead of creating a second one.
UserController::UserController() {
  loadGuestSpriteAvatar();
  downloadMainUserAvatar();
}

UserController::~UserController() = default;

// ---- profile ------------------------------------------------------------------------------

std::string UserController::getMainUserDisplayName() {
  AppGlobal* global = AppGlobal::getInstance();
  return isRegistered() ? global->getRegisterdUserDisplayName(true)
                        : global->getGuestUserDisplayName(true);
}

std::string UserController::getMainUserAvatar() {
  AppGlobal* global = AppGlobal::getInstance();
  return isRegistered() ? global->getRegisterdUserAvatar(true) : global->getGuestUserAvatar(true);
}

int64_t UserController::getMainUserRegisterDate() {
  AppGlobal* global = AppGlobal::getInstance();
  return isRegistered() ? global->getRegisteredUserRegisterDate(true)
                        : global->getGuestRegisterDate(true);
}

int UserController::getMainUserCoins() {
  AppGlobal* global = AppGlobal::getInstance();
  return isRegistered() ? global->getRegisteredUserCoins(true) : global->getUserCoins(true);
}

float UserController::getMainUserLevel() {
  AppGlobal* global = AppGlobal::getInstance();
  return isRegistered() ? global->getRegisteredUserLevel(true) : global->getUserLevel(true);
}

void UserController::addMainUserCoins(int amount) {
  AppGlobal* global = AppGlobal::getInstance();
  if (isRegistered()) {
    global->addRegisteredUserCoins(amount);
  } else {
    global->addUserCoins(amount);
  }
}

void UserController::addMainUserLevel(float xp) {
  AppGlobal* global = AppGlobal::getInstance();
  if (isRegistered()) global->addRegisteredUserLevel(xp);
  global->addUserLevel(xp);
}

// ---- avatars ------------------------------------------------------------------------------

bool UserController::isBuiltInAvatar(const std::string& avatar) {
  // Digits alone mean that the text can add no path separator to the picture name. Leading zeros
  // pass and are kept, and a number without a picture also passes; the callers handle that with
  // the default avatar.
  if (avatar.empty() || avatar.size() > kMaxAvatarDigits) return false;
  for (char c : avatar) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool UserController::isFetchableUrl(const std::string& url) {
  if (url.size() > kMaxUrlLength) return false;
  size_t schemeEnd;
  if (startsWithNoCase(url, "http://")) {
    schemeEnd = 7;
  } else if (startsWithNoCase(url, "https://")) {
    schemeEnd = 8;
  } else {
    return false;
  }
  // Bytes above 0x7f pass this loop; the unsigned copy keeps them from comparing as negative and
  // being taken for control characters.
  for (char c : url) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '\\') return false;
  }
  const size_t authorityEnd = url.find_first_of("/?#", schemeEnd);
  const std::string authority =
      url.substr(schemeEnd, authorityEnd == std::string::npos ? std::string::npos
                                                              : authorityEnd - schemeEnd);
  return isWellFormedAuthority(authority);
}

// pattern is used as a format string with exactly one %s, so it must be one of the class's pattern
// constants. The result can be null, which both callers test.
eng::Sprite* UserController::createBuiltInSprite(const char* pattern, const std::string& avatar) {
  return eng::Sprite::create(AppGlobal::stringf(pattern, avatar.c_str()));
}

void UserController::loadGuestSpriteAvatar() {
  guestAvatarSprite = nullptr;
  std::string avatar = AppGlobal::getInstance()->getGuestUserAvatar(true);
  if (!isBuiltInAvatar(avatar)) {
    eng::log("KorvaneLog: guest avatar is not an avatar number; the default one is shown");
    avatar = kDefaultAvatar;
  }
  eng::Sprite* sprite = createBuiltInSprite(kGuestAvatarPattern, avatar);
  // Covers a valid number that has no picture. If the default fails as well, the guest sprite
  // stays null.
  if (!sprite) sprite = createBuiltInSprite(kGuestAvatarPattern, kDefaultAvatar);
  guestAvatarSprite = sprite;
}

void UserController::downloadMainUserAvatar() {
  if (!isRegistered()) return;
  downloadAvatar(AppGlobal::getInstance()->getRegisterdUserAvatar(true), kAvatarMainUser);
}

// Null means an unknown kind. The guest picture has no slot, since it is never downloaded.
UserController::AvatarSlot* UserController::slotFor(const std::string& kind) {
  if (kind == kAvatarMainUser) return &mainUser;
  if (kind == kAvatarOpponentUser) return &opponent;
  return nullptr;
}

void UserController::downloadAvatar(const std::string& avatar, const std::string& kind) {
  if (!slotFor(kind)) {
    eng::log("KorvaneLog: avatar request of an unknown kind ignored");
    return;
  }
  // Only a text beginning with "http" exactly is a picture address; anything else from the
  // server is a built-in avatar (the default one when it is not a number).
  if (kind == kAvatarOpponentUser && avatar.compare(0, 4, "http") != 0) {
    showBuiltInOpponentAvatar(avatar);
    return;
  }
  // The built-in branch above is for opponents only, so a main user's avatar number ends here and
  // fetches nothing.
  if (!isFetchableUrl(avatar)) {
    eng::log("KorvaneLog: avatar of %s is not a picture URL (%zu characters); not fetched",
             kind.c_str(), avatar.size());
    return;
  }
  requestPicture(avatar, kind);
}

void UserController::showBuiltInOpponentAvatar(const std::string& given) {
  // Cleared first, so the previous opponent's picture does not remain when no new sprite can be
  // made.
  opponent.sprite = nullptr;
  std::string avatar = given;
  if (!isBuiltInAvatar(avatar)) {
    eng::log("KorvaneLog: opponent avatar is not an avatar number; the default one is shown");
    avatar = kDefaultAvatar;
  }
  // The text is now at most six digits, so the conversion cannot overflow. 100 still uses the
  // guest pattern, 101 the second group.
  const long number = std::strtol(avatar.c_str(), nullptr, 10);
  const char* pattern = number >= kFirstGroup2Avatar ? kGroup2AvatarPattern : kGuestAvatarPattern;
  eng::Sprite* sprite = createBuiltInSprite(pattern, avatar);
  if (!sprite) sprite = createBuiltInSprite(kGuestAvatarPattern, kDefaultAvatar);
  // A built-in picture is newer than any download still on its way.
  opponent.lastShown = nextSerial++;
  // The serial was taken before this exit, so older downloads are dropped even when no built-in
  // picture could be made.
  if (!sprite) return;
  opponent.sprite = sprite;
  raiseCustomEvent(kAvatarOpponentUser);
}

void UserController::requestPicture(const std::string& url, const std::string& kind) {
  // Taken when the request is made, not when the answer comes, so serials follow the order of
  // asking.
  const uint64_t serial = nextSerial++;
  eng::Ptr<eng::HttpRequest> request = eng::makePtr<eng::HttpRequest>();
  request->setUrl(url);
  request->setRequestType(eng::HttpRequest::Type::GET);
  request->setTag(kImageRequestTag);
  // kind and serial are captured by value because the answer can arrive after this method has
  // returned and its arguments are gone.
  request->setResponseCallback([kind, serial](eng::HttpClient*, eng::HttpResponse* response) {
    // The controller lives for the process; a test may have replaced it meanwhile.
    if (UserController* controller = peekInstance()) {
      controller->onPictureResponse(response, kind, serial);
    }
  });
  eng::HttpClient::getInstance()->send(request);
}

void UserController::onPictureResponse(eng::HttpResponse* response, const std::string& kind,
                                       uint64_t serial) {
  // Every early return in this method leaves the slot's current picture in place and raises no
  // event.
  if (!response || !response->isSucceed()) return;
  const std::vector<char>* body = response->getResponseData();
  const size_t length = body ? body->size() : 0;
  eng::log("onHttpRequestCompleted - Response code: %lu",
           static_cast<unsigned long>(response->getResponseCode()));
  eng::log("onHttpRequestCompleted - Response length: %zu", length);

  eng::Image* image =
      length == 0 ? nullptr
                  : eng::createWith<eng::Image>(&eng::Image::initWithImageData,
                                                reinterpret_cast<const uint8_t*>(body->data()),
                                                length);
  if (!image) {
    eng::log("onHttpRequestCompleted - Response is not avatar (%zu bytes)", length);
    return;
  }
  eng::Texture* texture = eng::createWith<eng::Texture>(&eng::Texture::initWithImage, image);
  if (!texture) return;

  AvatarSlot* slot = slotFor(kind);
  if (!slot) return;
  // If requests 4 and 5 are pending and 5 arrives first, lastShown becomes 5 and 4 is dropped.
  // Serials start at 1 and lastShown at 0, so a slot's first picture always passes.
  if (serial <= slot->lastShown) {
    eng::log("KorvaneLog: %s picture arrived after a newer one; dropped", kind.c_str());
    return;
  }
  eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
  if (!sprite) return;
  slot->sprite = sprite;
  // Moves only once a sprite exists, so a newer request that failed does not block an older one
  // that succeeds.
  slot->lastShown = serial;
  raiseCustomEvent(kind.c_str());
}

eng::Sprite* UserController::getMainUserAvatarSprite() {
  // The first call creates the controller, which loads the guest picture and may start a download.
  // The returned pointer is borrowed: the controller's own reference goes when the picture is
  // replaced.
  UserController* controller = getInstance();
  return isRegistered() ? controller->mainUser.sprite.get() : controller->guestAvatarSprite.get();
}

eng::Sprite* UserController::getOpponentAvatarSprite() {
  return getInstance()->opponent.sprite.get();
}
