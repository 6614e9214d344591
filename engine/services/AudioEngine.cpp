/*
 * Keeps a log of sound calls instead of playing anything. The public calls that act on sound go
 * through record(), which appends an entry stamped with the current music volume; the caller then
 * fills in details such as loop or pitch. Music counts as playing while its path is stored.
 */
#include "engine/services/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

AudioEngine* AudioEngine::getInstance() {
  // Never destroyed: code that runs while the process ends still finds it.
  static AudioEngine* instance = new AudioEngine();
  return instance;
}

// The reference points into _calls, so it holds only until the next record() or reset().
AudioEngine::Call& AudioEngine::record(const std::string& kind, const std::string& path) {
  Call call;
  call.kind = kind;
  call.path = path;
  call.volume = _musicVolume;
  if (!path.empty()) {
    call.found = FileUtils::getInstance()->isFileExist(path);
    if (!call.found) {
      log("AudioEngine: sound file \"%s\" not found", path.c_str());
    }
  }
  _calls.push_back(call);
  return _calls.back();
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
  Call& call = record("effect", path);
  call.loop = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  unsigned int id = _nextEffectId++;
  // Unsigned ids wrap to 0 after the largest value; 0 is skipped.
  if (_nextEffectId == 0) {
    _nextEffectId = 1;
  }
  return id;
}

void AudioEngine::stopAllEffects() {
  record("stopEffects", "");
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
  record("music", path).loop = loop;
  _music = path;
}

void AudioEngine::stopMusic() {
  record("stopMusic", "");
  _music.clear();
}

void AudioEngine::setMusicVolume(float volume) {
  // clamp would let NaN through. Set before record() so that the entry carries the new volume.
  _musicVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  record("musicVolume", "");
}

std::vector<std::string> AudioEngine::getPlayedEffects() const {
  std::vector<std::string> files;
  for (const Call& call : _calls) {
    if (call.kind == "effect") {
      files.push_back(call.path);
    }
  }
  return files;
}

void AudioEngine::reset() {
  _calls.clear();
  _music.clear();
  _musicVolume = 1.0f;
  _nextEffectId = 1;
}

}  // namespace eng
