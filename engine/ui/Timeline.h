#pragma once

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {
namespace ui {

// A layout's named key-frame animations, run as an action on the layout's root. It never
// ends by itself: play(name, loop) starts an animation, a looping one wraps from its end
// frame to its start, a plain one stops on its end frame (isPlaying turns false).
class Timeline : public Action {
 public:
  enum class Property { POSITION, SCALE, ROTATION, OPACITY, VISIBLE };

  struct Animation {
    std::string name;
    float start = 0;  // frames
    float end = 0;
  };
  struct Key {
    float frame = 0;
    Vec2 value;  // position / scale x, y; rotation, opacity, visible in x
  };
  struct Track {
    std::string nodePath;  // dotted path below the root; "" is the root itself
    Property property = Property::POSITION;
    std::vector<Key> keys;  // rising frames
  };

  static constexpr float kDefaultFps = 60.0f;

  static Timeline* create(float fps, std::vector<Animation> animations, std::vector<Track> tracks);

  // An unknown name is logged and changes nothing. Before the timeline runs, the animation
  // starts when it does.
  void play(const std::string& name, bool loop);
  // Stops where it stands (the action keeps running, idle).
  void pause() { _playing = false; }
  bool isPlaying() const { return _playing; }
  const std::string& getCurrentAnimationName() const { return _current.name; }
  float getCurrentFrame() const { return _frame; }
  bool isLooping() const { return _loop; }
  bool hasAnimation(const std::string& name) const;
  const std::vector<Animation>& getAnimations() const { return _animations; }
  const std::vector<Track>& getTracks() const { return _tracks; }
  float getFps() const { return _fps; }

  Timeline* clone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }

 private:
  // Sets every track's node to its value at this frame.
  void applyFrame(float frame);
  void resolveNodes();
  static Vec2 valueAt(const Track& track, float frame);

  float _fps = kDefaultFps;
  std::vector<Animation> _animations;
  std::vector<Track> _tracks;
  std::vector<Ptr<Node>> _trackNodes;  // resolved per track; null when the path is not found

  Animation _current;
  bool _playing = false;
  bool _loop = false;
  bool _firstStep = false;  // the step after a start counts no time
  float _frame = 0;
};

}  // namespace ui
}  // namespace eng
