// Reading animation clips from scene files and sampling their tracks.
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

namespace {

// Read walks a state's JSON and calls ReadTrack for each track, which uses ReadValue to pack each
// key's value into a vec4 laid out by the track's property. Failures come back as text beginning
// with a JSON path or a colon, so each caller can put its own part of the path in front; empty
// means success. Sample depends on what reading enforces: a track has at least one key, and key
// times never decrease. The table below serves both reading property names and printing them.
constexpr NamedValue<AnimationClip::Property> kProperties[] = {
    {"localPosition", AnimationClip::Property::LocalPosition},
    {"localScale", AnimationClip::Property::LocalScale},
    {"rotation", AnimationClip::Property::Rotation},
    {"active", AnimationClip::Property::Active},
    {"color", AnimationClip::Property::Color},
};

std::string ReadValue(const nlohmann::json& v, AnimationClip::Property property, glm::vec4& out) {
  switch (property) {
    case AnimationClip::Property::LocalPosition:
    case AnimationClip::Property::LocalScale:
    case AnimationClip::Property::Rotation: {
      glm::vec3 xyz{0.0f};
      if (auto fault = fields::ReadVec3(v, xyz); !fault.empty()) return fault;
      // Three-part values leave w at 0, so keys of any property share one vec4 type and one
      // interpolation.
      out = glm::vec4(xyz, 0.0f);
      return "";
    }
    case AnimationClip::Property::Active: {
      bool on = false;
      if (auto fault = fields::ReadBool(v, on); !fault.empty()) return fault;
      // The single-number constructor fills all four components, so on is 1 and off is 0 whichever
      // component is read.
      out = glm::vec4(on ? 1.0f : 0.0f);
      return "";
    }
    case AnimationClip::Property::Color: {
      Color c;
      if (auto fault = fields::ReadColor(v, c); !fault.empty()) return fault;
      out = glm::vec4(c.r, c.g, c.b, c.a);
      return "";
    }
  }
  return "unknown property";
}

}  // namespace

const char* AnimationClip::PropertyName(Property property) {
  return NameOf(kProperties, property);
}

std::string AnimationClip::ReadTrack(const nlohmann::json& doc, Track& out) {
  if (!doc.is_object()) return ": a track is a JSON object, got " + fields::Describe(doc);
  // Unknown keys are looked for first, so a misspelt "property" is reported by its wrong name and
  // not as a missing one.
  for (const auto& [key, value] : doc.items()) {
    if (key != "path" && key != "property" && key != "keys") {
      return "/" + key + ": unknown track key (a track has \"path\", \"property\" and \"keys\")";
    }
  }
  if (auto it = doc.find("path"); it != doc.end()) {
    if (auto fault = fields::ReadString(*it, out.path); !fault.empty()) return "/path: " + fault;
  }
  // Looked up by name before the keys, whatever their order in the file, because ReadValue needs
  // the property to know what shape a value has.
  auto prop = doc.find("property");
  if (prop == doc.end()) {
    return ": a track needs a \"property\" (" + KnownNames(kProperties) + ")";
  }
  if (auto fault = fields::ReadNamed(*prop, kProperties, "property", out.property);
      !fault.empty()) {
    return "/property: " + fault;
  }

  auto keys = doc.find("keys");
  // An empty array is refused because Read takes keys.back() and Sample takes keys.front() without
  // checking.
  if (keys == doc.end() || !keys->is_array() || keys->empty()) {
    return "/keys: a track needs a non-empty \"keys\" array";
  }
  out.keys.reserve(keys->size());
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const auto& k = (*keys)[i];
    std::string at = "/keys/" + std::to_string(i);
    if (!k.is_object()) return at + ": a key is {\"t\": seconds, \"value\": ...}";
    for (const auto& [key, value] : k.items()) {
      if (key != "t" && key != "value") return at + "/" + key + ": unknown key field";
    }
    auto t = k.find("t");
    auto v = k.find("value");
    if (t == k.end()) return at + ": a key needs a time \"t\"";
    if (v == k.end()) return at + ": a key needs a \"value\"";
    Key parsed;
    if (auto fault = fields::ReadFloat(*t, parsed.time); !fault.empty()) return at + "/t: " + fault;
    if (auto fault = checks::AtLeast(0.0f)(parsed.time); !fault.empty()) return at + "/t: " + fault;
    // Equal times are allowed and make a jump: with two keys at 1.0, Sample moves towards the
    // first value before 1.0 and returns the second from 1.0 on.
    if (!out.keys.empty() && parsed.time < out.keys.back().time) {
      return at + "/t: key times must not decrease (" + FormatFloat(parsed.time) + " after " +
             FormatFloat(out.keys.back().time) + ")";
    }
    if (auto fault = ReadValue(*v, out.property, parsed.value); !fault.empty()) {
      return at + "/value: " + fault + " for \"" + PropertyName(out.property) + "\"";
    }
    out.keys.push_back(parsed);
  }
  return "";
}

