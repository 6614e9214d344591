#pragma once

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "app/StatisticsRecords.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "rules/GameDetail.h"
#include "ui/ChildLookup.h"

namespace eng {
class ParticleSystem;
}
class GamePlayScene;
class MainMenu;

// Reads "GAME_SPEED" from the store: 3 gives 0.5, 2 gives 0.75, any other value 1.0.
float getSpeedMultiplier();

// The process-wide global state: every player setting, the guest and the registered profile
// with their coins and levels, the statistics, the per-variant defaults of wager and target, the
// screen metrics, and small shared services. Everything is loaded from the key-value store when
// the object is created and every change is written back at once (and flushed, except the three
// theme setters). Getters take `cached`: true answers the value loaded at start-up and kept
// current by the setters, false reads the store (an absent key reads false, 0, 0.0 or "").
// Main thread only.
class AppGlobal {
 public:
  // Stored keys of the settings and the profile.
  static constexpr const char* kKeySoundOn = "SOUND_ON";
  static constexpr const char* kKeyHideDeadwoodOn = "HIDE_DEADWOOD_ON";
  static constexpr const char* kKeyAnimationOn = "ANIMATION_ON";
  static constexpr const char* kKeyAnimationSpeed = "ANIMATION_SPEED";
  static constexpr const char* kKeyVibrateOn = "VIBRATE_ON";
  static constexpr const char* kKeyMoveIndicatorsOn = "MOVE_INDICATORS_ON";
  static constexpr const char* kKeyDifficulty = "DIFFICULTY";
  static constexpr const char* kKeyAiEasy = "AIEASY";
  static constexpr const char* kKeyAiMedium = "AIMEDIUM";
  static constexpr const char* kKeyAiHard = "AIHARD";
  static constexpr const char* kKeySortByMode = "SORT_BY_MODE";
  static constexpr const char* kKeyMeldsMode = "MELDS_MODE";
  static constexpr const char* kKeyPlayDoubleTap = "PLAY_DOUBLE_TAP";
  static constexpr const char* kKeyEasyShufflingAmount = "EasyShufflingAmount";
  static constexpr const char* kKeyMediumShufflingAmount = "MediumShufflingAmount";
  static constexpr const char* kKeyHardShufflingAmount = "HardShufflingAmount";
  static constexpr const char* kKeyCurrentBackGround = "CURRENT_BG";
  static constexpr const char* kKeyCurrentCardBack = "CURRENT_CARD_BACK";
  static constexpr const char* kKeyCurrentCardFace = "CURRENT_CARD_FACE";
  static constexpr const char* kKeyGameSpeed = "GAME_SPEED";
  static constexpr const char* kKeyIsRegisteredUser = "IsRegisterdUser";
  static constexpr const char* kKeyGuestUserDisplayName = "GuestUserDisplayName";
  static constexpr const char* kKeyGuestUserName = "GuestUserName";
  static constexpr const char* kKeyRegisterdUserDisplayName = "RegisterdUserDisplayName";
  static constexpr const char* kKeyRegisterdUserName = "RegisterdUserName";
  static constexpr const char* kKeyGuestUserAvatar = "GuestUserAvatar";
  static constexpr const char* kKeyRegisterdUserAvatar = "RegisterdUserAvatar";
  static constexpr const char* kKeyGuestRegisterDate = "GuestRegisterDate";
  static constexpr const char* kKeyRegisteredUserRegisterDate = "RegisteredUserRegisterDate";
  static constexpr const char* kKeyUserCoins = "UserCoins";
  static constexpr const char* kKeyUserLevel = "UserLevel";
  static constexpr const char* kKeyRegisteredUserCoins = "RegisteredUserCoins";
  static constexpr const char* kKeyRegisteredUserLevel = "RegisteredUserLevel";
  static constexpr const char* kKeyFBUserID = "FBUserID";
  // The whole level up to which each profile has had its level-up reward.
  static constexpr const char* kKeyUserLastRewardedLevel = "UserLastRewardedLevel";
  static constexpr const char* kKeyRegisteredUserLastRewardedLevel =
      "RegisteredUserLastRewardedLevel";
  // Run-once markers of the three first-run groups (variant defaults; coins and levels;
  // settings and profile).
  static constexpr const char* kKeyDefaultsMarkerVariants = "SET_DEFAULT_VALUE14";
  static constexpr const char* kKeyDefaultsMarkerCoins = "SET_DEFAULT_VELUE";
  static constexpr const char* kKeyDefaultsMarkerSettings = "SET_DEFAULT_VELUE12";
  // Statistics blocks, per computer level 0..3 and online, in block order.
  static constexpr const char* kKeyLevelStats[5] = {"level1Stats", "level2Stats", "level3Stats",
                                                    "level4Stats", "levelOnlineStats"};
  static constexpr const char* kKeyRoundStatistics = "RoundStatistics";
  static constexpr const char* kKeyHollywoodRoundStatistics = "HollywoodRoundStatistics";
  // Per-variant defaults: Classic, Straight, Oklahoma, Hollywood.
  static constexpr const char* kKeyDefaultSettings[4] = {
      "defaultSettingClassic", "defaultSettingStraight", "defaultSettingOklahoma",
      "defaultSettingHollywood"};
  // Saved-game flags.
  static constexpr const char* kKeyGameSavedOnePlayer = "GameSaved_GModeOnePlayer";
  static constexpr const char* kKeyGameSavedTwoPlayer = "GameSaved_GModeTwoPlayer";
  static constexpr const char* kKeyGameSaved = "GameSaved";

