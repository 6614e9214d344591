#pragma once

#include <string>
#include <unordered_map>

#include <SDL_mixer.h>

#include "engine/services/AudioBackend.h"

// Plays the audio engine's effects and music through SDL's audio device with SDL_mixer, for
// the desktop window. Decoded effects are kept for the next play; a file that cannot be
// decoded is logged once and stays silent.
class MixerAudio : public eng::AudioBackend {
 public:
  MixerAudio() = default;
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Opens the audio device; false with the reason (no device, SDL failing).
  bool open(std::string& error);
  // Stops every sound and closes the device; open() may follow.
  void close();
  bool isOpen() const { return _open; }

  void playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                  float gain) override;
  void stopAllEffects() override;
  void playMusic(const std::string& fullPath, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float volume) override;

  // Whether an effect is still being heard (the music aside).
  bool isPlayingEffects() const;

 private:
  Mix_Chunk* effect(const std::string& fullPath);

  bool _open = false;
  std::unordered_map<std::string, Mix_Chunk*> _effects;  // null: could not be decoded
  Mix_Music* _music = nullptr;
  float _musicVolume = 1.0f;
};
