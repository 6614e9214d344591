#pragma once

#include <string>

#include "engine/core/Node.h"

namespace eng {

// A particle emitter. It emits for its duration (-1: endless), after which the last particles
// live `life` seconds more; then it has finished and, with auto-remove on, leaves its parent
// with clean-up. Our particle files are JSON: {"duration": seconds, "life": seconds, ...}.
class ParticleSystem : public Node {
 public:
  static constexpr float kDurationInfinity = -1.0f;

  // Null when the file is missing or not a particle file. Starts emitting when it enters.
  static ParticleSystem* create(const std::string& file);
  // Waits for resetSystem() (as particle systems embedded in layouts do).
  static ParticleSystem* createStopped(const std::string& file);
  static ParticleSystem* createWithDuration(float duration, float life);

  bool initWithFile(const std::string& file, bool autoStart);
  bool initWithDuration(float duration, float life, bool autoStart);

  void setDuration(float duration) { _duration = duration; }
  float getDuration() const { return _duration; }
  void setLife(float life) { _life = life < 0 ? 0 : life; }
  float getLife() const { return _life; }
  void setAutoRemoveOnFinish(bool autoRemove) { _autoRemove = autoRemove; }
  bool isAutoRemoveOnFinish() const { return _autoRemove; }
  const std::string& getFileName() const { return _file; }

  // Starts emitting again from the beginning.
  void resetSystem();
  // Stops emitting; the living particles still fade over `life`.
  void stopSystem();
  // Emitting right now.
  bool isActive() const { return _active; }
  // Emission over and the last particles gone.
  bool isFinished() const { return _finished; }

  void onEnter() override;
  void update(float dt) override;

  std::string getDescriptionKind() const override { return "ParticleSystem"; }
  void describe(std::string& out) const override;

 private:
  std::string _file;
  float _duration = kDurationInfinity;
  float _life = 1.0f;
  bool _autoRemove = false;
  bool _active = false;
  bool _finished = false;
  bool _waitingForReset = false;
  double _elapsed = 0.0;      // since the emission started
  double _sinceStop = 0.0;    // since the emission stopped
};

}  // namespace eng
