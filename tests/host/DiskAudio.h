#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// SDL's file-writing audio driver as a test's speaker: the next audio device opened writes its
// samples to a file, which the test reads back once the device is closed.
class DiskAudio {
 public:
  explicit DiskAudio(std::string file) : _file(std::move(file)) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", _file.c_str(), 1);
    // A buffer every few milliseconds instead of at the pace of a speaker.
    setenv("SDL_DISKAUDIODELAY", "2", 1);
  }
  // Later devices, and the programs a test starts, pick their audio driver as usual again.
  ~DiskAudio() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  // Remembers how much the open device has written so far.
  void mark() { _marked = size(); }

  // Lets the device write until no effect plays (SDL_mixer's channels) and at least `seconds`
  // of output came after the mark. Bounded by the output's length, not by time: the limit only
  // ends a stuck device. False when the device stopped writing.
  bool writeOn(double seconds) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) return false;
    const uintmax_t wanted = _marked + static_cast<uintmax_t>(seconds * rate * channels * 2);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((Mix_Playing(-1) > 0 || size() < wanted) && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return size() >= wanted;
  }

  // The 16-bit samples written, all channels (read after the device closed).
  std::vector<int16_t> samples() const {
    std::vector<int16_t> out;
    std::ifstream in(_file, std::ios::binary);
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) out.push_back(sample);
    return out;
  }
  // The loudest sample written; 0 when all was silence.
  int peak() const {
    int top = 0;
    for (int16_t s : samples()) top = std::max(top, std::abs(static_cast<int>(s)));
    return top;
  }

  // Louder than this is a sound heard: silence, resampled and mixed, stays exactly 0.
  static constexpr int kHeard = 1000;

 private:
  uintmax_t size() const {
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(_file, ec);
    return ec ? 0 : bytes;
  }

  std::string _file;
  uintmax_t _marked = 0;
};
