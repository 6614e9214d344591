/*
 * Exercises the audio engine through what it leaves behind: its list of recorded calls, its music
 * state, its log lines and what it forwards to a backend. The engine and the file lookup are
 * process-wide singletons, so the fixture resets both around each test and points the lookup at a
 * temporary folder. The first three tests run with no backend and read the records alone. The last
 * one attaches a backend that writes down its calls, then compares that list with the engine's own
 * record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/services/AudioEngine.h"
#include "engine/test/LogCapture.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::AudioEngine;

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio()->reset();
    eng::FileUtils::getInstance()->reset();
    eng::FileUtils::getInstance()->setResourceRoot(root.path());
    std::filesystem::create_directories(root.file("res/Sounds"));
    // The temporary stream closes at the end of the statement, so the file is on disk before a
    // test looks it up. Four bytes are enough, because these tests depend on the file being found
    // and not on its sound data.
    std::ofstream(root.file("res/Sounds/buttonClick.wav")) << "RIFF";
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so neither singleton carries a backend or
    // the temporary root into the next test.
    audio()->reset();
    eng::FileUtils::getInstance()->reset();
  }
  static AudioEngine* audio() { return AudioEngine::getInstance(); }

  FileTestTempDir root;
  eng::test::LogCapture logs;
};

TEST_F(AudioEngineTest, EffectsAreRecordedWithEveryParameter) {
  unsigned int first = audio()->playEffect("res/Sounds/buttonClick.wav");
  unsigned int second = audio()->playEffect("res/Sounds/buttonClick.wav", true, 1.5f, -0.5f, 0.25f);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  const auto& calls = audio()->getCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, "effect");
  EXPECT_EQ(calls[0].path, "res/Sounds/buttonClick.wav");
  EXPECT_TRUE(calls[0].found);
  EXPECT_FALSE(calls[0].loop);
  EXPECT_EQ(calls[0].pitch, 1.0f);
  EXPECT_EQ(calls[0].pan, 0.0f);
  EXPECT_EQ(calls[0].gain, 1.0f);
  EXPECT_TRUE(calls[1].loop);
  EXPECT_EQ(calls[1].pitch, 1.5f);
  EXPECT_EQ(calls[1].pan, -0.5f);
  EXPECT_EQ(calls[1].gain, 0.25f);
  EXPECT_FALSE(logs.contains("not found"));
}

TEST_F(AudioEngineTest, AMissingFileIsLoggedAndStillRecorded) {
  audio()->playEffect("res/Sounds/nothing.wav");
  ASSERT_EQ(audio()->getCalls().size(), 1u);
  EXPECT_FALSE(audio()->getCalls()[0].found);
  EXPECT_TRUE(logs.contains("\"res/Sounds/nothing.wav\" not found"));
  EXPECT_EQ(audio()->getPlayedEffects(), std::vector<std::string>{"res/Sounds/nothing.wav"});
}

TEST_F(AudioEngineTest, MusicKeepsItsStateAndTheVolumeStaysWithinRange) {
  // Values above 1 come back as 1 and negative ones as 0. NAN needs its own row because
  // comparisons with it are false, so a clamp built from plain comparisons could let it through.
  const struct {
    float set;
    float expected;
  } volumes[] = {{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
  for (const auto& v : volumes) {
    audio()->setMusicVolume(v.set);
    EXPECT_EQ(audio()->getMusicVolume(), v.expected) << "set " << v.set;
  }
  audio()->setMusicVolume(0.5f);
  audio()->playMusic("audio/bgmusic.ogg", true);
  EXPECT_TRUE(audio()->isMusicPlaying());
  // Read this reference before stopMusic(), which appends a record of its own and may move the
  // stored ones.
  const auto& music = audio()->getCalls().back();
  EXPECT_EQ(music.kind, "music");
  EXPECT_TRUE(music.loop);
  EXPECT_EQ(music.volume, 0.5f);
  audio()->stopMusic();
  EXPECT_FALSE(audio()->isMusicPlaying());
}

// A backend that writes down what reaches it.
class ListeningBackend : public eng::AudioBackend {
 public:
  void playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
    heard.push_back("effect " + fullPath + (loop ? " loop" : "") + " pitch " + number(pitch) + " pan " +
                    number(pan) + " gain " + number(gain));
  }
  void stopAllEffects() override { heard.push_back("stop effects"); }
  void playMusic(const std::string& fullPath, bool loop) override {
    heard.push_back("music " + fullPath + (loop ? " loop" : ""));
  }
  void stopMusic() override { heard.push_back("stop music"); }
  void setMusicVolume(float volume) override { heard.push_back("volume " + number(volume)); }

  std::vector<std::string> heard;

 private:
  static std::string number(float v) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 0.3f is written as "0.3" and
    // 1.0f as "1", which the expected strings rely on.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
};

TEST_F(AudioEngineTest, ABackendHearsTheFoundFilesByTheirFullPathAndTheVolume) {
  audio()->setMusicVolume(0.3f);
  // Shared ownership lets the test read what was heard after the engine has let go of the backend.
  auto backend = std::make_shared<ListeningBackend>();
  audio()->setBackend(backend);
  const std::string click = root.file("res/Sounds/buttonClick.wav");
  std::ofstream(root.file("res/Sounds/music.ogg")) << "OggS";

  audio()->playEffect("res/Sounds/buttonClick.wav", true, 1.5f, -0.5f, 0.25f);
  audio()->playEffect("res/Sounds/nothing.wav");  // missing: recorded and logged, not played
  audio()->stopAllEffects();
  audio()->setMusicVolume(1.7f);
  audio()->playMusic("res/Sounds/music.ogg", true);
  audio()->playMusic("res/Sounds/nomusic.ogg");  // missing: the music before it stops
  audio()->stopMusic();

  EXPECT_EQ(backend->heard, (std::vector<std::string>{
                                "volume 0.3",  // given when the backend is set
                                "effect " + click + " loop pitch 1.5 pan -0.5 gain 0.25",
                                "stop effects",
                                "volume 1",  // clamped as the engine keeps it
                                "music " + root.file("res/Sounds/music.ogg") + " loop",
                                "stop music",
                                "stop music",
                            }));
  // Two volume changes, two effects, one effect stop, two music starts and one music stop make
  // eight; setBackend() adds no record. The backend heard seven lines, since the missing effect
  // never reached it.
  EXPECT_EQ(audio()->getCalls().size(), 8u) << "every call is recorded with a backend too";
  EXPECT_TRUE(logs.contains("\"res/Sounds/nothing.wav\" not found"));

  // Without a backend (and after a reset) nothing reaches the old one.
  audio()->setBackend(nullptr);
  audio()->playEffect("res/Sounds/buttonClick.wav");
  audio()->setBackend(backend);
  audio()->reset();
  audio()->playEffect("res/Sounds/buttonClick.wav");
  // The seven earlier lines plus the volume sent when the backend was attached again. Both later
  // clicks name an existing file, so their absence comes from the detached backend and not from a
  // failed lookup.
  EXPECT_EQ(backend->heard.size(), 8u);
  EXPECT_EQ(backend->heard.back(), "volume 1");
}

}  // namespace
