#pragma once

#include <string>
#include <vector>

#include "app/StatisticsRecords.h"
#include "engine/ui/ScrollView.h"
#include "online/PlayerCallBack.h"
#include "rules/GameDetail.h"
#include "ui/BaseLayer.h"

namespace eng {
class HttpClient;
class HttpResponse;
namespace ui {
class Button;
class ImageView;
class ListView;
class LoadingBar;
class Panel;
class Text;
}  // namespace ui
}  // namespace eng

// What the debug buttons of the main menu may do. They act only when enabled; the two hosts
// between which "btnSwitchServer" moves the game-server client are settings an app team sets
// per build (loopback by default, so no login ever goes to a host the player did not choose).
struct MenuDebugSettings {
  bool enabled = false;
  std::string debugHost = "127.0.0.1";
  std::string secondHost = "localhost";
};

// The six widgets of the profile panel, portrait and landscape; any may be null. Children of
// the menu layer, so they live as long as the listeners that hold this record.
struct ProfileWidgets {
  eng::ui::Text* textLevel = nullptr;
  eng::ui::LoadingBar* barLevel = nullptr;
  eng::ui::Text* textLevelLandscape = nullptr;
  eng::ui::LoadingBar* barLevelLandscape = nullptr;
  eng::ui::Text* textCoin = nullptr;
  eng::ui::Text* textCoinLandscape = nullptr;
};

// The main menu: the variant carousel in the middle (seven copies of the layout's cards, the
// card in the centre in focus, its neighbours shaded by distance), the profile panel (level,
// level bar, coins counting up, avatar) in a portrait and a landscape version, and the buttons
// to every match and every other screen. It listens to the game-server client but ignores every
// notice.
class MainMenuLayer : public BaseLayer, public PlayerCallBack {
 public:
  static constexpr const char* kLayoutFile = "MainMenuLayer.csb";
  static constexpr const char* kReaderName = "MainMenuLayerReader";
  static constexpr const char* kSpinAnimation = "SpinAnim";
  static constexpr const char* kShowIntroKey = "SHOW_INTRO_FIRST_TIME";
  static constexpr float kIntroDelay = 0.5f;
  static constexpr const char* kCoinTimerKey = "schedulerUpdateTextCoins";
  // Copies of the layout's cards in the carousel, and the run the menu opens on.
  static constexpr int kCarouselRuns = 7;
  static constexpr int kOpeningRun = 3;
  // Card tags.
  static constexpr int kTagFacebookCard = 10;
  static constexpr int kTagRewardVideoCard = 11;
  // Depths of what the menu opens on itself.
  static constexpr int kGameModeDepth = 370;
  static constexpr int kScreenDepth = 300;
  static constexpr int kMatchmakingDepth = 0;
  // The coin check's box.
  static constexpr const char* kNoCoinsTitle = "      Not enough coins to play.      ";
  static constexpr const char* kNoCoinsMessage = "Please get more coins!";
  static constexpr const char* kLoadingTitle = "            Loading...            ";
  static constexpr float kResumeDelay = 0.7f;

  ~MainMenuLayer() override;

  // A new menu layer built from its layout (auto-released, for the caller to add); null when
  // the layout cannot be built.
  static MainMenuLayer* newInstance();
  static MainMenuLayer* create();
  static void doRegistReaderObject();
  static bool isRegistReaderObject;

  bool init() override;
  void loadControl();

  // --- carousel ----------------------------------------------------------------------------
  // The Facebook card (tag 10) shows the connect or the share side by the login state.
  static void refreshButtonFacebookStatus(eng::Node* card);
  // Focus look: the flare turns and the card's buttons show; otherwise both rest.
  void setFocusItemMenu(eng::Node* card, bool focused);
  // The reward-video card (tag 11) shows its button when a video can be shown, else its
  // spinner (turning when asked).
  static void updateRewardVideoButton(eng::Node* card, bool animateSpinner);
  // The list's scroll notice: focus, centring and shading of the centre card and its neighbours.
  void onCarouselScrolled(eng::Object* sender, eng::ui::ScrollView::EventType type);

