#pragma once

#include <string>

namespace eng {

// Makes the audio engine's sounds heard. The engine records every call whether a backend is
// set or not, finds each file through FileUtils and hands the backend only files that exist,
// by their full path. All calls come on the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // gain 0 to 1 scales the effect; pan -1 (left) to 1 (right); pitch 1 is the file's own.
  virtual void playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                          float gain) = 0;
  virtual void stopAllEffects() = 0;
  // The music volume is set before the first playMusic and whenever it changes.
  virtual void playMusic(const std::string& fullPath, bool loop) = 0;
  virtual void stopMusic() = 0;
  // 0 to 1.
  virtual void setMusicVolume(float volume) = 0;
};

}  // namespace eng
