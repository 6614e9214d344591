/*
 * Requests for sound pass through record(), which looks the file up and appends an entry to one
 * shared list. The play methods then hand the resolved path to the backend, if there is one. State
 * such as the current music and volume is kept without a backend too, so a silent run answers
 * queries the same way.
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

// The reference points into _calls and the next record() may invalidate it, so callers fill in the
// rest at once. An empty path skips the lookup and leaves fullPath untouched.
AudioEngine::Call& AudioEngine::record(const std::string& kind, const std::string& path,
                                       std::string* fullPath) {
  Call call;
  call.kind = kind;
  call.path = path;
  call.volume = _musicVolume;
  if (!path.empty()) {
    const std::string found = FileUtils::getInstance()->fullPathForFilename(path);
    call.found = !found.empty();
    if (!call.found) {
      log("AudioEngine: sound file \"%s\" not found", path.c_str());
    }
    if (fullPath) *fullPath = found;
  }
  _calls.push_back(call);
  return _calls.back();
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
  std::string fullPath;
  Call& call = record("effect", path, &fullPath);
  call.loop = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  if (_backend && !fullPath.empty()) _backend->playEffect(fullPath, loop, pitch, pan, gain);
  // Missing files and silent runs use up an id too. After the largest unsigned value the counter
  // wraps to 0 and is moved on to 1.
  unsigned int id = _nextEffectId++;
  if (_nextEffectId == 0) {
    _nextEffectId = 1;
  }
  return id;
}

void AudioEngine::stopAllEffects() {
  record("stopEffects", "");
  if (_backend) _backend->stopAllEffects();
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
  std::string fullPath;
  record("music", path, &fullPath).loop = loop;
  // An empty path clears this and, below, stops the backend's music.
  _music = path;
  if (!_backend) return;
  // Whatever played before stops, also when the new file is missing.
  if (fullPath.empty()) {
    _backend->stopMusic();
  } else {
    _backend->playMusic(fullPath, loop);
  }
}

void AudioEngine::stopMusic() {
  record("stopMusic", "");
  _music.clear();
  if (_backend) _backend->stopMusic();
}

void AudioEngine::setMusicVolume(float volume) {
  // NaN is tested first because std::clamp would let it through; 1.5 becomes 1. Storing before
  // record() puts the new volume in the entry.
  _musicVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  record("musicVolume", "");
  if (_backend) _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
  _backend = std::move(backend);
  if (_backend) _backend->setMusicVolume(_musicVolume);
}

// Includes effects whose file was not found, and keeps repeats.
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
  _backend.reset();
  _calls.clear();
  _music.clear();
  _musicVolume = 1.0f;
  _nextEffectId = 1;
}

}  // namespace eng
