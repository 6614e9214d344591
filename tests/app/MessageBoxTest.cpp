/*
 * Opens GeneralMessageBox through its static show functions, taps its buttons and checks what the
 * box shows, which callback runs and when the box leaves the scene. The show functions attach the
 * box to the fixture's scene themselves, so the tests work on the returned pointer or look widgets
 * up by name. Simulated time passes through host.runFor: a tap has to wait until the pop-in is
 * over, and a check for removal until the fade is over. What a callback did is read from the
 * execution count of its action or from a local counter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BaseLayerTestFixture.h"
#include "engine/core/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "ui/GeneralMessageBox.h"

namespace {

using eng::ui::Button;
using eng::ui::Panel;
using eng::ui::Text;

// The names shownButtons looks for. A button of the small box that is missing from this list would
// not appear in the compared sets.
const char* const kBoxButtons[] = {"btnNo", "btnYes", "btnCancel", "btnOK"};

class MessageBoxTest : public ScreenFixture {
 protected:
  // Visible buttons of the small box.
  static std::set<std::string> shownButtons(GeneralMessageBox* box) {
    std::set<std::string> shown;
    for (const char* name : kBoxButtons) {
      // A button that is not found counts as hidden; that the layout really has all four is
      // checked by the layout test.
      Button* button = AppGlobal::getChildByNameRecursively<Button>(name, box);
      if (button && button->isVisible()) shown.insert(name);
    }
    return shown;
  }
  // Searches from the box down. TextMessage exists in all three containers of the layout, so for a
  // win or lose box the search has to start at the container instead.
  static std::string textOf(GeneralMessageBox* box, const char* name) {
    Text* text = AppGlobal::getChildByNameRecursively<Text>(name, box);
    // The marker keeps a missing widget apart from one whose text is empty, which is a valid
    // result for the title.
    return text ? text->getString() : "<missing>";
  }
  static bool isShown(GeneralMessageBox* box, const char* name) {
    // Looked up as a plain node, so that containers, panels and images can all be asked for. A
    // name that is not found counts as not shown.
    eng::Node* node = AppGlobal::getChildByNameRecursively<eng::Node>(name, box);
    return node && node->isVisible();
  }
  // Lets the pop-in finish so that the buttons can be hit.
  void settle() { host.runFor(0.5); }
};

TEST_F(MessageBoxTest, LayoutHoldsEveryWidgetTheBoxBinds) {
  GeneralMessageBox::newInstance();  // registers the reader
  // Each path descends from a container to the child inside it and is paired with the expected
  // widget type. A path such as MessageBox1.btnNo.Text thus also needs the button above the
  // caption. The box has to be created first, because the layout is read with the reader that this
  // registers.
  EXPECT_EQ("", eng::test::checkLayoutHas(
                    "GeneralMessageBox.csb",
                    {{"MessageBox1", "Text"},
                     {"MessageBox1.PanelWithTitle", "Panel"},
                     {"MessageBox1.PanelNoTitle", "Panel"},
                     {"MessageBox1.TextTitle", "Text"},
                     {"MessageBox1.TextMessage", "Text"},
                     {"MessageBox1.btnNo.Text", "Text"},
                     {"MessageBox1.btnYes.Text", "Text"},
                     {"MessageBox1.btnCancel.Text", "Text"},
                     {"MessageBox1.btnOK.Text", "Text"},
                     {"MessageBox1.LoadingImageView", "ImageView"},
                     {"MessageBoxGameWinLose.ImageWin", "ImageView"},
                     {"MessageBoxGameWinLose.ImageLose", "ImageView"},
                     {"MessageBoxGameWinLose.TextMessage", "Text"},
                     {"MessageBoxGameWinLose.btnNewGame", "Button"},
                     {"MessageBoxGameWinLose.btnMainMenu", "Button"},
                     {"MessageBoxGameWinLose.btnClose", "Button"},
                     {"MessageBoxMatchWinLose.ImageWin", "ImageView"},
                     {"MessageBoxMatchWinLose.ImageLose", "ImageView"},
                     {"MessageBoxMatchWinLose.TextMessage", "Text"},
                     {"MessageBoxMatchWinLose.btnNewMatch", "Button"},
                     {"MessageBoxMatchWinLose.btnMainMenu", "Button"},
                     {"MessageBoxMatchWinLose.btnClose", "Button"}}));
}

// Traces title and message through the small box. The shown title is trimmed, while the sizing
// text keeps the title as given. The message gets one line break in front without a title and two
// with one, plus one behind it.
TEST_F(MessageBoxTest, SmallBoxTextsAndButtonsPerType) {
  struct Case {
    MSG_BOX_TYPE type;
    std::string title, message;
    std::set<std::string> buttons;
    bool titlePanel;
    // The sizing string is the text of MessageBox1 itself, which is a Text widget around the other
    // parts, so its content decides how large the container becomes.
    std::string titleShown, messageShown, sizing;
  };
  // With a title, the sizing text is a line break, the message, three line breaks, the title and
  // two more: "Hi" with "  Hello  " gives "\nHi\n\n\n  Hello  \n\n". Without a title, four line
  // breaks follow the message. The title of three blanks shows that the choice of panel looks at
  // the title before trimming: the title panel appears although the shown title is empty.
  const std::vector<Case> cases = {
      {MSG_BOX_OK, "", "Saved", {"btnOK"}, false, "", "\nSaved\n", "\nSaved\n\n\n\n"},
      {MSG_BOX_YES_NO, "  Hello  ", "Hi", {"btnNo", "btnYes"}, true, "Hello", "\n\nHi\n",
       "\nHi\n\n\n  Hello  \n\n"},
      {MSG_BOX_CANCEL, "   ", "Wait", {"btnCancel"}, true, "", "\n\nWait\n",
       "\nWait\n\n\n   \n\n"},
      {MSG_BOX_WAITING_CANCEL, "Loading", "", {"btnCancel"}, true, "Loading", "\n\n\n",
       "\n\n\n\nLoading\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " title \"" + c.title + "\"");
    GeneralMessageBox* box =
        GeneralMessageBox::showMessageBox1(c.type, c.title, c.message, nullptr, nullptr, nullptr);
    // The checks below dereference the box, so a null result has to end the test here.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), scene);
    EXPECT_EQ(box->getLocalZOrder(), GeneralMessageBox::kDepth);
    EXPECT_EQ(box->getBoxType(), c.type);
    EXPECT_TRUE(isShown(box, "MessageBox1"));
    EXPECT_FALSE(isShown(box, "MessageBoxGameWinLose"));
    EXPECT_FALSE(isShown(box, "MessageBoxMatchWinLose"));
    EXPECT_EQ(isShown(box, "PanelWithTitle"), c.titlePanel);
    EXPECT_EQ(textOf(box, "TextTitle"), c.titleShown);
    EXPECT_EQ(textOf(box, "TextMessage"), c.messageShown);
    EXPECT_EQ(textOf(box, "MessageBox1"), c.sizing);
    EXPECT_EQ(shownButtons(box), c.buttons);
    // The loading picture belongs to the waiting type alone. For the other types it must be hidden
    // and also have no action running on it.
    const bool spinning = c.type == MSG_BOX_WAITING_CANCEL;
    EXPECT_EQ(isShown(box, "LoadingImageView"), spinning);
    EXPECT_EQ(box->getLoadingImage()->getNumberOfRunningActions() > 0, spinning);
    // Taken out directly, without a tap and its fade, so that the next case starts on a scene
    // without this box.
    box->removeFromParent();
  }
}

// The four types come from two choices: game or match selects the container, win or lose selects
// the picture inside it.
TEST_F(MessageBoxTest, WinAndLoseBoxesShowTheirContainerAndPicture) {
  struct Case {
    MSG_BOX_TYPE type;
    const char* container;
    const char* other;
    const char* hiddenImage;
    const char* shownImage;
  };
  const Case cases[] = {
      {MSG_BOX_GAME_WIN, "MessageBoxGameWinLose", "MessageBoxMatchWinLose", "ImageLose", "ImageWin"},
      {MSG_BOX_GAME_LOSE, "MessageBoxGameWinLose", "MessageBoxMatchWinLose", "ImageWin", "ImageLose"},
      {MSG_BOX_MATCH_WIN, "MessageBoxMatchWinLose", "MessageBoxGameWinLose", "ImageLose", "ImageWin"},
      {MSG_BOX_MATCH_LOSE, "MessageBoxMatchWinLose", "MessageBoxGameWinLose", "ImageWin", "ImageLose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    GeneralMessageBox::showMessageBoxGameMatchWinLose(c.type, "You won 120", nullptr, nullptr,
                                                      nullptr);
    // The box is picked up from the scene as the last child, so nothing else may be added after
    // it. Were the last child something else, the cast would give null and the assertion below
    // would stop the test.
    auto* box = dynamic_cast<GeneralMessageBox*>(scene->getChildren().back());
    ASSERT_NE(box, nullptr);
    // ImageWin, ImageLose and TextMessage exist in both win/lose containers, so the lookups below
    // start from this container and not from the box.
    eng::Node* container = AppGlobal::getChildByNameRecursively<eng::Node>(c.container, box);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->isVisible());
    EXPECT_FALSE(isShown(box, c.other));
    EXPECT_FALSE(isShown(box, "MessageBox1"));
    EXPECT_FALSE(AppGlobal::getChildByNameRecursively<eng::Node>(c.hiddenImage, container)->isVisible());
    EXPECT_TRUE(AppGlobal::getChildByNameRecursively<eng::Node>(c.shownImage, container)->isVisible());
    // Unlike in the small box, the message is shown as given, without added line breaks.
    EXPECT_EQ(AppGlobal::getChildByNameRecursively<Text>("TextMessage", container)->getString(),
              "You won 120");
    box->removeFromParent();
  }
}

TEST_F(MessageBoxTest, EachButtonRunsItsOwnCallbackOnce) {
  struct Case {
    const char* button;
    bool winLose;
    MSG_BOX_TYPE type;  // of a small box
  };
  const Case cases[] = {{"btnYes", false, MSG_BOX_YES_NO},
                        {"btnNo", false, MSG_BOX_YES_NO},
                        {"btnOK", false, MSG_BOX_OK},
                        {"btnCancel", false, MSG_BOX_CANCEL},
                        {"btnCancel", false, MSG_BOX_WAITING_CANCEL},
                        {"btnNewGame", true, MSG_BOX_GAME_WIN},
                        {"btnMainMenu", true, MSG_BOX_GAME_WIN},
                        {"btnNewMatch", true, MSG_BOX_MATCH_WIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " of box type " + std::to_string(c.type));
    // New actions for each case, so that every count starts at zero. The Ptr keeps them alive
    // after the box has gone. A win/lose box is not given the first three and a small box not the
    // last three, so those counts must stay zero.
    eng::Ptr<eng::CallbackAction> okCancel = eng::CallbackAction::create([] {});
    eng::Ptr<eng::CallbackAction> yes = eng::CallbackAction::create([] {});
    eng::Ptr<eng::CallbackAction> no = eng::CallbackAction::create([] {});
    eng::Ptr<eng::CallbackAction> newGame = eng::CallbackAction::create([] {});
    eng::Ptr<eng::CallbackAction> newMatch = eng::CallbackAction::create([] {});
    eng::Ptr<eng::CallbackAction> mainMenu = eng::CallbackAction::create([] {});
    std::string path;
    if (!c.winLose) {
      // Every callback given, so that a button running another one's shows.
      GeneralMessageBox::showMessageBox1(c.type, "Title", "Do you want to play again?",
                                         okCancel, yes, no);
      path = std::string("MessageBox1.") + c.button;
    } else {
      // Selects the container that the tapped button is in. Both win/lose containers have a
      // btnMainMenu; the case here uses the one of the game box.
      const bool match = std::string(c.button) == "btnNewMatch";
      GeneralMessageBox::showMessageBoxGameMatchWinLose(c.type, "Text", newGame, newMatch,
                                                        mainMenu);
      path = std::string(match ? "MessageBoxMatchWinLose." : "MessageBoxGameWinLose.") + c.button;
    }
    settle();
    ASSERT_TRUE(ui.tap(path)) << ui.lastError();
    const std::string name = c.button;
    // The counts are read before the fade has had its time, so the callback has to run on the tap
    // and not when the box goes away. For each button exactly one of the six counts is 1.
    EXPECT_EQ(okCancel->executions(), name == "btnOK" || name == "btnCancel" ? 1 : 0);
    EXPECT_EQ(yes->executions(), name == "btnYes" ? 1 : 0);
    EXPECT_EQ(no->executions(), name == "btnNo" ? 1 : 0);
    EXPECT_EQ(newGame->executions(), name == "btnNewGame" ? 1 : 0);
    EXPECT_EQ(newMatch->executions(), name == "btnNewMatch" ? 1 : 0);
    EXPECT_EQ(mainMenu->executions(), name == "btnMainMenu" ? 1 : 0);
    host.runFor(0.3);  // the fade ends and the box removes itself
    EXPECT_EQ(ui.find(path), nullptr);
  }
}

// Once dismissal has begun, the box must ignore further clicks, or a reward would be paid twice
// while it fades.
TEST_F(MessageBoxTest, ASecondTapDuringTheFadeRunsNothing) {
  int rewards = 0;
  GeneralMessageBox* box = GeneralMessageBox::showOKMessageBox(
      "Reward", "50 coins", eng::CallbackAction::create([&rewards] { ++rewards; }));
  // The box removes itself from the scene after the fade, and the scene's reference goes with it.
  // This one keeps the object alive for the getParent check at the end.
  eng::Ptr<GeneralMessageBox> held(box);
  settle();
  ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
  EXPECT_TRUE(box->isDismissing());
  // The result is left unchecked: whether the fading button still takes the tap does not matter,
  // just that the reward is not given again.
  ui.tap("MessageBox1.btnOK");  // still on screen, fading
  // Calls the handler directly, past any hit testing, so the box's own dismissing state has to
  // turn the click away.
  box->onClick(box->getButtonOK());
  EXPECT_EQ(rewards, 1);
  host.runFor(0.3);
  EXPECT_EQ(box->getParent(), nullptr);
}

// Null callbacks are allowed and the button still closes the box. The close button dismisses too,
// but must not run the new-game callback that the box was given.
TEST_F(MessageBoxTest, YesWithoutCallbackAndCloseStillDismiss) {
  GeneralMessageBox* yesNo = GeneralMessageBox::showYesNoMessageBox("", "Sure?", nullptr, nullptr);
  eng::Ptr<GeneralMessageBox> heldYesNo(yesNo);
  settle();
  ASSERT_TRUE(ui.tap("MessageBox1.btnYes")) << ui.lastError();
  host.runFor(0.3);
  EXPECT_EQ(yesNo->getParent(), nullptr);

  // Held here so that its count can still be read after the box has gone.
  eng::Ptr<eng::CallbackAction> newGame = eng::CallbackAction::create([] {});
  GeneralMessageBox::showGameLoseMessageBox("Lost", newGame);
  settle();
  ASSERT_TRUE(ui.tap("MessageBoxGameWinLose.btnClose")) << ui.lastError();
  host.runFor(0.3);
  EXPECT_EQ(ui.find("MessageBoxGameWinLose"), nullptr);
  EXPECT_EQ(newGame->executions(), 0);
}

// The callback runs in the middle of the box's own click handling, so the box must cope with
// losing its parent, or its whole scene, before that handling is finished.
TEST_F(MessageBoxTest, ACallbackThatRemovesTheBoxOrReplacesTheSceneIsSafe) {
  // Declared before the box is made because the callback captures the variable by reference; it is
  // filled in by the time of the tap.
  GeneralMessageBox* box = nullptr;
  box = GeneralMessageBox::showOKMessageBox(
      "", "Bye", eng::CallbackAction::create([&box] { box->removeFromParent(); }));
  settle();
  ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
  // Longer than the fade takes, so that anything left scheduled for the removed box would get its
  // turn.
  host.runFor(0.5);
  EXPECT_EQ(ui.find("MessageBox1"), nullptr);

  eng::Ptr<eng::CallbackAction> replace = eng::CallbackAction::create(
      [] { eng::Engine::getInstance()->replaceScene(eng::Scene::create()); });
  GeneralMessageBox::showYesNoMessageBox("", "New game?", replace, nullptr);
  settle();
  ASSERT_TRUE(ui.tap("MessageBox1.btnYes")) << ui.lastError();
  host.runFor(0.5);
  EXPECT_EQ(replace->executions(), 1);
  // Compares the pointers and nothing more: the replaced scene may already be destroyed and must
  // not be read.
  EXPECT_NE(engine()->getRunningScene(), scene);
}

// The two captions that were not set must keep the texts of the layout. No settling is needed,
// since nothing is tapped.
TEST_F(MessageBoxTest, CaptionSettersChangeOnlyTheirButton) {
  GeneralMessageBox* box = GeneralMessageBox::showYesNoMessageBox("", "Rate?", nullptr, nullptr);
  box->setYesButtonTitle("Rate");
  box->setNoButtonTitle("Later");
  EXPECT_EQ(ui.text("MessageBox1.btnYes.Text"), "Rate");
  EXPECT_EQ(ui.text("MessageBox1.btnNo.Text"), "Later");
  EXPECT_EQ(ui.text("MessageBox1.btnOK.Text"), "OK");
  EXPECT_EQ(ui.text("MessageBox1.btnCancel.Text"), "Cancel");
}

TEST_F(MessageBoxTest, TheBoxIsModal) {
  int taps = 0;
  Button* beneath = Button::create();
  beneath->setContentSize(eng::Size(640, 1136));
  beneath->addClickEventListener([&taps](eng::Object*) { ++taps; });
  scene->addChild(beneath);
  // A frame passes so that the new button is in place on the running scene before it is tapped.
  host.step();
  // A control tap: it proves that the button beneath reacts at this point, so the unchanged count
  // later can be put down to the box.
  ASSERT_TRUE(ui.tapAt(eng::Vec2(20, 20)));
  ASSERT_EQ(taps, 1);
  GeneralMessageBox::showOKMessageBox("", "Modal", nullptr);
  settle();
  // Same point as before. The result is ignored, because what counts is that the button beneath
  // gets nothing.
  ui.tapAt(eng::Vec2(20, 20));
  EXPECT_EQ(taps, 1);
}

TEST_F(MessageBoxTest, TitlePanelsNeverGetWiderThanTheScreen) {
  const std::string wide(80, 'W');  // far wider than 640 points at the layout's font
  GeneralMessageBox* box = GeneralMessageBox::showOKMessageBox(wide, "x", nullptr);
  host.runFor(0.5);
  auto* container = AppGlobal::getChildByNameRecursively<Text>("MessageBox1", box);
  // The size on screen: the container's own width times its scale, hence the wait for the pop-in
  // before reading it.
  const float width = container->getContentSize().width * container->getScaleX();
  // The case is meaningful only if the container really is wider than the screen; otherwise the
  // panels would keep their full width.
  ASSERT_GT(width, box->getVisibleSize().width);
  auto* withTitle = AppGlobal::getChildByNameRecursively<Panel>("PanelWithTitle", box);
  auto* noTitle = AppGlobal::getChildByNameRecursively<Panel>("PanelNoTitle", box);
  // The panels are sized as a share of the container, so the limit is screen width over container
  // width. A container 1280 wide on a screen of 640 would give 0.5, and the panel would be 640
  // wide again.
  EXPECT_NEAR(withTitle->getSizePercent().x, box->getVisibleSize().width / width, 1e-4);
  EXPECT_EQ(noTitle->getSizePercent(), withTitle->getSizePercent());

  GeneralMessageBox* narrow = GeneralMessageBox::showOKMessageBox("Hi", "x", nullptr);
  host.runFor(0.5);
  // A short title fits, so the panel keeps the full width of its container.
  EXPECT_FLOAT_EQ(
      AppGlobal::getChildByNameRecursively<Panel>("PanelWithTitle", narrow)->getSizePercent().x,
      1.0f);
}

TEST_F(MessageBoxTest, TheSpinnerTurnsWhileTheBoxIsOpen) {
  GeneralMessageBox* box = GeneralMessageBox::showWaitingCancelMessageBox("Wait", "", nullptr);
  eng::ui::ImageView* spinner = box->getLoadingImage();
  ASSERT_NE(spinner, nullptr);
  EXPECT_FLOAT_EQ(spinner->getRotation(), 180.0f);
  host.runFor(0.35 / 2);
  EXPECT_GT(spinner->getRotation(), 180.0f);
  // Far longer than the first short stretch: an action that ended after one turn would be gone by
  // now, so the rotation has to repeat.
  host.runFor(20.0);
  EXPECT_GT(spinner->getNumberOfRunningActions(), 0u);
}

}  // namespace
