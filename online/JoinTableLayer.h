#pragma once

#include <string>

#include "app/CountryFlag.h"
#include "app/StatisticsRecords.h"
#include "ui/BaseLayer.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
class ImageView;
class Panel;
class Text;
}  // namespace ui
}  // namespace eng

// The matchmaking popup between choosing an online match and the card table. It sends the
// quick join (or the rematch request) through the game-server client and repeats it until the
// server pairs the player: every second while the request cannot go out (the client connects
// meanwhile), every 15 s once it does. It shows the player's own card beside a searching
// animation, then the opponent the server found with a countdown and the ready button, and
// when the server starts the game it builds the online match record and starts the table
// through the match start sequence, whose scene replacement takes the popup away.
//
// Openers, in this order: newInstance, refreshUIWithGameDetail, add the popup to a parent,
// then quickJoinTable (or playAgainGame for a rematch). The popup is modal.
//
// Limits that keep the player in control: a search whose requests cannot go out gives up
// after kMaxUnsentRetries retries, and one that goes out but finds nobody after
// kSearchTimeLimit seconds; both close the popup with a box. Leave and Close lock in the last
// seconds of the countdown and unlock again when no start has come kStartGraceSeconds after
// it ran out. Close leaves the server's table once a request has gone out.
class JoinTableLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "JoinTableLayer.csb";
  static constexpr const char* kReaderName = "JoinTableLayerReader";
  static constexpr const char* kSpinAnimation = "SpinAnim";
  // The analytics screen event the popup sends when it is built.
  static constexpr const char* kShowEvent = "Show Daily Bonus Screen";
  // Retry delays: while the request could not go out, and once it did.
  static constexpr float kRetryUnsentDelay = 1.0f;
  static constexpr float kRetrySentDelay = 15.0f;
  // The one retry of a rematch request.
  static constexpr float kPlayAgainRetryDelay = 15.0f;
  // Retries of a quick join that could not go out (not logged in) before the popup gives up.
  static constexpr int kMaxUnsentRetries = 10;
  // Seconds a search that went out may run without an opponent before it stops.
  static constexpr float kSearchTimeLimit = 180.0f;
  // Seconds after the countdown ran out before Leave and Close unlock when no start came.
  static constexpr int kStartGraceSeconds = 5;
  // The countdown value from which Leave and Close lock.
  static constexpr int kLockAtCountDown = 2;

  static constexpr const char* kSearchingMessage = "searching for players";
  static constexpr const char* kFoundMessage = "game will start in ";
  static constexpr const char* kLostConnectionMessage =
      "Something has gone wrong but we're\n working on getting this fixed ASAP.";
  static constexpr const char* kNoOpponentMessage =
      "No opponent could be found right now.\nPlease try again later.";
  static constexpr const char* kNeutralFlag = CountryFlag::kNeutralPicture;
  static constexpr const char* kRetryQuickJoinLog = "do again: quickJoinTable";
  static constexpr const char* kRetryPlayAgainLog = "do again: playAgainGame";

  ~JoinTableLayer() override;
  // A new auto-released popup with its timeline running and its tick started, not yet added
  // to a parent and not yet searching; null when the layout cannot be built, and while another
  // popup shows (one matchmaking popup and one search at a time, whatever is tapped twice).
  static JoinTableLayer* newInstance();
  // A matchmaking popup is on stage and not closing.
  static bool isShowing();
  // The layer set-up, then the analytics screen event.
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Binds the nodes, sets the searching state, starts the 1 s tick, registers the listeners.
  void loadControl();
  // Keeps the request and shows its variant, wager and target points.
  void refreshUIWithGameDetail(const GameDetailOnline& detail);
  // Sends the quick join and keeps retrying until an opponent shows. A second call replaces
  // the pending retry: there is one search at a time.
  void quickJoinTable(const GameDetailOnline& detail);
  // Asks the server for a rematch, with one retry 15 s later.
  void playAgainGame();

  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;

  // The "btnReady" action: once per opponent shown.
  void doReady();
  // Each the "btnClose" action.
  void onDone();
  void onClickClose(eng::Object* sender);

  // The picture of an opponent's country code: two or three letters with a flag picture,
  // else the neutral flag.
  static std::string flagPictureFor(const std::string& country);
  // What the avatar loader is given for an opponent's avatar: a picture address only when it
  // is https on the configured picture host (else the built-in default avatar); anything
  // else as it is (the loader shows a built-in number, or its default).
  static std::string opponentAvatarToLoad(const std::string& avatar);

  // The request shown; after "pre_start_res" its wager and points are the table's.
  const GameDetailOnline& getGameDetail() const { return gameDetailOnline; }
  // Quick joins this popup asked the client for (the first and every retry, sent or not), and
  // rematch requests it sent.
  int getQuickJoinCount() const { return quickJoinCount; }
  int getPlayAgainCount() const { return playAgainCount; }
  bool isOpponentFound() const { return opponentFound; }
  // A request of this popup has gone out to the server.
  bool hasRequestGoneOut() const { return requestSent; }
  // The values shared by every popup of the process (one shows at a time).
  static bool getIsSearching() { return isSearching; }
  static int getSearchDotCounter() { return searchDotCounter; }
  static int getStartCountDown() { return startCountDown; }

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<JoinTableLayer>;
  JoinTableLayer() = default;

  void tick();
  void retryQuickJoin(const GameDetailOnline& detail);
  void onPreStart();
  void onMakeNewSearch();
  void onStartGame();
  void onConnectionLost();
  void onKicked();
  // Stops the tick, the retries and the timeline, and removes the popup (once).
  void closePopup();
  // The box with the text, then closePopup.
  void closeWithBox(const char* message);
  // The search that went out found nobody in time: leaves the server's table and closes.
  void onSearchTimeLimit();
  void armSearchTimeLimit(bool restart);
  void setExitLocked(bool locked);
  void openStats(bool opponent);
  void drawAvatar(eng::ui::ImageView* image, eng::Sprite* sprite, eng::Ptr<eng::Node>* drawn);
  void showNeutralFlag();

  // Module values: one set per process, reset by every popup when it binds its layout.
  static bool isSearching;
  static int searchDotCounter;
  static int startCountDown;
  // The popup on stage, null when none.
  static JoinTableLayer* shownPopup;

  GameDetailOnline gameDetailOnline;  // Classic, 500, 100 points, no flags
  bool opponentFound = false;
  int connectionLostCount = 0;

  // A quick join or rematch request went out: closing leaves the server's table.
  bool requestSent = false;
  // Quick joins in a row that could not go out.
  int unsentAttempts = 0;
  int quickJoinCount = 0;
  int playAgainCount = 0;
  // The uID of the opponent on the card while opponentFound is set.
  int shownOpponentId = 0;
  // "confirm_ready_req" went out for the opponent shown.
  bool readySent = false;
  // Leave and Close are locked for the end of the countdown.
  bool exitLocked = false;
  // Ticks since the countdown ran out while Leave and Close are locked.
  int ticksAfterCountDown = 0;
  // The game start was taken: later server notices are not this popup's.
  bool started = false;
  // The popup is going away: nothing more is done.
  bool closing = false;

  // Bound by loadControl; children of this popup.
  eng::ui::Panel* panelMain = nullptr;
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::Button* btnLeave = nullptr;
  eng::ui::Button* btnReady = nullptr;
  eng::ui::Button* btnClose = nullptr;
  eng::ui::Panel* panelWaitOpponent = nullptr;
  eng::ui::Text* textMessage = nullptr;
  eng::ui::ImageView* loadingImageView = nullptr;
  eng::ui::ImageView* imageCountDown = nullptr;
  eng::ui::Text* textCountDown = nullptr;
  eng::ui::Panel* panelAvatarProfile1 = nullptr;
  eng::ui::Text* textCoin1 = nullptr;
  eng::ui::Text* textName1 = nullptr;
  eng::ui::Text* textLevel1 = nullptr;
  eng::ui::ImageView* imageAvatar1 = nullptr;
  eng::ui::Panel* panelAvatarProfile2 = nullptr;
  eng::ui::Text* textCoin2 = nullptr;
  eng::ui::Text* textName2 = nullptr;
  eng::ui::Text* textLevel2 = nullptr;
  eng::ui::ImageView* imageAvatar2 = nullptr;
  eng::ui::ImageView* imageFlag = nullptr;
  // The circles drawn into the two avatar views (replaced by the next drawing).
  eng::Ptr<eng::Node> drawnAvatar1;
  eng::Ptr<eng::Node> drawnAvatar2;
};

// The popup's layout reader, registered as "JoinTableLayerReader".
using JoinTableLayerReader = eng::ui::NodeReaderOf<JoinTableLayer>;
