#include "host/Window.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Image.h"

namespace {

// Room left for the window's frame and the desktop's panels when fitting a tall frame.
constexpr int kDisplayMargin = 80;

}  // namespace

// For sanitized builds: Fontconfig (behind the drawing's fonts) and D-Bus (which SDL opens for
// the desktop's input methods) keep memory for the life of the process by design.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

Window::~Window() {
  // The engine lets go of the audio, which then closes the device.
  if (_audio) eng::AudioEngine::getInstance()->setBackend(nullptr);
  _audio.reset();
  if (_texture) SDL_DestroyTexture(_texture);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  // SDL's video stays up until the process ends: quitting it unloads the X11 libraries it
  // opened, whose memory the leak checker of sanitized builds then no longer sees.
}

bool Window::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  const eng::Picture& first = _drawing.draw();
  const int frameW = std::max(1, first.getWidth());
  const int frameH = std::max(1, first.getHeight());
  double scale = 1.0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > kDisplayMargin) {
    scale = std::min({1.0, static_cast<double>(usable.w) / frameW,
                      static_cast<double>(usable.h - kDisplayMargin) / frameH});
  }
  _window = SDL_CreateWindow("Gin Rummy", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, static_cast<int>(frameW * scale)),
                             std::max(1, static_cast<int>(frameH * scale)), SDL_WINDOW_RESIZABLE);
  if (!_window) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  // The frame is drawn on the CPU already; SDL's own software renderer only copies and
  // scales it, and needs no graphics driver (Xvfb has none).
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    error = std::string("no renderer for the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  openAudio();
  present();
  return true;
}

void Window::openAudio() {
  auto audio = std::make_shared<MixerAudio>();
  std::string error;
  if (!audio->open(error)) {
    eng::log("Window: the game stays silent (%s)", error.c_str());
    return;
  }
  _audio = audio;
  eng::AudioEngine::getInstance()->setBackend(_audio);
}

bool Window::pollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) _closed = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) _closed = true;
    _mouse.handle(event);
  }
  return !_closed;
}

bool Window::render(bool drawAnew) {
  if (!_renderer) return false;
  const eng::Picture& picture =
      drawAnew || _drawing.getLastDrawn().isEmpty() ? _drawing.draw() : _drawing.getLastDrawn();
  if (picture.isEmpty()) return false;
  if (!_texture || picture.getWidth() != _textureWidth || picture.getHeight() != _textureHeight) {
    if (_texture) SDL_DestroyTexture(_texture);
    _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 picture.getWidth(), picture.getHeight());
    if (!_texture) return false;
    _textureWidth = picture.getWidth();
    _textureHeight = picture.getHeight();
  }
  // Every drawn pixel is opaque (drawn over black), so the premultiplied words are plain ARGB.
  SDL_UpdateTexture(_texture, nullptr, picture.getData(), picture.getStride());
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(_renderer, &outW, &outH);
  const double scale = std::min(static_cast<double>(outW) / _textureWidth,
                                static_cast<double>(outH) / _textureHeight);
  _shown.w = std::max(1, static_cast<int>(_textureWidth * scale + 0.5));
  _shown.h = std::max(1, static_cast<int>(_textureHeight * scale + 0.5));
  _shown.x = (outW - _shown.w) / 2;
  _shown.y = (outH - _shown.h) / 2;
  _mouse.setPlacement(_shown, eng::Size(static_cast<float>(_textureWidth),
                                        static_cast<float>(_textureHeight)));
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  SDL_RenderCopy(_renderer, _texture, nullptr, &_shown);
  return true;
}

void Window::present() {
  // Half of a 60 Hz display's interval: a frame of the real-time clock is never skipped.
  constexpr std::chrono::microseconds kMinShownInterval{8333};
  const auto now = std::chrono::steady_clock::now();
  if (now - _lastShown < kMinShownInterval) return;
  _lastShown = now;
  if (render(true)) SDL_RenderPresent(_renderer);
}

bool Window::captureShown(const std::string& path, std::string& error) {
  if (!render(false)) {
    error = "the window shows nothing";
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(_shown.w) * _shown.h * 4);
  // RGBA32: R, G, B, A bytes in memory on any machine.
  if (SDL_RenderReadPixels(_renderer, &_shown, SDL_PIXELFORMAT_RGBA32, rgba.data(), _shown.w * 4) != 0) {
    error = std::string("cannot read the window back: ") + SDL_GetError();
    SDL_RenderPresent(_renderer);
    return false;
  }
  SDL_RenderPresent(_renderer);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!eng::Image::savePNG(path, _shown.w, _shown.h, rgba)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