  // Index of the online block in levelStats; blocks 0..3 are the guest's computer levels.
  static constexpr int kOnlineStatsBlock = 4;
  static constexpr int kStatsBlockCount = 5;
  // Computer levels that have a guest statistics block (0 easy .. 3; no screen offers 3).
  static constexpr int kMaxDifficulty = 3;
  // Depth of the particle effects.
  static constexpr int kParticleDepth = 900;
  static constexpr const char* kExplodingRingParticle = "particles/ExplodingRing.plist";

  // The single instance; the first call creates it, writes the first-run defaults when their
  // markers are missing and loads every stored value. Calls made during that set-up return the
  // object under construction.
  static AppGlobal* getInstance();
  // Destroys the instance; the next getInstance() creates and loads a new one from the store,
  // as a restart of the process does.
  static void destroyInstance();

  // ---- Settings (each setter stores, flushes, then updates the cached field) ----
  bool getSoundOn(bool cached = true);
  void setSoundOn(bool on);
  bool getHideDeadwood(bool cached = true);
  void setHideDeadwood(bool on);
  bool getAnimationOn(bool cached = true);
  void setAnimationOn(bool on);
  // 0.0 whenever the cached "ANIMATION_ON" is false, whatever `cached` says.
  float getAnimationSpeed(bool cached = true);
  void setAnimationSpeed(float speed);
  bool getVibrateOn(bool cached = true);
  void setVibrateOn(bool on);
  bool getMoveIndicators(bool cached = true);
  void setMoveIndicators(bool on);
  // Computer level 0 easy, 1 medium, 2 hard (3 has a statistics block but no screen). A value
  // outside 0..3, stored or given, is refused with a log line and 0 is used.
  int getDifficulty(bool cached = true);
  void setDifficulty(int level);
  float getAiEasy(bool cached = true);
  void setAiEasy(float value);
  float getAiMedium(bool cached = true);
  void setAiMedium(float value);
  float getAiHard(bool cached = true);
  void setAiHard(float value);
  // 0 by rank, 1 by suit.
  int getSortByMode(bool cached = true);
  void setSortByMode(int mode);
  // 0 melds first, 1 whole hand sorted.
  int getMeldsMode(bool cached = true);
  void setMeldsMode(int mode);
  bool getPlayDoubleTap(bool cached = true);
  void setPlayDoubleTap(bool on);
  // Extra shuffle passes of the deck per computer level.
  int getEasyShufflingAmount(bool cached = true);
  void setEasyShufflingAmount(int amount);
  int getMediumShufflingAmount(bool cached = true);
  void setMediumShufflingAmount(int amount);
  int getHardShufflingAmount(bool cached = true);
  void setHardShufflingAmount(int amount);

  // Themes: the getters read the store every time; the setters store without a flush and
  // then raise "ChangeSkin". Background 0..8, card back 0..5, card face 0..2.
  int getCurrentBackGround();
  void setCurrentBackGround(int index);
  int getCurrentCardBack();
  void setCurrentCardBack(int index);
  int getCurrentCardFace();
  void setCurrentCardFace(int index);

