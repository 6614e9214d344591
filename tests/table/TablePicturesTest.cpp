/*
 * Checks that the pictures and layouts the table uses can be loaded from the resource folder. Two
 * builders compose the picture paths from theme numbers, suits, ranks and fixed names, and the
 * tests decode the files directly. Further tests compare the sizes of faces and backs, confirm
 * that the theme ranges end where the constants say, and load three layouts while watching the
 * log. A picture that is renamed or dropped therefore fails here, before a view asks for it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "TablePanelsFixture.h"
#include "app/AppGlobal.h"
#include "engine/services/Image.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/LayoutLoader.h"
#include "table/MenuPopupLayer.h"
#include "table/PlayerSeatComponent.h"
#include "table/ScorePadLayer.h"

namespace {

// Theme numbers the settings offer.
constexpr int kCardFaceThemes = 3;
// Themes are numbered from 0, so six backs are the files 0.png to 5.png.
constexpr int kCardBackThemes = 6;
constexpr int kBackgroundThemes = 9;

// The path starts at the source tree given by the build, so the picture tests read those files
// directly and need no search path from the engine.
const std::string kRes = std::string(GR_SOURCE_DIR) + "/res/";

// Gives 3 * 4 * 13 = 156 paths. Rank 1 of the first suit in theme 0 is
// UI/Theme/Cards/0/Diamonds/1d.png: the suit appears both as the folder and as the letter after
// the rank, so the two have to agree.
std::vector<std::string> cardFaces() {
  struct Suit {
    const char* folder;
    char letter;
  };
  const Suit suits[] = {{"Diamonds", 'd'}, {"Clubs", 'c'}, {"Hearts", 'h'}, {"Spades", 's'}};
  std::vector<std::string> files;
  for (int theme = 0; theme < kCardFaceThemes; ++theme) {
    for (const Suit& suit : suits) {
      for (int rank = 1; rank <= 13; ++rank) {
        files.push_back(AppGlobal::stringf("UI/Theme/Cards/%d/%s/%d%c.png", theme, suit.folder,
                                           rank, suit.letter));
      }
    }
  }
  return files;
}

// Every picture the table's views load by name.
std::vector<std::string> tablePictures() {
  // The faces are followed by 12 overlays, 6 backs, 9 backgrounds, 8 shared pictures, 18 praise
  // words and 2 single files, 211 paths in all. A picture that a view newly loads by name has to
  // be added here by hand to be covered.
  std::vector<std::string> files = cardFaces();
  for (int theme = 0; theme < kCardFaceThemes; ++theme) {
    for (const char* overlay : {"OverlayCard", "OverlayCardBlue", "OverlayCardGreen",
                                "OverlayCardYellow"}) {
      files.push_back(AppGlobal::stringf("UI/Theme/Cards/%d/%s.png", theme, overlay));
    }
  }
  for (int theme = 0; theme < kCardBackThemes; ++theme) {
    files.push_back(AppGlobal::stringf("UI/Theme/CardBacks/%d.png", theme));
  }
  for (int theme = 0; theme < kBackgroundThemes; ++theme) {
    files.push_back(AppGlobal::stringf("UI/Theme/Backgrounds/%d.png", theme));
  }
  for (const char* name : {"OverlayCardNone", "OverlayCard", "OverlayCardRed", "OverlayCardGreen",
                           "OverlayCardBlue", "circleBlue", "circleGreen", "circleYellow"}) {
    files.push_back(std::string("UI/Theme/") + name + ".png");
  }
  // These words are parts of file names and have to match the files letter for letter, including
  // "wondeful" and "woow".
  for (const char* praise : {"amazing", "awesome", "cool", "excellent", "fantastic", "great",
                             "impressive", "legendary", "nice", "perfect", "phenomenal",
                             "remarkable", "spectacular", "striking", "stunning", "superb",
                             "wondeful", "woow"}) {
    files.push_back(std::string("UI/ShowHand/") + praise + "Text.png");
  }
  files.push_back("UI/GamePlay/GinRummy/progressCircleContent.png");
  files.push_back("bg_popup.png");
  return files;
}

// Decoding the file proves more than finding it, since a damaged picture fails too. ASSERT_TRUE
// ends the test at the first file that does not load, and the trace names it.
TEST(TablePicturesTest, EveryNamedPictureIsAPictureUnderRes) {
  for (const std::string& file : tablePictures()) {
    SCOPED_TRACE(file);
    eng::Image image;
    ASSERT_TRUE(image.initWithImageFile(kRes + file));
    EXPECT_GT(image.getWidth(), 0);
    EXPECT_GT(image.getHeight(), 0);
  }
}

TEST(TablePicturesTest, EveryFaceAndBackHasTheSameSize) {
  // The views size a card from its face picture's proportions; a back of another size would
  // show a card that changes shape as it turns.
  eng::Image first;
  // One face serves as the measure for all the others and for the backs, so a single differing
  // file is reported by its own path.
  ASSERT_TRUE(first.initWithImageFile(kRes + "UI/Theme/Cards/0/Diamonds/1d.png"));
  std::vector<std::string> files = cardFaces();
  for (int theme = 0; theme < kCardBackThemes; ++theme) {
    files.push_back(AppGlobal::stringf("UI/Theme/CardBacks/%d.png", theme));
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    eng::Image image;
    ASSERT_TRUE(image.initWithImageFile(kRes + file));
    EXPECT_EQ(image.getWidth(), first.getWidth());
    EXPECT_EQ(image.getHeight(), first.getHeight());
  }
}

TEST(TablePicturesTest, ThemesOutsideTheSettingsHaveNoPictures) {
  // The ranges above are the settings' own: one past each end is not shipped.
  struct stat info;
  // The numbers 3, 6 and 9 repeat the three theme constants as literals, so a new theme means
  // changing both places. stat returns a value other than 0 when it cannot find the file.
  EXPECT_NE(stat((kRes + "UI/Theme/Cards/3/Diamonds/1d.png").c_str(), &info), 0);
  EXPECT_NE(stat((kRes + "UI/Theme/CardBacks/6.png").c_str(), &info), 0);
  EXPECT_NE(stat((kRes + "UI/Theme/Backgrounds/9.png").c_str(), &info), 0);
}

using TableLayoutPicturesTest = TablePanelsFixture;

TEST_F(TableLayoutPicturesTest, LayoutsOfThePanelsLoadCleanly) {
  ASSERT_NE(ScorePadLayer::newInstance(), nullptr);
  ASSERT_NE(MenuPopupLayer::newInstance(), nullptr);
  // The seat's reader is registered before its layout is created below; unlike the other two
  // classes, no seat is instantiated here.
  PlayerSeatComponent::doRegistReaderObject();
  for (const char* file : {ScorePadLayer::kLayoutFile, MenuPopupLayer::kLayoutFile,
                           PlayerSeatComponent::kLayoutFile}) {
    SCOPED_TRACE(file);
    // A new capture for each file keeps the lines of one layout from being blamed on the next. A
    // node alone is not enough: a single logged line fails the layout too.
    eng::test::LogCapture log;
    EXPECT_NE(eng::ui::LayoutLoader::getInstance()->createNode(file), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "first: " << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

}  // namespace
