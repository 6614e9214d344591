/*
 * Plays key-framed tracks on a target and the nodes below it. play picks the animation and its
 * first frame, startWithTarget finds each track's node, and step turns elapsed time into a frame
 * that applyFrame writes to the nodes. play and startWithTarget may come in either order;
 * whichever comes second shows the first frame.
 */
#include "engine/ui/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/ui/NodePath.h"

namespace eng {
namespace ui {

namespace {

const Timeline::Animation* findAnimation(const std::vector<Timeline::Animation>& animations,
                                         const std::string& name) {
  auto it = std::find_if(animations.begin(), animations.end(),
                         [&](const Timeline::Animation& a) { return a.name == name; });
  return it == animations.end() ? nullptr : &*it;
}

}  // namespace

Timeline* Timeline::create(float fps, std::vector<Animation> animations, std::vector<Track> tracks) {
  auto* timeline = new Timeline();
  timeline->_fps = fps > 0 ? fps : kDefaultFps;
  timeline->_animations = std::move(animations);
  timeline->_tracks = std::move(tracks);
  timeline->autorelease();
  return timeline;
}

Timeline* Timeline::clone() const { return create(_fps, _animations, _tracks); }

bool Timeline::hasAnimation(const std::string& name) const {
  return findAnimation(_animations, name) != nullptr;
}

void Timeline::play(const std::string& name, bool loop) {
  const Animation* animation = findAnimation(_animations, name);
  if (!animation) {
    eng::log("Timeline: no animation \"%s\"; play ignored", name.c_str());
    return;
  }
  _current = *animation;
  _loop = loop;
  _playing = true;
  _frame = _current.start;
  // The start frame is shown without waiting for a step, so the next step's dt, which may cover
  // time before this call, is not counted.
  _firstStep = true;
  if (_target) applyFrame(_frame);
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  resolveNodes();
  if (_playing) {
    _firstStep = true;
    applyFrame(_frame);
  }
}

void Timeline::resolveNodes() {
  _trackNodes.clear();
  for (const Track& track : _tracks) {
    Node* node = findChildByPath(_target, track.nodePath);
    if (!node) eng::log("Timeline: no node \"%s\" for a track; track skipped", track.nodePath.c_str());
    // A null is stored for a missing node so that _trackNodes keeps the same indexes as _tracks.
    _trackNodes.emplace_back(node);
  }
}

void Timeline::step(float dt) {
  if (!_playing || !_target) return;
  if (_firstStep) {
    _firstStep = false;
    return;
  }
  _frame += dt * _fps;
  const float length = _current.end - _current.start;
  if (_frame >= _current.end) {
    if (_loop && length > 0) {
      // For frames 10 to 30, reaching 35 gives 10 + fmod(25, 20) = 15, and reaching exactly 30
      // gives 10. The length check keeps a zero divisor out of fmod; a looping animation of no
      // length rests on its end frame, still playing.
      _frame = _current.start + std::fmod(_frame - _current.start, length);
    } else {
      _frame = _current.end;
      if (!_loop) _playing = false;
    }
  }
  applyFrame(_frame);
}

Vec2 Timeline::valueAt(const Track& track, float frame) {
  const std::vector<Key>& keys = track.keys;
  // Needs at least one key, which applyFrame checks. Outside the keys the nearest end value holds;
  // these two returns also guarantee a key on both sides below.
  if (frame <= keys.front().frame) return keys.front().value;
  if (frame >= keys.back().frame) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](float f, const Key& k) { return f < k.frame; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  if (track.property == Property::VISIBLE) return a.value;  // holds until the next key
  // b.frame is above frame and a.frame is not, so the divisor is never zero, even with two keys on
  // one frame. Values 0 at frame 10 and 100 at frame 20 give 50 at frame 15.
  const float t = (frame - a.frame) / (b.frame - a.frame);
  return a.value + (b.value - a.value) * t;
}

void Timeline::applyFrame(float frame) {
  for (size_t i = 0; i < _tracks.size() && i < _trackNodes.size(); ++i) {
    Node* node = _trackNodes[i];
    const Track& track = _tracks[i];
    if (!node || track.keys.empty()) continue;
    // Only tracks with keys inside the animation's frames move.
    if (track.keys.back().frame < _current.start || track.keys.front().frame > _current.end) continue;
    const Vec2 v = valueAt(track, frame);
    switch (track.property) {
      case Property::POSITION: node->setPosition(v); break;
      case Property::SCALE: node->setScale(v.x, v.y); break;
      case Property::ROTATION: node->setRotation(v.x); break;
      case Property::OPACITY:
        // Rounded and clamped before the cast, since 300 would otherwise wrap to 44 in a uint8_t.
        node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v.x), 0L, 255L)));
        break;
      case Property::VISIBLE: node->setVisible(v.x != 0.0f); break;
    }
  }
}

}  // namespace ui
}  // namespace eng
