/*
 * Builds particle emitters from a JSON file or from plain numbers and keeps their clock: emission
 * for _duration seconds, then a fade of _life seconds, then finished. Both ways of creation end in
 * initWithDuration, which uses resetSystem to set the starting state. onEnter asks for frame
 * updates, and update moves the emitter from one phase to the next.
 */
#include "engine/core/ParticleSystem.h"

#include <cstdio>

#include <rapidjson/document.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"

namespace eng {
namespace {

// Reads a number field; absent keeps the fallback, a wrong type is logged and keeps it too.
float readNumber(const rapidjson::Value& root, const char* key, float fallback,
                 const std::string& file) {
  auto it = root.FindMember(key);
  if (it == root.MemberEnd()) return fallback;
  if (!it->value.IsNumber()) {
    log("ParticleSystem: \"%s\" in %s is not a number; %g is used", key, file.c_str(),
        static_cast<double>(fallback));
    return fallback;
  }
  return static_cast<float>(it->value.GetDouble());
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
  return createWith<ParticleSystem>(&ParticleSystem::initWithFile, file, true);
}

ParticleSystem* ParticleSystem::createStopped(const std::string& file) {
  return createWith<ParticleSystem>(&ParticleSystem::initWithFile, file, false);
}

ParticleSystem* ParticleSystem::createWithDuration(float duration, float life) {
  return createWith<ParticleSystem>(&ParticleSystem::initWithDuration, duration, life, true);
}

bool ParticleSystem::initWithFile(const std::string& file, bool autoStart) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  if (path.empty()) {
    log("ParticleSystem: file %s not found", file.c_str());
    return false;
  }
  std::string text = FileUtils::getInstance()->getDataFromFile(path);
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  // Valid JSON that is an array or a plain value is refused too, because FindMember needs an
  // object.
  if (doc.HasParseError() || !doc.IsObject()) {
    log("ParticleSystem: %s is not a particle file (JSON object expected)", file.c_str());
    return false;
  }
  float duration = readNumber(doc, "duration", kDurationInfinity, file);
  float life = readNumber(doc, "life", 1.0f, file);
  if (!initWithDuration(duration, life, autoStart)) return false;
  _file = file;
  return true;
}

bool ParticleSystem::initWithDuration(float duration, float life, bool autoStart) {
  if (!Node::init()) return false;
  _anchorPoint = Vec2(0.5f, 0.5f);
  _duration = duration < 0.0f ? kDurationInfinity : duration;
  setLife(life);
  resetSystem();
  // This must follow resetSystem(), which clears _waitingForReset. While the flag is set, update()
  // returns at once, so a stopped emitter neither ages nor removes itself.
  if (!autoStart) {
    _active = false;
    _waitingForReset = true;
  }
  return true;
}

void ParticleSystem::resetSystem() {
  _active = true;
  _waitingForReset = false;
  _finished = false;
  _elapsed = 0.0;
  _sinceStop = 0.0;
}

void ParticleSystem::stopSystem() {
  // A second stop leaves _sinceStop alone; otherwise it would restart the fade.
  if (!_active) return;
  _active = false;
  _sinceStop = 0.0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::update(float dt) {
  if (_waitingForReset || _finished) return;
  if (_active) {
    _elapsed += dt;
    if (_duration >= 0.0f && _elapsed >= _duration) {
      _active = false;
      // The overshoot counts towards the fade: with duration 1 and life 0.5, reaching _elapsed
      // 1.25 sets _sinceStop to 0.25, and another 0.25 seconds finishes it.
      _sinceStop = _elapsed - _duration;
    }
  } else {
    _sinceStop += dt;
  }
  // Tested in the same update that ends the emission, so a life of 0 finishes at once. _finished
  // then keeps the removal from being requested again until a reset.
  if (!_active && _sinceStop >= _life) {
    _finished = true;
    if (_autoRemove) Engine::getInstance()->scheduleParticleRemoval(this);
  }
}

void ParticleSystem::describe(std::string& out) const {
  char buf[96];
  std::snprintf(buf, sizeof buf, " duration=%g life=%g active=%d", static_cast<double>(_duration),
                static_cast<double>(_life), _active ? 1 : 0);
  out += buf;
  if (!_file.empty()) out += " file=" + _file;
}

}  // namespace eng
