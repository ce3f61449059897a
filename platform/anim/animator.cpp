// Animator playback: starting states, advancing the clock, writing track values to objects.
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/load/component_registry.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tj {

namespace {

// A state name as a JSON pointer step, so a fault points at the right member.
std::string PointerStep(const std::string& name) {
  // Escaping goes character by character, so the "~" it puts out is not escaped a second time:
  // "a/b~c" becomes "a~1b~0c".
  std::string out;
  for (char ch : name) {
    if (ch == '~') {
      out += "~0";
    } else if (ch == '/') {
      out += "~1";
    } else {
      out += ch;
    }
  }
  return out;
}

std::string StateNames(const std::vector<Animator::State>& states) {
  std::string names;
  for (const auto& s : states) names += (names.empty() ? "" : ", ") + s.name;
  return names;
}

// Returns the fault text, or "" on success. The animator receives its states only when all clips
// have been read; a fault returns before SetStates and leaves it as it was.
std::string ReadStates(Component& c, const nlohmann::json& v, LoadContext& ctx) {
  auto& animator = static_cast<Animator&>(c);
  if (!v.is_object()) {
    return "expected an object of states by name, {\"Open\": {\"duration\": 1, \"tracks\": "
           "[...]}}, got " +
           fields::Describe(v);
  }
  // Shared ownership, because both the deferred check and the animator hold this one list.
  auto states = std::make_shared<std::vector<Animator::State>>();
  states->reserve(v.size());
  for (const auto& [name, body] : v.items()) {
    if (name.empty()) return "a state needs a non-empty name";
    Animator::State state;
    state.name = name;
    if (auto fault = AnimationClip::Read(body, state.clip); !fault.empty()) {
      return PointerStep(name) + fault;
    }
    states->push_back(std::move(state));
  }
  // Tracks may name children that are read after this component, so paths wait for the
  // whole scene.
  Animator* owner = &animator;
  // Runs the checks that need the finished object tree and stops at the first fault. A bad path in
  // the third track of "Open" is reported as "Open/tracks/2/path: ...".
  ctx.Defer([owner, states](Scene&) -> std::string {
    for (const auto& state : *states) {
      for (std::size_t i = 0; i < state.clip.Tracks().size(); ++i) {
        const AnimationClip::Track& track = state.clip.Tracks()[i];
        std::string at = PointerStep(state.name) + "/tracks/" + std::to_string(i);
        SceneObject* target =
            track.path.empty() ? &owner->Object() : owner->Object().Find(track.path);
        if (!target) {
          return at + "/path: no object \"" + track.path + "\" below \"" + owner->Object().Path() +
                 "\"";
        }
        // Apply writes a colour only to an Image or a Text, so without this check such a track
        // would silently do nothing.
        if (track.property == AnimationClip::Property::Color && !target->GetComponent<Image>() &&
            !target->GetComponent<Text>()) {
          return at + "/property: \"" + target->Path() +
                 "\" has no Image or Text for a colour track to colour";
        }
      }
    }
    return "";
  });
  // The lambda above captured its own copy of the pointer, so moving this one away leaves the
  // deferred check intact.
  animator.SetStates(std::move(states));
  return "";
}

// The name is stored at once, but whether it exists is checked later. An empty name is valid and
// skips the check, since OnStart then plays nothing.
std::string ReadDefaultState(Component& c, const nlohmann::json& v, LoadContext& ctx) {
  auto& animator = static_cast<Animator&>(c);
  if (auto fault = fields::ReadString(v, animator.defaultState); !fault.empty()) return fault;
  if (animator.defaultState.empty()) return "";
  // The states may come later in the same component.
  Animator* owner = &animator;
  ctx.Defer([owner](Scene&) -> std::string {
    if (owner->HasState(owner->defaultState)) return "";
    return "no state \"" + owner->defaultState +
           "\" in this animator (states: " + StateNames(owner->States()) + ")";
  });
  return "";
}

// States() returns a reference, so it needs a lasting empty list to refer to while states_ is
// null.
const std::vector<Animator::State> kNoStates;
// In seconds: wider than the rounding error that summed frame times gather, yet far shorter than a
// frame.
constexpr double kEndSlack = 1e-9;

[[maybe_unused]] const bool registered =
    RegisterComponent<Animator>("Animator", [](TypeBuilder<Animator>& t) {
      t.CustomField("defaultState", ReadDefaultState, [](const Component& c) {
        return static_cast<const Animator&>(c).defaultState;
      });
      t.CustomField("states", ReadStates, [](const Component& c) {
        return StateNames(static_cast<const Animator&>(c).States());
      });
      t.Internal("state",
                 [](const Component& c) { return static_cast<const Animator&>(c).CurrentState(); });
      t.Internal("time", [](const Component& c) {
        return FormatFloat(static_cast<const Animator&>(c).CurrentTime());
      });
      t.Internal("playing", [](const Component& c) {
        return FormatBool(static_cast<const Animator&>(c).Playing());
      });
    });

}  // namespace

// current_ and targets_ index into the old list, so both are dropped with it. Clearing resolved_
// makes the next playing step look the targets up again.
void Animator::SetStates(std::shared_ptr<const std::vector<State>> states) {
  states_ = std::move(states);
  targets_.clear();
  resolved_ = false;
  current_ = -1;
  time_ = 0.0;
  fresh_ = false;
}

const std::vector<Animator::State>& Animator::States() const {
  return states_ ? *states_ : kNoStates;
}

bool Animator::HasState(const std::string& state) const {
  for (const auto& s : States()) {
    if (s.name == state) return true;
  }
  return false;
}

const std::string& Animator::CurrentState() const {
  static const std::string kNone;
  return current_ >= 0 ? States()[static_cast<std::size_t>(current_)].name : kNone;
}

// fresh_ is tested first so that a clip of zero duration still counts as playing until its start
// has been written. A finished clip has time_ set to exactly its duration, which makes the last
// test false.
bool Animator::Playing() const {
  if (current_ < 0) return false;
  const AnimationClip& clip = States()[static_cast<std::size_t>(current_)].clip;
  return fresh_ || clip.Loop() || time_ < clip.Duration();
}

// Only sets the playback state; the objects change at the next OnEngineStep. With duplicate names
// the first match wins.
void Animator::Play(const std::string& state) {
  const auto& states = States();
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name != state) continue;
    current_ = static_cast<int>(i);
    time_ = 0.0;
    fresh_ = true;
    playedAny_ = true;
    // OnEngineStep rests once nothing is left to play, so a new start has to wake it again.
    WakeEngineStep();
    return;
  }
  Warn("Animator on \"" + Object().Path() + "\" has no state \"" + state +
       "\" (states: " + StateNames(states) + "); nothing played");
}

