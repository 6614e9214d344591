#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <SDL.h>

#include "host/MixerAudio.h"
#include "host/MouseTouches.h"
#include "host/Screenshots.h"

// The desktop window: shows each frame of the running scene, drawn by the engine's renderer,
// scaled to fit (letter-boxed), turns the mouse into touches and plays the game's sounds
// through the audio device. Closing it ends the run.
class Window {
 public:
  explicit Window(Screenshots& drawing) : _drawing(drawing) {}
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens a window for the view's frame, smaller when the display is; false with the reason
  // (no display, SDL failing). The sounds play from then on while the window lives; without an
  // audio device the window opens silent, with a log line.
  bool open(std::string& error);
  // Handles the waiting input; false once the window was closed.
  bool pollEvents();
  // Draws the running scene and shows it; on the fast clock the frames come faster than a
  // display shows them, and a frame within half a display interval of the last one shown is
  // skipped.
  void present();
  // Shows the last drawing of the running scene (the host's last screenshot or frame; a new
  // one when there is none) and writes what the window then shows, read back from it, as a
  // PNG at the window's size of the frame; false with the reason.
  bool captureShown(const std::string& path, std::string& error);

 private:
  // Opens the audio device and makes it the audio engine's backend.
  void openAudio();
  // Draws the frame into the window's back buffer: the running scene drawn anew, or the last
  // drawing of it.
  bool render(bool drawAnew);

  Screenshots& _drawing;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _texture = nullptr;
  int _textureWidth = 0;
  int _textureHeight = 0;
  SDL_Rect _shown{0, 0, 0, 0};
  std::chrono::steady_clock::time_point _lastShown{};
  MouseTouches _mouse;
  std::shared_ptr<MixerAudio> _audio;  // the audio engine's backend while the window lives
  bool _closed = false;
};
