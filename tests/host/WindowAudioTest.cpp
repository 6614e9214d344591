// The window's sound: the audio engine's calls played through SDL's audio device by the mixer
// backend, written by SDL's file-writing driver and read back as samples.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/AppGlobal.h"
#include "engine/base/FileUtils.h"
#include "engine/services/AudioEngine.h"
#include "host/MixerAudio.h"
#include "tests/app/AppGlobalTestSupport.h"
#include "tests/host/DiskAudio.h"

namespace {

// Tests measure sound by its loudest written sample. peakOf gives each measurement its own output
// file and its own mixer, then takes the mixer off the audio engine again, so no sound carries
// over from one measurement into the next.
class WindowAudioTest : public AppGlobalFixture {
 protected:
  // The game finds "audio/…" through the resource folder it adds at start-up.
  void SetUp() override { eng::FileUtils::getInstance()->addSearchPath("res"); }
  // The engine is a singleton that outlives the fixture, so a music volume of 0 left by a case
  // must not reach the next test.
  void TearDown() override { audio()->reset(); }

  static eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }

  // The loudest sample the device wrote for `act`, with half a second of output after it.
  int peakOf(const std::function<void()>& act) {
    // The counter gives out1.raw, out2.raw and so on, so a peak cannot come from samples of an
    // earlier call.
    DiskAudio disk(host.writablePath() + "out" + std::to_string(++_files) + ".raw");
    auto mixer = std::make_shared<MixerAudio>();
    std::string error;
    EXPECT_TRUE(mixer->open(error)) << error;
    audio()->setBackend(mixer);
    disk.mark();
    act();
    EXPECT_TRUE(disk.writeOn(0.5)) << "the device stopped writing";
    // The engine lets go of the mixer before the device closes, so it has no closed backend to
    // call.
    audio()->setBackend(nullptr);
    mixer->close();
    // A device that wrote nothing would also have a peak of 0 and pass for silence; this check
    // tells the two apart.
    EXPECT_FALSE(disk.samples().empty());
    return disk.peak();
  }

  int _files = 0;
};

TEST_F(WindowAudioTest, PlayedSoundsReachTheOutputAtTheirVolume) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool heard;
  } cases[] = {
      {"a WAV effect", [] { audio()->playEffect("res/Sounds/cardDeal.wav"); }, true},
      {"an MP3 effect", [] { audio()->playEffect("res/Sounds/knock.mp3"); }, true},
      {"an effect at gain 0", [] { audio()->playEffect("res/Sounds/cardDeal.wav", false, 1, 0, 0.0f); },
       false},
      {"a missing file", [] { audio()->playEffect("res/Sounds/noSuchSound.wav"); }, false},
      {"the game's effect with sound on", [] { global()->playEffect("buttonClick.wav"); }, true},
      {"the game's effect with sound off",
       [] {
         global()->setSoundOn(false);
         global()->playEffect("buttonClick.wav");
       },
       false},
      {"the OGG music at full volume",
       [] {
         audio()->setMusicVolume(1.0f);
         audio()->playMusic("audio/bgmusic.ogg", true);
       },
       true},
      {"the music at volume 0",
       [] {
         audio()->setMusicVolume(0.0f);
         audio()->playMusic("audio/bgmusic.ogg", true);
       },
       false},
  };
  for (const Case& c : cases) {
    // The sound-off case leaves the setting off, so it is put back before each case.
    global()->setSoundOn(true);
    const int peak = peakOf(c.act);
    if (c.heard) {
      EXPECT_GT(peak, DiskAudio::kHeard) << c.name;
    } else {
      // Silence means samples of exactly 0, not merely a peak below kHeard.
      EXPECT_EQ(0, peak) << c.name;
    }
  }
}

TEST_F(WindowAudioTest, TheGainScalesTheEffect) {
  const int full = peakOf([] { audio()->playEffect("res/Sounds/cardDrop.wav"); });
  const int half = peakOf([] { audio()->playEffect("res/Sounds/cardDrop.wav", false, 1, 0, 0.5f); });
  ASSERT_GT(full, DiskAudio::kHeard);
  // With a full peak of 20000, the half must lie between 9000 and 11000. The assertion above keeps
  // a silent file out of the division.
  EXPECT_NEAR(0.5, static_cast<double>(half) / full, 0.05);
}

TEST_F(WindowAudioTest, AFileThatIsNoSoundIsLoggedOnceAndStaysSilent) {
  const std::string bad = host.writablePath() + "broken.wav";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // played.
  std::ofstream(bad) << "RIFF but not a sound";
  eng::test::LogCapture logs;
  const int peak = peakOf([&] {
    audio()->playEffect(bad);
    audio()->playEffect(bad);
  });
  EXPECT_EQ(0, peak);
  EXPECT_EQ(1, logs.count("cannot play \"" + bad + "\""));
}

}  // namespace