  // ---- Profile ----
  // 0 guest, 1 registered.
  int getIsRegisteredUser(bool cached = true);
  void setIsRegisteredUser(int registered);
  std::string getGuestUserDisplayName(bool cached = true);
  void setGuestUserDisplayName(const std::string& name);
  std::string getGuestUserName(bool cached = true);
  void setGuestUserName(const std::string& name);
  std::string getRegisterdUserDisplayName(bool cached = true);
  void setRegisterdUserDisplayName(const std::string& name);
  std::string getRegisterdUserName(bool cached = true);
  void setRegisterdUserName(const std::string& name);
  std::string getFBUserID(bool cached = true);
  void setFBUserID(const std::string& id);
  // Decimal avatar number "1".."18", or a picture URL for the registered profile.
  std::string getRegisterdUserAvatar(bool cached = true);
  void setRegisterdUserAvatar(const std::string& avatar);
  std::string getGuestUserAvatar(bool cached = true);
  void setGuestUserAvatar(const std::string& avatar);
  // Milliseconds since 1970 (UTC), stored as doubles.
  int64_t getGuestRegisterDate(bool cached = true);
  void setGuestRegisterDate(int64_t millis);
  int64_t getRegisteredUserRegisterDate(bool cached = true);
  void setRegisteredUserRegisterDate(int64_t millis);

  // ---- Coins, level and experience ----
  int getUserCoins(bool cached = true);
  int getRegisteredUserCoins(bool cached = true);
  float getUserLevel(bool cached = true);
  float getRegisteredUserLevel(bool cached = true);
  // Add to a profile, store, flush, then raise "CoinsAdded" with the amount as "%d" text.
  void addUserCoins(int amount);
  void addRegisteredUserCoins(int amount);
  // Set without an event.
  void setUserCoins(int value);
  void setRegisteredUserCoins(int value);
  // Adds experience to the guest level: raises "LevelUp" (once) when its integer part grows,
  // before storing, then "XPAdded" after storing.
  void addUserLevel(float xp);
  // Adds experience to the registered level: stores, then raises "XPAdded" only.
  void addRegisteredUserLevel(float xp);
  void setUserLevel(float value);
  void setRegisteredUserLevel(float value);
  // The integer part of a level (truncated towards zero); a value that is no level (not a
  // number, beyond the int range) counts as 0, so that a bad stored level cannot break a
  // comparison.
  static int wholeLevel(float level) {
    if (!(level > -2147483648.0f && level < 2147483648.0f)) return 0;
    return static_cast<int>(level);
  }
  // The whole level up to which the profile's level-up reward was paid, read from the store at
  // every call. A store without it (the first run, or data from before the reward was kept)
  // starts it at the profile's whole level when the global state loads. Setting a level with
  // setUserLevel / setRegisteredUserLevel (a level taken as it is, not earned) moves it along.
  int getUserLastRewardedLevel();
  void setUserLastRewardedLevel(int level);
  int getRegisteredUserLastRewardedLevel();
  void setRegisteredUserLastRewardedLevel(int level);
  // Experience multiplier from the cached guest level: above 15 0.25, above 10 1/3, above 5
  // 0.5, else 1.0.
  float getXPFactor();

  // ---- Statistics records ----
  // Reads the five blocks; a stored block of the right size replaces the one in memory. The
  // argument is not used.
  void loadLeveStats(int unused = 0);
  // Stores the five blocks and flushes once. The argument is not used.
  void saveLeveStats(int unused = 0);
  // Registered: the online block; guest: the block of the cached difficulty (block 0 for a
  // value outside 0..3).
  GameStatistics getCurrentLeveStats();
  // Replaces the block getCurrentLeveStats reads, then saves all blocks.
  void setCurrentLeveStats(const GameStatistics& stats);
  // Registered: the online block. Guest: sums over blocks 0..2 (hand counters 0, high score
  // the largest).
  GameStatistics getTotalStats();
  void resetGuestGameStatistic();
  void resetRegisteredUserGameStatistic();

