// The frame loop in its fixed order, scene loading at the end of the frame, and the services
// a scene runs with.
#include "platform/runtime.h"

#include <fstream>
#include <sstream>

#include "platform/fx/frame_collect.h"
#include "platform/load/scene_loader.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/event_system.h"

namespace tj {

namespace {

std::string ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out) {
  std::ifstream in(file);
  if (!in) return file.string() + ": cannot be read";
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), file.string(), out);
}
}  // namespace

int BuildList::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (scenes[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int BuildList::LevelIndexFor(int buildIndex) const {
  if (levelCount <= 0) return buildIndex;
  if (buildIndex >= 0 && buildIndex < levelCount) return buildIndex;
  return ((buildIndex % levelCount) + levelCount) % levelCount;
}

Runtime::Runtime(RuntimeOptions options, SaveStore& store, DebugLog& log)
    : options_(std::move(options)),
      store_(store),
      log_(log),
      tweens_(std::make_unique<TweenRunner>()),
      ui_(std::make_unique<EventSystem>()) {
  SetScreenSize(options_.screenWidth, options_.screenHeight);
}

Runtime::~Runtime() {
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
  float w = std::max(1.0f, options_.screenWidth), h = std::max(1.0f, options_.screenHeight);
  float s = std::min(w / 1080.0f, h / 1920.0f);
  return {w / s, h / s};
}

std::string Runtime::LoadBuildList() {
  std::filesystem::path file = options_.assetsDir / "scenes" / "build.json";
  nlohmann::json doc;
  if (auto err = ReadJsonFile(file, doc); !err.empty()) return err;
  BuildList list;
  auto readNames = [&](const char* key, bool required) -> std::string {
    auto it = doc.find(key);
    if (it == doc.end()) return required ? file.string() + ": /" + key + ": missing" : "";
    if (!it->is_array()) return file.string() + ": /" + key + ": expected an array of names";
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string()) {
        return file.string() + ": /" + key + "/" + std::to_string(i) + ": expected a scene name";
      }
      list.scenes.push_back((*it)[i].get<std::string>());
    }
    return "";
  };
  if (auto err = readNames("levels", true); !err.empty()) return err;
  list.levelCount = static_cast<int>(list.scenes.size());
  if (list.levelCount == 0) return file.string() + ": /levels: the build needs at least one level";
  if (auto err = readNames("others", false); !err.empty()) return err;
  build_ = std::move(list);
  return "";
}

std::string Runtime::ReadSceneFile(const std::string& name, const nlohmann::json*& out) {
  // Each file is read and parsed once; later loads of the scene build from the parsed copy.
  auto cached = sceneCache_.find(name);
  if (cached == sceneCache_.end()) {
    nlohmann::json doc;
    std::filesystem::path file = options_.assetsDir / "scenes" / (name + ".json");
    if (auto err = ReadJsonFile(file, doc); !err.empty()) return err;
    cached = sceneCache_.emplace(name, std::move(doc)).first;
  }
  out = &cached->second;
  return "";
}

std::string Runtime::ParseScene(const std::string& name, int buildIndex, const nlohmann::json& doc,
                                const std::string& label, std::unique_ptr<Scene>& out) {
  auto scene = std::make_unique<Scene>(name, buildIndex, *this);
  if (auto err = BuildScene(doc, label, *scene); !err.empty()) return err;
  out = std::move(scene);
  return "";
}

std::string Runtime::LoadSceneNow(int buildIndex) {
  if (build_.scenes.empty()) return "no build list: cannot load build index " + std::to_string(buildIndex);
  int index = build_.LevelIndexFor(buildIndex);
  return LoadListed(build_.scenes[static_cast<std::size_t>(index)], index);
}

std::string Runtime::LoadSceneNow(const std::string& name) {
  int index = build_.IndexOf(name);
  if (index < 0) return "no scene named \"" + name + "\" in the build list";
  return LoadListed(name, index);
}

std::string Runtime::LoadListed(const std::string& name, int buildIndex) {
  const nlohmann::json* doc = nullptr;
  if (auto err = ReadSceneFile(name, doc); !err.empty()) return err;
  std::unique_ptr<Scene> next;
  std::string label = (options_.assetsDir / "scenes" / (name + ".json")).string();
  if (auto err = ParseScene(name, buildIndex, *doc, label, next); !err.empty()) return err;
  return Replace(std::move(next));
}

std::string Runtime::LoadSceneFromText(const std::string& name, int buildIndex,
                                       const std::string& text) {
  nlohmann::json doc;
  if (auto err = ParseJson(text, name, doc); !err.empty()) return err;
  std::unique_ptr<Scene> next;
  if (auto err = ParseScene(name, buildIndex, doc, name, next); !err.empty()) return err;
  return Replace(std::move(next));
}

std::string Runtime::Replace(std::unique_ptr<Scene> next) {
  // The old scene's objects go first: every reference into it reads empty from here on, so
  // the new scene's managers see no old instance.
  scheduler_.Clear();
  tweens_->Clear();
  ui_->Reset();
  physics_.reset();
  if (scene_) scene_->Unload();
  scene_.reset();
  scene_ = std::move(next);
  physics_ = std::make_unique<PhysicsWorld>(*scene_);
  physicsDebt_ = 0.0;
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

void Runtime::StartComponents() {
  scene_->CollectComponents(componentScratch_);
  for (Component* c : componentScratch_) {
    if (!c->started_ && c->ActiveAndLive()) {
      c->started_ = true;
      c->OnStart();
    }
  }
}

void Runtime::UpdateComponents() {
  scene_->CollectComponents(componentScratch_);
  for (Component* c : componentScratch_) {
    if (c->started_ && c->ActiveAndLive()) c->OnFrame();
  }
}

void Runtime::StepServices(double dt) {
  scheduler_.Advance(now_);
  tweens_->Advance(dt);
  scene_->CollectComponents(componentScratch_);
  for (Component* c : componentScratch_) {
    if (c->started_ && c->ActiveAndLive()) c->OnEngineStep(dt);
  }
}

void Runtime::Frame(double dt, const std::function<void()>& render) {
  ++frameCount_;
  dt_ = dt;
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
  if (scene_) CollectFrameData(*scene_, *ui_, out);
  if (adView) adView(out.ad);
}

void Runtime::SetAds(ads::AdSdk* sdk, std::function<void(double)> pump) {
  ads_ = sdk;
  adPump_ = std::move(pump);
}

}  // namespace tj
