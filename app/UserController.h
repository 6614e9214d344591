#pragma once

#include <cstdint>
#include <string>

#include "app/CustomEventName.h"
#include "app/SingLeton.h"
#include "engine/core/Object.h"

namespace eng {
class Sprite;
class HttpResponse;
}  // namespace eng

// The main user's profile whichever profile is in use (the registered one while
// "IsRegisterdUser" is set, else the guest one), and the avatar pictures: the guest's built-in
// avatar, the registered player's downloaded picture and the current opponent's avatar.
// "AVATAR_MAIN_USER" / "AVATAR_OPPONENT_USER" tell the screens that a picture is ready.
// Main thread only; HTTP answers arrive there too.
class UserController : public SingLeton<UserController> {
 public:
  // Avatar kinds, also the names of the events raised when a picture is ready.
  static constexpr const char* kAvatarMainUser = CustomEventName::kAvatarMainUser;
  static constexpr const char* kAvatarOpponentUser = CustomEventName::kAvatarOpponentUser;
  // Tag of the picture requests.
  static constexpr const char* kImageRequestTag = "GET Image";
  // Built-in pictures: guest avatars 1..18 and the second group (101 and above).
  static constexpr const char* kGuestAvatarPattern = "UI/CommonUI/Avatar/guestAvatar%s.png";
  static constexpr const char* kGroup2AvatarPattern = "UI/CommonUI/Avatar/Group2/avatar%s.jpg";
  static constexpr const char* kDefaultAvatar = "1";
  static constexpr int kFirstGroup2Avatar = 101;
  // Longest built-in avatar number, in digits.
  static constexpr size_t kMaxAvatarDigits = 6;

  UserController();
  ~UserController() override;

  // --- profile (from AppGlobal's cached fields) ---------------------------------------------
  static std::string getMainUserDisplayName();
  static std::string getMainUserAvatar();
  static int64_t getMainUserRegisterDate();
  static int getMainUserCoins();
  static float getMainUserLevel();
  // Coins go to the profile in use only.
  static void addMainUserCoins(int amount);
  // A registered player's experience grows the registered level, then the guest level.
  static void addMainUserLevel(float xp);

  // --- avatars -------------------------------------------------------------------------------
  // Makes the guest's picture from "GuestUserAvatar" (guest avatar "1" when that fails).
  void loadGuestSpriteAvatar();
  // For a registered player, downloads the stored avatar URL as the main user's picture.
  void downloadMainUserAvatar();
  // kind is kAvatarMainUser or kAvatarOpponentUser. An opponent's built-in number is shown at
  // once (with its event before returning); a URL is downloaded and its event comes when the
  // picture has arrived. Only well-formed http(s) URLs are fetched.
  void downloadAvatar(const std::string& avatar, const std::string& kind);

  // Registered: the downloaded picture (null until it arrives); guest: the built-in one.
  static eng::Sprite* getMainUserAvatarSprite();
  static eng::Sprite* getOpponentAvatarSprite();

  // True for a built-in avatar text: 1 to kMaxAvatarDigits decimal digits.
  static bool isBuiltInAvatar(const std::string& avatar);
  // True for a well-formed http:// or https:// URL with a host and no spaces or controls.
  static bool isFetchableUrl(const std::string& url);

 private:
  // One slot per kind: the picture shown and the serial of the request (or built-in choice) it
  // came from. Every request takes the next serial, so a slow answer never replaces a picture
  // that was asked for after it.
  struct AvatarSlot {
    eng::Ptr<eng::Sprite> sprite;
    uint64_t lastShown = 0;  // serial of the picture in `sprite`
  };

  AvatarSlot* slotFor(const std::string& kind);
  void showBuiltInOpponentAvatar(const std::string& avatar);
  void requestPicture(const std::string& url, const std::string& kind);
  void onPictureResponse(eng::HttpResponse* response, const std::string& kind, uint64_t serial);
  static eng::Sprite* createBuiltInSprite(const char* pattern, const std::string& avatar);

  eng::Ptr<eng::Sprite> guestAvatarSprite;  // the guest's built-in picture
  AvatarSlot mainUser;                      // the registered player's downloaded picture
  AvatarSlot opponent;                      // the current opponent's picture
  uint64_t nextSerial = 1;
};