  // Zeroes and stores the round statistics, then the Hollywood record.
  void resetRoundStatistics();
  void resetHollywoodRoundStatistics();
  // Records one scored hand for the side that won it (player when playerWon is non-zero),
  // stores it, then scores the Hollywood games.
  void updateRoundStatistics(int playerWon, int points);
  void updateHollywoodRoundStatistics(int playerWon, int points);
  // Appends to the given record only; stores nothing.
  void updateRoundStatisticsWithRoundStatistics(RoundStatistics& record, int playerWon,
                                                int points);
  RoundStatistics getRoundStatistics() const { return roundStatistics; }
  HollywoodRoundStatistics getHollywoodRoundStatistics() const { return hollywoodRoundStatistics; }
  // Read the stored records (when a saved match resumes); the counts are brought into 0..100.
  void loadRoundStatistics();
  void loadHollywoodRoundStatistics();
  void saveRoundStatistics();
  void saveHollywoodRoundStatistics();

  // ---- Per-variant defaults and saved-game flags ----
  // Stores the four defaults (Classic, Straight, Oklahoma, Hollywood) and flushes once.
  void saveDefaultSettingGameMode();
  // A stored record of the right size replaces the one in memory.
  void loadDefaultSettingGameMode();
  // Mode GModeOnePlayer uses "GameSaved_GModeOnePlayer", any other "GameSaved_GModeTwoPlayer".
  void setSaveGame(GMode mode, bool saved);
  bool hasSaveGame(GMode mode);
  // "GameSaved" (written, never read).
  void setSaveGame(bool saved);

  // ---- Screen metrics ----
  // Computes the five metrics from the engine's visible size, origin and view frame.
  void calculateScreen();

  // ---- Sounds and particles ----
  // Plays "res/Sounds/" + fileName once when the cached "SOUND_ON" is true.
  void playEffect(const char* fileName);
  void preloadSounds();
  // Plays "audio/bgmusic.ogg" looped when the music-on field is set (nothing sets it).
  void playBgMusic();
  // Adds the particle file at a world position to the running scene at depth 900; a non-zero
  // duration sets the emission time, zero makes it remove itself when done. Null when the file
  // cannot be made or no scene runs.
  eng::ParticleSystem* playParticleEffect(const std::string& file, float duration,
                                          const eng::Vec2& worldPosition);
  eng::ParticleSystem* playParticleEffect(eng::Node* node, const std::string& file,
                                          float duration);
  void doExplodingRingParticleEffect(eng::Node* node);
  // The ring at the button, added to the parent's parent (or to parent when it has none).
  void clickButtonParticleEffect(eng::Node* parent, eng::Node* button);
  // The ring at position (in the button's parent space), added to parent.
  void clickButtonParticleEffect(eng::Node* parent, eng::Node* button,
                                 const eng::Vec2& position);

  // ---- Table panel positions ----
  // Centre of the panel's bounding box in its parent's space; zero without a panel.
  eng::Vec2 getPanelPlayerCardsPos();
  eng::Vec2 getPanelPhoneCardsPos();
  // The panel's position in world space; zero without a panel.
  eng::Vec2 getPanelDeckPos();
  eng::Vec2 getPanelDiscardPos();

  // ---- Screen lookups ----
  // The running scene's second child (the first is its camera) when it is the table, else null.
  static GamePlayScene* getGamePlayScene();
  // The same for the main-menu root.
  static MainMenu* getMainMenuScene();