void Animator::ResolveTargets() {
  const auto& states = States();
  // targets_[s][t] belongs to track t of state s. A path that finds nothing still takes its slot,
  // otherwise the later tracks of that state would move the wrong objects.
  targets_.assign(states.size(), {});
  for (std::size_t s = 0; s < states.size(); ++s) {
    const auto& tracks = states[s].clip.Tracks();
    targets_[s].reserve(tracks.size());
    for (const auto& track : tracks) {
      targets_[s].emplace_back(track.path.empty() ? &Object() : Object().Find(track.path));
    }
  }
  resolved_ = true;
}

// Anything played before this call is forgotten, while states_ stays, since the list is const and
// can be shared between copies.
void Animator::OnCreate() {
  // A copy of a template starts from nothing played, and its tracks move its own children,
  // not the template's.
  current_ = -1;
  time_ = 0.0;
  fresh_ = false;
  playedAny_ = false;
  ResolveTargets();
}

void Animator::OnStart() {
  // Testing for an empty name here avoids Play's warning about an unknown state.
  if (!playedAny_ && !defaultState.empty()) Play(defaultState);
}

void Animator::OnEngineStep(double dt) {
  // Nothing playing, or a finished clip whose last keys are written: nothing to do until
  // the next Play.
  if (current_ < 0) {
    RestEngineStep();
    return;
  }
  // Must come before Apply, which indexes targets_ without a bounds check.
  if (!resolved_) ResolveTargets();
  const AnimationClip& clip = States()[static_cast<std::size_t>(current_)].clip;
  if (fresh_) {
    // The first step leaves dt out, so even after a long frame the clip begins at time 0.
    fresh_ = false;
  } else {
    // A finished clip has written its last keys once; from then on the objects are free
    // for other code to move.
    if (!Playing()) {
      RestEngineStep();
      return;
    }
    time_ += dt;
    // Frame steps like 1/60 s do not add up exactly; a time a hair short of the end is the
    // end, so sixty steps make one second of clip.
    double duration = clip.Duration();
    // With a duration of 1, a looping clip at 1.25 wraps to 0.25, while a non-looping one is set
    // to exactly 1. Apply then writes the last keys, and the following step finds Playing() false
    // and rests.
    if (time_ > duration - kEndSlack) {
      time_ = clip.Loop() ? std::fmod(time_, duration) : duration;
      // fmod leaves a time just short of the end unchanged: 0.9999999999 of 1 would show the last
      // keys instead of the first, so it becomes 0.
      if (clip.Loop() && duration - time_ < kEndSlack) time_ = 0.0;
    }
  }
  Apply();
}

void Animator::Apply() {
  const auto& tracks = States()[static_cast<std::size_t>(current_)].clip.Tracks();
  const auto& targets = targets_[static_cast<std::size_t>(current_)];
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    // A track of the animator's own object needs no look at its handle: the object is
    // live while its animator steps, and nothing a track writes destroys it.
    SceneObject* target = tracks[i].path.empty() ? &Object() : targets[i].Get();
    if (!target) continue;
    glm::vec4 v = AnimationClip::Sample(tracks[i], static_cast<float>(time_));
    switch (tracks[i].property) {
      case AnimationClip::Property::LocalPosition:
        target->GetTransform().SetLocalPosition(glm::vec3(v));
        break;
      case AnimationClip::Property::LocalScale:
        target->GetTransform().SetLocalScale(glm::vec3(v));
        break;
      case AnimationClip::Property::Rotation:
        target->GetTransform().SetLocalEulerAngles(glm::vec3(v));
        break;
      case AnimationClip::Property::Active:
        target->SetActive(v.x > 0.5f);
        break;
      case AnimationClip::Property::Color: {
        Color c{static_cast<std::uint8_t>(std::lround(v.r)),
                static_cast<std::uint8_t>(std::lround(v.g)),
                static_cast<std::uint8_t>(std::lround(v.b)),
                static_cast<std::uint8_t>(std::lround(v.a))};
        if (auto* image = target->GetComponent<Image>()) image->SetColor(c);
        if (auto* text = target->GetComponent<Text>()) text->SetColor(c);
        break;
      }
    }
  }
}

}  // namespace tj
