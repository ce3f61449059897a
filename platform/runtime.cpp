// The frame loop in its fixed order, scene loading at the end of the frame, and the services
// a scene runs with.
#include "platform/runtime.h"

#include "platform/frame/canvas_math.h"
#include "platform/fx/frame_collect.h"
#include "platform/load/scene_loader.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/ui_input.h"

namespace tj {

Runtime::Runtime(RuntimeOptions options, SaveStore& store, DebugLog& log)
    : options_(std::move(options)),
      store_(store),
      log_(log),
      loader_(options_.assetsDir),
      tweens_(std::make_unique<TweenRunner>()),
      ui_(std::make_unique<UiInput>()),
      collector_(std::make_unique<FrameCollector>()) {
  SetScreenSize(options_.screenWidth, options_.screenHeight);
  log_.SetWatch(&watch_);
}

Runtime::~Runtime() {
  if (log_.Watch() == &watch_) log_.SetWatch(nullptr);
  // Scene things go before the services they may still refer to.
  scheduler_.Clear();
  tweens_->Clear();
  physics_.reset();
  scene_.reset();
}

void Runtime::SetScreenSize(float width, float height) {
  options_.screenWidth = width;
  options_.screenHeight = height;
  ui_->SetCanvasSize(CanvasSize());
}

glm::vec2 Runtime::CanvasSize() const {
  const frame::CanvasSize canvas = frame::ComputeCanvasSize(
      static_cast<int>(options_.screenWidth), static_cast<int>(options_.screenHeight));
  return {canvas.width, canvas.height};
}

std::string Runtime::LoadSceneNow(int buildIndex) {
  std::unique_ptr<Scene> next;
  if (auto err = loader_.Load(buildIndex, *this, next); !err.empty()) return err;
  return Replace(std::move(next));
}

std::string Runtime::LoadSceneNow(const std::string& name) {
  std::unique_ptr<Scene> next;
  if (auto err = loader_.Load(name, *this, next); !err.empty()) return err;
  return Replace(std::move(next));
}

std::string Runtime::LoadSceneFromText(const std::string& name, int buildIndex,
                                       const std::string& text) {
  std::unique_ptr<Scene> next;
  if (auto err = loader_.LoadFromText(name, buildIndex, text, *this, next); !err.empty()) {
    return err;
  }
  return Replace(std::move(next));
}

std::string Runtime::Replace(std::unique_ptr<Scene> next) {
  // The old scene's objects go first: every reference into it reads empty from here on, so
  // the new scene's managers see no old instance.
  scheduler_.Clear();
  tweens_->Clear();
  ui_->Reset();
  collector_->Clear();
  physics_.reset();
  if (scene_) scene_->Unload();
  scene_.reset();
  scene_ = std::move(next);
  physics_ = std::make_unique<PhysicsWorld>(*scene_);
  physicsDebt_ = 0.0;
  startSeenStructure_ = 0;
  startSeenActivation_ = 0;
  framePass_ = PassCopy();
  enginePass_ = PassCopy();
  for (std::size_t i = 0; i < scene_->Roots().size(); ++i) scene_->Create(*scene_->Roots()[i]);
  if (onSceneLoaded) onSceneLoaded(*scene_);
  return "";
}

void Runtime::RequestLoad(int buildIndex) {
  pendingKind_ = Pending::Index;
  pendingIndex_ = buildIndex;
}

void Runtime::RequestLoad(const std::string& name) {
  pendingKind_ = Pending::Name;
  pendingName_ = name;
}

// Each pass goes through the list as it stood when the pass began, in scene order: what a
// component adds in the middle of a pass waits for the next one, and whether a component is
// still live and active is asked when its turn comes.
inline void Runtime::StartComponents() {
  // The components left unstarted by the last pass were all inactive when it reached them;
  // unless something was added, moved or switched since it began, they still are.
  if (scene_->StructureVersion() == startSeenStructure_ &&
      scene_->ActivationVersion() == startSeenActivation_) {
    return;
  }
  startSeenStructure_ = scene_->StructureVersion();
  startSeenActivation_ = scene_->ActivationVersion();
  const std::vector<Component*>& unstarted = scene_->UnstartedComponents();
  if (unstarted.empty()) return;
  componentScratch_.assign(unstarted.begin(), unstarted.end());
  for (Component* c : componentScratch_) {
    if (!c->started_ && c->ActiveAndLive()) {
      c->started_ = true;
      ++starts_;
      c->OnStart();
    }
  }
  if (scene_) scene_->DropStarted();
}

namespace {
// Started, live and active in the scene: whether a pass calls the component.
inline bool Runs(const SceneObject* object, bool started, bool alive) {
  return started && alive && object && object->ActiveInHierarchy();
}
}  // namespace

// The runtime's own copy of one of the scene's step lists: the same as the scene's while the
// scene's structure is the same, so it is copied again only after that has changed, and a pass
// walks it undisturbed by what its components add or destroy.
inline const std::vector<Component*>& Runtime::PassList(PassCopy& copy,
                                                 const std::vector<Component*>& (Scene::*list)()
                                                     const) {
  if (copy.version != scene_->StructureVersion()) {
    const std::vector<Component*>& steppers = (scene_.get()->*list)();
    copy.components.assign(steppers.begin(), steppers.end());
    copy.version = scene_->StructureVersion();
  }
  return copy.components;
}

// A pass calls, in list order, each component that is started, live and active when its turn
// comes. Which ones those are is kept from pass to pass while nothing that decides it has
// changed (the structure, an activation, an active flag, a component resting from or waking
// to the engine steps, all counted together by the scene with a label's text or a button's
// flag set; a start; a component resting from the frame steps): then only they are visited,
// and as nothing has changed they are called without asking. Once the scene's count moves
// during the pass, every later component of the list is asked again in its turn, as any
// could have been switched on, destroyed or woken; a resting one is called then too, which
// changes nothing. A component resting from the frame steps waits for the count to move:
// the first list made after that has it back, and a move during a pass reaches it later in
// the same pass.
template <Runtime::Pass kPass, class Call>
void Runtime::RunPass(PassCopy& copy, const std::vector<Component*>& (Scene::*list)() const,
                      Call&& call) {
  constexpr bool kFrame = kPass == Pass::Frame;
  const std::vector<Component*>& all = PassList(copy, list);
  Scene& scene = *scene_;
  // Everything that decides who runs, counted together by the scene.
  const std::uint64_t changes = scene.PassChanges();
  const std::uint64_t frameRests = kFrame ? scene.FrameRestVersion() : 0;
  const bool sceneChanged = copy.runnersChanges != changes;
  if (sceneChanged || copy.runnersStarts != starts_ || copy.runnersRests != frameRests) {
    copy.runners.clear();
    copy.runners.reserve(all.size());  // room for all: a later switch allocates nothing
    for (std::size_t i = 0; i < all.size(); ++i) {
      Component* c = all[i];
      if constexpr (kFrame) {
        if (c->frameResting_) {
          if (!sceneChanged) continue;
          c->frameResting_ = false;
        }
      } else if (c->engineResting_) {
        continue;
      }
      if (Runs(c->object_, c->started_, c->token_->alive)) copy.runners.push_back({c, i});
    }
    copy.runnersChanges = changes;
    copy.runnersStarts = starts_;
    copy.runnersRests = frameRests;
  }
  for (const PassCopy::Runner& r : copy.runners) {
    call(r.component);
    if (scene.PassChanges() != changes) {
      for (std::size_t i = r.index + 1; i < all.size(); ++i) {
        Component* c = all[i];
        if (Runs(c->object_, c->started_, c->token_->alive)) call(c);
      }
      return;
    }
  }
}

inline void Runtime::UpdateComponents() {
  RunPass<Pass::Frame>(framePass_, &Scene::FrameStepComponents, [](Component* c) { c->OnFrame(); });
}

inline void Runtime::StepServices(double dt) {
  scheduler_.Advance(now_);
  tweens_->Advance(dt);
  RunPass<Pass::Engine>(enginePass_, &Scene::EngineStepComponents,
                [dt](Component* c) { c->OnEngineStep(dt); });
}

void Runtime::Frame(double dt, const std::function<void()>& render) {
  ++frameCount_;
  now_ += dt;
  if (scene_) {
    // 1. Start of components whose object is active, before anything else can reach them.
    StartComponents();
    // 2. Platform events: the input state was filled by the caller; advert reports.
    if (adPump_) adPump_(now_);
    // 3. Fixed-step physics.
    physicsDebt_ += dt;
    int steps = 0;
    while (physicsDebt_ >= options_.fixedStep - 1e-9 && steps < options_.maxStepsPerFrame) {
      physics_->Step(static_cast<float>(options_.fixedStep));
      physicsDebt_ -= options_.fixedStep;
      ++steps;
    }
    if (steps == options_.maxStepsPerFrame) physicsDebt_ = 0.0;  // a long frame is dropped
    // 4. Button clicks from the pointer state, then every active component's frame.
    ui_->Process(*scene_, input_);
    UpdateComponents();
    // 5. Delayed calls, routines, tweens, animators, particles.
    StepServices(dt);
  }
  // 6. Render.
  if (render) render();
  // 7. End of frame.
  EndFrame();
  input_.BeginFrame();
}

void Runtime::EndFrame() {
  if (scene_) scene_->Sweep();
  if (pendingKind_ == Pending::None) return;
  Pending kind = pendingKind_;
  pendingKind_ = Pending::None;
  std::string err = kind == Pending::Index ? LoadSceneNow(pendingIndex_) : LoadSceneNow(pendingName_);
  if (!err.empty()) Warn("scene load refused, the current scene stays: " + err);
}

void Runtime::CollectFrame(frame::FrameData& out) const {
  out.Clear();
  glm::vec2 canvas = CanvasSize();
  out.canvasWidth = canvas.x;
  out.canvasHeight = canvas.y;
  out.texts = &texts_;
  if (scene_) collector_->Collect(*scene_, *ui_, out);
  if (adView) adView(out.ad);
}

void Runtime::SetAds(ads::AdSdk* sdk, std::function<void(double)> pump) {
  ads_ = sdk;
  adPump_ = std::move(pump);
}

}  // namespace tj
