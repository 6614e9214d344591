// Sound effects, background music and particle effects.
#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioEngine.h"
#include "tests/app/AppGlobalTestSupport.h"

namespace {

// The audio engine is a singleton that outlives each test, so the fixture resets it on both sides:
// recorded calls and music state neither come in from an earlier test nor leak into a later one.
class AppGlobalEffectsTest : public AppGlobalFixture {
 protected:
  AppGlobalEffectsTest() { audio()->reset(); }
  ~AppGlobalEffectsTest() override { audio()->reset(); }
  static eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }

  // A ring effect file found the way the game finds its particles.
  void writeRingFile() {
    const std::string folder = host.writablePath();
    std::filesystem::create_directories(folder + "particles");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it. Its short times let the effect finish quickly.
    std::ofstream(folder + "particles/ExplodingRing.plist") << R"({"duration": 0.2, "life": 0.1})";
    eng::FileUtils::getInstance()->addSearchPath(folder);
  }
  static std::vector<eng::ParticleSystem*> particlesIn(eng::Node* node) {
    return childrenOf<eng::ParticleSystem>(node);
  }
};

TEST_F(AppGlobalEffectsTest, EffectsPlayOnceFromTheSoundFolderOnlyWithSoundOn) {
  AppGlobal* g = global();
  g->playEffect("buttonClick.wav");
  // A name this long checks that the path is built whole, without being cut to a fixed length.
  const std::string longName(600, 'a');
  g->playEffect((longName + ".wav").c_str());
  // A null name is ignored: the list below holds just the two real names.
  g->playEffect(nullptr);
  ASSERT_EQ(audio()->getPlayedEffects(),
            (std::vector<std::string>{"res/Sounds/buttonClick.wav",
                                      "res/Sounds/" + longName + ".wav"}));
  const eng::AudioEngine::Call& call = audio()->getCalls().front();
  EXPECT_FALSE(call.loop);
  EXPECT_EQ(call.pitch, 1.0f);
  EXPECT_EQ(call.pan, 0.0f);
  EXPECT_EQ(call.gain, 1.0f);

  // Clearing the earlier calls first makes the empty list below prove that the sound switch
  // blocked the effect.
  audio()->reset();
  g->setSoundOn(false);
  g->playEffect("buttonClick.wav");
  EXPECT_TRUE(audio()->getCalls().empty());
}

TEST_F(AppGlobalEffectsTest, BackgroundMusicPlaysOnlyWhenSwitchedOn) {
  AppGlobal* g = global();
  g->playBgMusic();
  EXPECT_TRUE(audio()->getCalls().empty()) << "nothing switches the music on";
  g->musicOn = true;
  // The volume is set as a percentage and reaches the engine as a fraction: 40 becomes 0.4.
  g->musicVolume = 40;
  g->playBgMusic();
  EXPECT_TRUE(audio()->isMusicPlaying());
  EXPECT_FLOAT_EQ(audio()->getMusicVolume(), 0.4f);
  ASSERT_FALSE(audio()->getCalls().empty());
  EXPECT_EQ(audio()->getCalls().back().path, "audio/bgmusic.ogg");
  EXPECT_TRUE(audio()->getCalls().back().loop);
}

TEST_F(AppGlobalEffectsTest, ParticlesGoAtDepthNineHundredWhereTheirNodeIs) {
  writeRingFile();
  eng::Scene* scene = eng::Scene::create();
  eng::Node* panel = eng::Node::create();
  panel->setPosition(eng::Vec2(100, 200));
  eng::Node* button = eng::Node::create();
  button->setPosition(eng::Vec2(10, 20));
  panel->addChild(button);
  scene->addChild(panel);
  eng::Engine::getInstance()->runWithScene(scene);
  host.step();
  AppGlobal* g = global();

  g->doExplodingRingParticleEffect(button);
  // The ring is looked for in the scene, not under the button, so its position has to be the sum
  // of both offsets: 100 + 10 and 200 + 20.
  std::vector<eng::ParticleSystem*> rings = particlesIn(scene);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->getLocalZOrder(), AppGlobal::kParticleDepth);
  EXPECT_EQ(rings[0]->getPosition(), eng::Vec2(110, 220)) << "the button's world position";
  EXPECT_TRUE(rings[0]->isAutoRemoveOnFinish());
  // The file's duration of 0.2 and life of 0.1 end after about 0.3 seconds, so one second leaves
  // ample room.
  host.runFor(1.0);
  EXPECT_TRUE(particlesIn(scene).empty()) << "removed itself once finished";

  // A duration keeps it emitting that long instead.
  eng::ParticleSystem* timed =
      g->playParticleEffect(AppGlobal::kExplodingRingParticle, 2.0f, eng::Vec2(5, 6));
  ASSERT_NE(timed, nullptr);
  // The argument replaces the 0.2 from the file. Such an effect does not remove itself, so it
  // stays in the scene until someone takes it out.
  EXPECT_EQ(timed->getDuration(), 2.0f);
  EXPECT_FALSE(timed->isAutoRemoveOnFinish());

  // The click ring goes to the parent's parent, or to a position given in the button's parent.
  g->clickButtonParticleEffect(button, button);
  // The button is passed as the parent here, so the ring lands in the panel, the button's own
  // parent.
  EXPECT_EQ(particlesIn(panel).size(), 1u);
  g->clickButtonParticleEffect(panel, button, eng::Vec2(1, 2));
  ASSERT_EQ(particlesIn(panel).size(), 2u);
  // The given (1, 2) is measured in the panel, which stands at (100, 200), and the ring gets the
  // world position (101, 202).
  EXPECT_EQ(particlesIn(panel).back()->getPosition(), eng::Vec2(101, 202));

  eng::test::LogCapture log;
  // A file that cannot be found gives null and a log line with its path, so callers must check the
  // result.
  EXPECT_EQ(g->playParticleEffect("particles/Missing.plist", 0.0f, eng::Vec2()), nullptr);
  EXPECT_TRUE(log.contains("particles/Missing.plist"));
  // Neither call has a node to take a position from; the test passes if both simply return.
  g->clickButtonParticleEffect(panel, nullptr);
  g->doExplodingRingParticleEffect(nullptr);
}

}  // namespace
