#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

namespace eng {

// Sound effects and music. Every call is recorded (file, loop, volume…) so tests can check
// what plays; a file that cannot be found is logged. Nothing is heard unless a backend is set
// (the desktop window sets one), which then plays each file that was found.
class AudioEngine {
 public:
  static AudioEngine* getInstance();

  // Returns an id for the effect (never 0).
  unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f);
  void stopAllEffects();
  void playMusic(const std::string& path, bool loop = false);
  void stopMusic();
  bool isMusicPlaying() const { return !_music.empty(); }
  // 0 to 1; other values are clamped.
  void setMusicVolume(float volume);
  float getMusicVolume() const { return _musicVolume; }

  // One recorded call.
  struct Call {
    std::string kind;  // "effect", "stopEffects", "music", "stopMusic", "musicVolume"
    std::string path;  // as given ("" for the calls without a file)
    bool found = false;  // the file exists through FileUtils' lookup
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 1.0f;  // the music volume at the time of the call
  };
  const std::vector<Call>& getCalls() const { return _calls; }
  // The files of the effects played, in order.
  std::vector<std::string> getPlayedEffects() const;

  // The backend that plays the sounds; null (the default) keeps them silent. A new backend
  // is given the current music volume at once.
  void setBackend(std::shared_ptr<AudioBackend> backend);

  // Test support: forgets the calls, the music, the volume and the backend.
  void reset();

 private:
  // Records the call; a found file's full path goes to fullPath when given.
  Call& record(const std::string& kind, const std::string& path, std::string* fullPath = nullptr);

  std::shared_ptr<AudioBackend> _backend;
  std::vector<Call> _calls;
  std::string _music;  // the file of the music playing, "" when none
  float _musicVolume = 1.0f;
  unsigned int _nextEffectId = 1;
};

}  // namespace eng