std::string AnimationClip::Read(const nlohmann::json& doc, AnimationClip& out) {
  // Clears whatever the clip held, so nothing carries over from an earlier read. After an error
  // `out` keeps the part read so far, so the caller has to go by the returned text.
  out = AnimationClip();
  if (!doc.is_object()) {
    return ": a state is {\"duration\": s, \"loop\": b, \"tracks\": [...]}, got " +
           fields::Describe(doc);
  }
  bool durationGiven = false;
  for (const auto& [key, value] : doc.items()) {
    if (key == "duration") {
      if (auto fault = fields::ReadFloat(value, out.duration_); !fault.empty()) {
        return "/duration: " + fault;
      }
      if (auto fault = checks::AtLeast(0.0f)(out.duration_); !fault.empty()) {
        return "/duration: " + fault;
      }
      durationGiven = true;
    } else if (key == "loop") {
      if (auto fault = fields::ReadBool(value, out.loop_); !fault.empty()) return "/loop: " + fault;
    } else if (key == "tracks") {
      if (!value.is_array()) return "/tracks: expected an array, got " + fields::Describe(value);
      // Each element starts as a fresh Track, which ReadTrack needs because it appends to the keys
      // it is given.
      out.tracks_.resize(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto fault = ReadTrack(value[i], out.tracks_[i]); !fault.empty()) {
          return "/tracks/" + std::to_string(i) + fault;
        }
      }
    } else {
      return "/" + key + ": unknown state key (a state has \"duration\", \"loop\", \"tracks\")";
    }
  }
  // Worked out after the loop because "duration" may come before or after "tracks". Times never
  // decrease within a track, so its last key is its latest.
  float lastKey = 0.0f;
  for (const auto& track : out.tracks_) lastKey = std::max(lastKey, track.keys.back().time);
  if (!durationGiven) {
    // Keys at 0, 0.5 and 2 give a duration of 2; a state with no tracks gets 0.
    out.duration_ = lastKey;
  } else if (lastKey > out.duration_) {
    return "/duration: a key at " + FormatFloat(lastKey) + " s lies past the duration of " +
           FormatFloat(out.duration_) + " s";
  }
  // Tested once the duration is settled, so it also catches a looping state that gives none and
  // has all its keys at 0.
  if (out.loop_ && out.duration_ <= 0.0f) {
    return "/duration: a looping state needs a duration above 0";
  }
  return "";
}

glm::vec4 AnimationClip::Sample(const Track& track, float time) {
  const std::vector<Key>& keys = track.keys;
  // The first key after `time`; everything before it is at or before `time`.
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Key& k) { return t < k.time; });
  // Before the first key its value holds: with a first key at 0.5, time 0 returns that key's
  // value.
  if (after == keys.begin()) return keys.front().value;
  auto before = after - 1;
  // Past the last key its value holds. Active never blends but keeps the earlier key's value: on
  // at 0 and off at 2 is still on at 1.9.
  if (after == keys.end() || track.property == Property::Active) return before->value;
  float span = after->time - before->time;
  // Between keys at 1.0 and 3.0, time 1.5 gives 0.5 / 2.0 = 0.25, a quarter of the way. The test
  // keeps the division away from a zero span.
  float f = span > 0.0f ? (time - before->time) / span : 1.0f;
  // Each component is mixed on its own, rotations included, so going from 350 to 10 runs down
  // through 180 and does not take the short way round.
  return glm::mix(before->value, after->value, f);
}

}  // namespace tj
