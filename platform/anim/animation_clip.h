// AnimationClip: the keyframed tracks of one animation state, read from a scene file and
// sampled by time.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tj {

class AnimationClip {
 public:
  enum class Property { LocalPosition, LocalScale, Rotation, Active, Color };

  struct Key {
    float time = 0.0f;  // seconds from the start of the clip
    // localPosition, localScale, rotation: x, y, z. active: x is 0 or 1. color: r, g, b, a
    // as byte values 0..255.
    glm::vec4 value{0.0f};
  };

  struct Track {
    std::string path;  // relative to the animator's object; "" is the object itself
    Property property = Property::LocalPosition;
    std::vector<Key> keys;  // at least one, times in non-decreasing order
  };

  // Reads {"duration": s, "loop": b, "tracks": [...]}. A fault names its place below the
  // clip ("tracks/0/keys/1/t: ..."); `out` is only meaningful when the result is empty.
  static std::string Read(const nlohmann::json& doc, AnimationClip& out);

  // The value of a track at `time` (seconds, already wrapped or clamped to the clip): linear
  // between the keys around it, held before the first and after the last key; "active" is
  // stepwise, the value of the last key at or before `time`.
  static glm::vec4 Sample(const Track& track, float time);

  static const char* PropertyName(Property property);

  // Seconds; a non-looping clip holds its last keys from here on, a looping one wraps here.
  float Duration() const { return duration_; }
  bool Loop() const { return loop_; }
  const std::vector<Track>& Tracks() const { return tracks_; }

 private:
  static std::string ReadTrack(const nlohmann::json& doc, Track& out);

  float duration_ = 0.0f;
  bool loop_ = false;
  std::vector<Track> tracks_;
};

}  // namespace tj