  // --- profile panel and placement ---------------------------------------------------------
  static void refreshLevelAndCoins(const ProfileWidgets& widgets);
  static void refreshMainUserAvatar(MainMenuLayer* layer);
  static void refreshPlayerCounters(MainMenuLayer* layer);
  void adjustPositionSomeControls();
  void fixLayout();
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  // Starts the coin count-up toward the player's coins after a change of `amount`.
  void startCoinCountUp(int amount);
  // The coins the coin text shows while a count-up runs (one menu exists at a time).
  static int displayedCoins;

  // --- actions -------------------------------------------------------------------------------
  void onTouch(eng::Object* sender, TouchEventType type) override;
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override;
  // True when the player has at least `minimum` coins; otherwise the not-enough-coins box.
  static bool checkConditionForPlayGame(int minimum);
  // A matchmaking popup is open on the running scene.
  static bool isMatchmakingOpen();
  // A quick Classic match at the standard wager and target.
  void startNewGame(GMode mode);
  // Resumes the saved match of the slot, when there is one.
  void doResumeGame(GMode slot);
  // Opens the variant and wager popup on this layer, without a variant or with one.
  void showGameModeLayer();
  void showGameModeLayer(GameDetailOnline detail);
  // Opens matchmaking at once with the request (a rematch when isPlayAgain is set).
  void joinTableWithDetail(const GameDetailOnline& detail);
  void onClickClose(eng::Object* sender);
  void changeSkin() {}
  void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response) {}

  static MenuDebugSettings& debugSettings();

  // --- state read by tests -------------------------------------------------------------------
  eng::ui::ListView* getListViewMenu() const { return listViewMenu; }
  int getMenuItemCount() const { return menuItemCount; }
  eng::Node* getFocusedItem() const { return focusedItem; }
  bool getIsTapScrolling() const { return isTapScrolling; }
  float getCarouselItemWidth() const { return carouselItemWidth; }
  static eng::Node* getLastCentredItem();
  static eng::Node* getShadingPivotItem();

 private:
  friend class eng::ui::NodeReaderOf<MainMenuLayer>;
  MainMenuLayer() = default;

  void buildCarousel();
  void registerListeners(const ProfileWidgets& widgets);
  void showFirstRunTutorial();
  void shadeAroundPivot(float d, float r);
  // Button families of the variant table.
  bool playVariant(const std::string& name);
  void switchServerPort(eng::ui::Button* button);
  void switchServerHost(eng::ui::Button* button);
  bool runDebugButton(const std::string& name, eng::Object* sender);
  void testQuickJoin();
  void openMatchmaking(const GameDetailOnline& detail);
  // A new screen of the kind added at the depth, unless one is already open on this layer
  // (then null, and none is made).
  template <typename Screen>
  Screen* openScreenOnce(int depth);

  // Bound by loadControl; children of this layer (non-owning), each may be null.
  eng::ui::ImageView* imageLogo = nullptr;
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::Panel* panelAvatarProfile = nullptr;
  eng::ui::Panel* panelAvatarProfileLandscape = nullptr;
  eng::ui::Button* btnGameCenter = nullptr;
  eng::ui::Button* btnRate = nullptr;
  eng::ui::Button* btnHelp = nullptr;
  eng::ui::Button* btnSetting = nullptr;
  eng::ui::ListView* listViewMenu = nullptr;  // the carousel
  // The card that last became the centre card (scroll handler), read after a turn of the device.
  eng::Node* focusedItem = nullptr;
  // A tap on a card scrolls it to the centre: no centring scroll of the handler's own meanwhile.
  bool isTapScrolling = false;
  int menuItemCount = 0;           // the layout's cards before copying
  float carouselItemWidth = 0.0f;  // on-screen width of the first card, measured at the build
  // Cards that show the focused look (at most a few), so the scroll handler rests only those.
  std::vector<eng::Node*> focusedCards;
};
