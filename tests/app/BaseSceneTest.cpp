/*
 * Checks how BaseLayer finds widgets by name or dotted path, and when BaseScene's per-frame update
 * may run. The lookups are static and take their root as an argument, so those tests build loose
 * node trees that never join the scene. Repeated names and mixed widget types in the trees make
 * the search order and the type filter decide the result. The update test does use the running
 * scene, because adding and removing the screen is what resumes and pauses its scheduler entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "BaseLayerTestFixture.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "ui/BaseLayer.h"
#include "ui/BaseScene.h"

namespace {

using eng::Node;
using eng::ui::Button;
using eng::ui::Panel;
using eng::ui::Text;

// Returns the node under its own type, so creation and naming fit in one declaration without a
// cast.
template <typename T>
T* named(const std::string& name, T* node) {
  node->setName(name);
  return node;
}

class BaseSceneTest : public ScreenFixture {};

TEST_F(BaseSceneTest, LookupTriesTheDirectChildThenSearchesDepthFirst) {
  // root: [PanelA: [PanelInner: [btnOK (button)]], btnOK (text), PanelB: [btnOK (button)]]
  Node* root = Node::create();
  Panel* panelA = named("PanelA", Panel::create());
  Panel* inner = named("PanelInner", Panel::create());
  Button* deepButton = named("btnOK", Button::create());
  Text* directText = named("btnOK", Text::create());
  Panel* panelB = named("PanelB", Panel::create());
  Button* laterButton = named("btnOK", Button::create());
  Text* shallowText = named("TextScore", Text::create());
  Text* deepText = named("TextScore", Text::create());
  root->addChild(panelA);
  panelA->addChild(inner);
  inner->addChild(deepButton);
  inner->addChild(deepText);
  // Added after PanelInner on purpose: a plain walk in child order would meet deepText first, so
  // getting shallowText proves that a level's direct children are tried before any of them is
  // entered.
  panelA->addChild(shallowText);
  root->addChild(directText);
  root->addChild(panelB);
  panelB->addChild(laterButton);

  // The root's direct btnOK is a text, so the cast to Button fails and the search enters the
  // children in order. PanelA comes first, which is why deepButton wins over laterButton.
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Button>("btnOK", root), deepButton)
      << "a direct child of the wrong type does not stop the search";
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Text>("btnOK", root), directText);
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Node>("btnOK", root), directText)
      << "any node: the direct child whatever its type";
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Button>("btnOK", panelB), laterButton);
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Text>("TextScore", panelA), shallowText)
      << "each level tries its own direct child before going deeper";
  // The root has no direct TextScore, so the search enters PanelA, where the rule of direct child
  // first applies again.
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Text>("TextScore", root), shallowText);
  // A name without the right type counts as no match: three nodes are called btnOK and none is an
  // image, and PanelA exists but is no button.
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<eng::ui::ImageView>("btnOK", root), nullptr);
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Button>("PanelA", root), nullptr);
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Node>("btnOK", nullptr), nullptr);
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<Node>("PanelA", panelA), nullptr)
      << "never the root itself";
  EXPECT_EQ(AppGlobal::getChildByNameRecursively<Button>("btnOK", root), deepButton);
}

TEST_F(BaseSceneTest, PathLookupSearchesEachPieceBelowThePreviousMatch) {
  Node* root = Node::create();
  Panel* other = named("PanelOther", Panel::create());
  // Carries the same name as the real target and sits in a branch that is searched earlier, so a
  // path that ignored its first piece would return this one.
  Button* decoy = named("btnChangeAvatar", Button::create());
  Panel* main = named("PanelMain", Panel::create());
  Panel* info = named("PanelTableInfo", Panel::create());
  // Left unnamed: a path need not list every level, since each piece may be found at any depth
  // below the previous match.
  Panel* deep = Panel::create();
  Button* avatar = named("btnChangeAvatar", Button::create());
  auto* bar = named("ProgessBarLevel", eng::ui::LoadingBar::create());
  root->addChild(other);
  other->addChild(decoy);
  root->addChild(main);
  main->addChild(info);
  info->addChild(deep);
  deep->addChild(avatar);
  info->addChild(bar);

  struct Case {
    const char* path;
    Node* expected;
  };
  // Empty pieces are skipped, so stray dots change nothing. The last case fails although
  // PanelTableInfo exists: it lies under PanelMain, and the search continues below PanelOther
  // without going back to the root.
  const Case cases[] = {{"PanelMain.btnChangeAvatar", avatar},
                        {"..PanelMain..btnChangeAvatar.", avatar},
                        {"PanelMain.PanelTableInfo.ProgessBarLevel", bar},
                        {"btnChangeAvatar", decoy},
                        {"PanelMain.btnMissing", nullptr},
                        {"PanelOther.PanelTableInfo", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(BaseLayer::getChildByPathName<Node>(c.path, root), c.expected) << c.path;
  }
  // The requested type applies to the last piece. PanelMain is a panel and still serves as a step
  // on the way to a button, while asking for an image at the end gives null.
  EXPECT_EQ(BaseLayer::getChildByPathName<Button>("PanelMain.btnChangeAvatar", root), avatar);
  EXPECT_EQ(BaseLayer::getChildByPathName<eng::ui::ImageView>("PanelMain.btnChangeAvatar", root),
            nullptr);
  EXPECT_EQ(BaseLayer::getChildByPathName<eng::ui::LoadingBar>(
                "PanelMain.PanelTableInfo.ProgessBarLevel", root),
            bar);
  // With no piece to search for, the root itself is cast to the requested type; a panel asked for
  // as a button is therefore null.
  EXPECT_EQ(BaseLayer::getChildByPathName<Panel>("", main), main) << "empty path: the root";
  EXPECT_EQ(BaseLayer::getChildByPathName<Button>("", main), nullptr);
  EXPECT_EQ(BaseLayer::getChildByPathName<Node>("PanelMain", nullptr), nullptr);
}

TEST_F(BaseSceneTest, TheServerPumpRunsEveryFrameOnlyWhileOnStage) {
  eng::Scheduler* scheduler = engine()->getScheduler();
  BaseScene* screen = eng::createAutoreleased<BaseScene>();
  ASSERT_NE(screen, nullptr);
  // The entry exists from creation but starts paused. Joining the running scene resumes it, and no
  // separate start call is made.
  EXPECT_TRUE(scheduler->isScheduled(BaseScene::kUpdateEventKey, screen));
  EXPECT_TRUE(scheduler->isTargetPaused(screen)) << "off stage: no server event is processed";
  scene->addChild(screen);
  EXPECT_FALSE(scheduler->isTargetPaused(screen));
  // Removing without cleanup keeps the scheduler entry, so the screen could be added again later;
  // leaving the stage must then pause it, or updates would go on for a screen nobody sees.
  screen->removeFromParentAndCleanup(false);
  EXPECT_TRUE(scheduler->isTargetPaused(screen));
}

}  // namespace
