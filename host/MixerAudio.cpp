#include "host/MixerAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// Effects heard at once; the deal and the reveal overlap a few.
constexpr int kMixingChannels = 16;

// 0 to 1 (NaN as 0) onto SDL_mixer's volume scale.
int mixerVolume(float level) {
  const float clamped = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
  return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudio::~MixerAudio() { close(); }

bool MixerAudio::open(std::string& error) {
  if (_open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  // Loads the decoders of the compressed formats the game's files use; WAV needs none.
  const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
  if ((Mix_Init(wanted) & wanted) != wanted) {
    eng::log("MixerAudio: some decoders are missing, their sounds stay silent: %s", Mix_GetError());
  }
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
    error = std::string("no sound: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kMixingChannels);
  Mix_VolumeMusic(mixerVolume(_musicVolume));
  _open = true;
  return true;
}

void MixerAudio::close() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& entry : _effects) {
    if (entry.second) Mix_FreeChunk(entry.second);
  }
  _effects.clear();
  if (_music) Mix_FreeMusic(_music);
  _music = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  _open = false;
}

Mix_Chunk* MixerAudio::effect(const std::string& fullPath) {
  auto known = _effects.find(fullPath);
  if (known != _effects.end()) return known->second;
  Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
  if (!chunk) eng::log("MixerAudio: cannot play \"%s\": %s", fullPath.c_str(), Mix_GetError());
  _effects.emplace(fullPath, chunk);
  return chunk;
}

void MixerAudio::playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                            float gain) {
  // The mixer has no pitch control; the game plays every effect at its own pitch.
  (void)pitch;
  if (!_open) return;
  Mix_Chunk* chunk = effect(fullPath);
  if (!chunk) return;
  // The channel is chosen first, so that its volume and panning hold from the first sample.
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) {
    eng::log("MixerAudio: every channel is busy; \"%s\" is dropped", fullPath.c_str());
    return;
  }
  Mix_Volume(channel, mixerVolume(gain));
  const float side = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  // Centre (255, 255) removes the panning the channel may carry from an earlier effect.
  Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - side))),
                 static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + side))));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    eng::log("MixerAudio: cannot play \"%s\": %s", fullPath.c_str(), Mix_GetError());
  }
}

void MixerAudio::stopAllEffects() {
  if (_open) Mix_HaltChannel(-1);
}

void MixerAudio::playMusic(const std::string& fullPath, bool loop) {
  if (!_open) return;
  Mix_HaltMusic();
  if (_music) Mix_FreeMusic(_music);
  _music = Mix_LoadMUS(fullPath.c_str());
  if (!_music) {
    eng::log("MixerAudio: cannot play the music \"%s\": %s", fullPath.c_str(), Mix_GetError());
    return;
  }
  Mix_VolumeMusic(mixerVolume(_musicVolume));
  if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
    eng::log("MixerAudio: cannot play the music \"%s\": %s", fullPath.c_str(), Mix_GetError());
  }
}

void MixerAudio::stopMusic() {
  if (_open) Mix_HaltMusic();
}

void MixerAudio::setMusicVolume(float volume) {
  _musicVolume = volume;
  if (_open) Mix_VolumeMusic(mixerVolume(volume));
}

bool MixerAudio::isPlayingEffects() const { return _open && Mix_Playing(-1) > 0; }