  // ---- Chance and text helpers ----
  // True with probability p: for round(p x 100) of the 100 values of rand() % 100.
  static bool yesOrNo(float p);
  // Decimal text with "," between groups of three digits: -1234567 gives "-1,234,567".
  template <typename T>
  static std::string FormatWithCommas(T value);
  // The non-empty pieces of text between occurrences of separator, in order. An empty
  // separator gives the whole text as one piece.
  static std::vector<std::string> split(const std::string& text, const std::string& separator);
  // Logs "{ 101, 205, 313 }" ("{ }" for none or null).
  static void printVector(const std::vector<int>* values);
  // printf-style formatting into a string of any length.
  static std::string stringf(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Null for a null root; root's direct child of that name when it is a T; otherwise the first
  // match of a depth-first search of root's children in child order, each subtree trying its
  // own direct named child first.
  template <typename T>
  static T* getChildByNameRecursively(const std::string& name, eng::Node* root);

  // ---- Game-server connection ----
  // Connects when the client is neither connected nor connecting, logs in when connected but
  // not logged in, otherwise nothing.
  static void connectToServer();
  // When the client is connected or connecting: disconnects it and, with returnToMainMenu,
  // asks the services object for "Main Menu" (which leaves a running table). Otherwise nothing.
  // The application's destruction passes false: no scene is built while the process ends.
  static void disconnectToServer(bool returnToMainMenu = true);

  // ---- Fields ----
  // Screen metrics (see calculateScreen).
  float uiScale = 1.0f;        // layout scale; also written by BaseLayer::doScaleChildren
  eng::Size visibleSize;       // the engine's visible size
  eng::Size scaledFrameSize;   // the view's frame size divided by uiScale
  eng::Vec2 visibleOrigin;     // the engine's visible origin
  eng::Vec2 designOffset;      // offset of the 640 x 1136 design area within the scaled frame
  // Background music; nothing sets them, so there is no music.
  int musicVolume = 0;  // percent
  bool musicOn = false;
  // Panels of the table screen, set by the table when it binds its layout. Not owned: they keep
  // pointing at the old panels after the table goes and are read only while a table exists.
  eng::Node* panelPhoneCards = nullptr;
  eng::Node* panelPlayerCards = nullptr;
  eng::Node* panelDeck = nullptr;
  eng::Node* panelDiscard = nullptr;
  // Statistics per computer level 0..3 and online (kOnlineStatsBlock). The statistics screen
  // edits them directly and then calls saveLeveStats.
  GameStatistics levelStats[kStatsBlockCount];
  // The current match's hand points, and its Hollywood games.
  RoundStatistics roundStatistics;
  HollywoodRoundStatistics hollywoodRoundStatistics;
  // Default wager and target of Classic, Straight, Oklahoma and Hollywood. Only gameBet and
  // gamePoints are changed or read.
  GameDetailOnline defaultSettings[4];
  // A GAME_STATUS value; 3 (none) after set-up.
  int gameStatus = 0;

 private:
  AppGlobal() = default;
  AppGlobal(const AppGlobal&) = delete;
  AppGlobal& operator=(const AppGlobal&) = delete;

  void init();
  void writeVariantDefaults();
  void writeCoinAndLevelDefaults();
  void writeSettingDefaults();
  void loadCachedFields();
  // Writes each profile's last rewarded level when the store has none.
  void startLastRewardedLevels();
  // Block of guest statistics for the cached difficulty.
  int guestStatsBlock() const;
  static int checkedDifficulty(int level);
  // "CoinsAdded" with the amount as zero-terminated "%d" text, valid during the dispatch.
  static void raiseCoinsAdded(int amount);

  // Cached settings and profile, in load order.
  bool animationOn = false;
  float animationSpeed = 0.0f;
  bool vibrateOn = false;
  bool moveIndicatorsOn = false;
  bool hideDeadwoodOn = false;
  bool soundOn = false;
  int sortByMode = 0;
  int meldsMode = 0;
  bool playDoubleTap = false;
  int difficulty = 0;
  int userCoins = 0;
  float userLevel = 0.0f;
  int registeredUserCoins = 0;
  float registeredUserLevel = 0.0f;
  float aiEasy = 0.0f;
  float aiMedium = 0.0f;
  float aiHard = 0.0f;
  int easyShufflingAmount = 0;
  int mediumShufflingAmount = 0;
  int hardShufflingAmount = 0;
  int isRegisteredUser = 0;
  std::string guestUserDisplayName;
  std::string guestUserName;
  std::string registerdUserDisplayName;
  std::string registerdUserName;
  std::string fbUserID;
  std::string registerdUserAvatar;
  std::string guestUserAvatar;
  int64_t guestRegisterDate = 0;
  int64_t registeredUserRegisterDate = 0;

  static AppGlobal* instance;
};

template <typename T>
std::string AppGlobal::FormatWithCommas(T value) {
  // Groups of three from the right with ",", whatever the global locale says.
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::ostringstream out;
  out.imbue(std::locale(std::locale::classic(), new Grouping));
  out << value;
  return out.str();
}

template <typename T>
T* AppGlobal::getChildByNameRecursively(const std::string& name, eng::Node* root) {
  return ChildLookup::byNameRecursively<T>(name, root);
}
