// The game's headless costs side by side with baselines measured in the same run: a level's
// frame against Box2D alone stepping the same scene file, the cost of each extra platform and
// mover, scene load against reading and parsing the file, the shipped replays in process and
// as whole processes, and the heap allocations of frames of play. `tapjump_bench` prints the
// Google Benchmark lines and then one table of ratios, from the sides timed in turns
// (FrameAgainstRaw, ExtraAgainstRaw, LoadAgainstParse); GameFrame, RawFrame, SceneLoad and the
// like time one side alone, for profiling it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless/headless_runner.h"
#include "app/start/game_start.h"
#include "bench/counting_allocator.h"
#include "bench/raw_world.h"
#include "platform/audio/audio_output.h"
#include "platform/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scheduler.h"
#include "platform/time/frame_length.h"

extern char** environ;

namespace {

const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;
const int kExtraPlatforms[] = {0, 50, 100, 200, 400};
const int kExtraMovers[] = {0, 10, 20, 40, 80};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The levels of the build list (assets/scenes/build.json), every one measured.
int LevelCount() {
  static const int count = [] {
    auto build = nlohmann::json::parse(ReadFile(kAssets / "scenes" / "build.json"));
    return static_cast<int>(build.at("levels").size());
  }();
  return count;
}

std::string LevelName(int level) {
  char name[16];
  std::snprintf(name, sizeof name, "Level%02d", level);
  return name;
}

// The game as the headless runner has it: the start routine, its runtime and ad network.
struct Game {
  tj::SaveStore store;
  tj::DebugLog log;
  tj::app::GameSession session;
  explicit Game(int level) : session(kAssets, false, store, log) {
    log.SetSink(tj::DebugLog::Sink::CaptureOnly);
    tj::app::StartChoice choice;
    choice.kind = tj::app::StartChoice::Kind::Level;
    choice.level = level;
    if (session.Start(choice).exitCode != 0) std::abort();
  }
  tj::Runtime& Rt() { return session.Rt(); }
};

// Level 5 with `platforms` extra static platforms beyond the finish and `movers` extra
// copies of its first moving platform, each on a path of its own.
nlohmann::json GeneratedScene(int platforms, int movers) {
  nlohmann::json scene = nlohmann::json::parse(ReadFile(kAssets / "scenes" / "Level05.json"));
  nlohmann::json& objects = scene["objects"];
  nlohmann::json mover;
  for (const auto& o : objects) {
    if (o.value("name", "") == "Mover01") mover = o;
  }
  if (mover.is_null()) std::abort();
  for (int i = 0; i < platforms; ++i) {
    float x = 60.0f + 4.0f * static_cast<float>(i);
    objects.push_back({{"name", "Extra" + std::to_string(i)},
                       {"position", {x, -0.5f + static_cast<float>(i % 5), 0}},
                       {"scale", {3, 1, 2}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {1, 1}}},
                         {{"type", "MeshRenderer"}, {"shape", "box"}, {"color", {120, 200, 90, 255}}}}}});
  }
  for (int i = 0; i < movers; ++i) {
    nlohmann::json m = mover;
    float x = 60.0f + 6.0f * static_cast<float>(i);
    float y = -20.0f;
    m["name"] = "ExtraMover" + std::to_string(i);
    m["position"] = {x, y, 0};
    for (auto& [state, body] : m["components"][2]["states"].items()) {
      for (auto& track : body["tracks"]) {
        for (auto& key : track["keys"]) {
          float dx = key["value"][0].get<float>() - 12.5f;
          key["value"] = {x + dx, y, 0};
        }
      }
    }
    objects.push_back(m);
  }
  return scene;
}

void Warm(tj::Runtime& rt) {
  for (int i = 0; i < 60; ++i) rt.Frame(tj::kFrameSeconds);
}

void BM_GameFrame(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  Warm(g.Rt());
  for (auto _ : state) g.Rt().Frame(tj::kFrameSeconds);
}

void BM_RawFrame(benchmark::State& state) {
  auto scene = nlohmann::json::parse(ReadFile(kAssets / "scenes" / (LevelName(static_cast<int>(state.range(0))) + ".json")));
  tj::bench::RawWorld raw(scene);
  for (int i = 0; i < 60; ++i) raw.Step();
  for (auto _ : state) raw.Step();
}

void BM_GameFrameExtra(benchmark::State& state) {
  Game g(5);
  std::string text = GeneratedScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).dump();
  if (!g.Rt().LoadSceneFromText("Level05", 4, text).empty()) std::abort();
  Warm(g.Rt());
  for (auto _ : state) g.Rt().Frame(tj::kFrameSeconds);
}

void BM_RawFrameExtra(benchmark::State& state) {
  tj::bench::RawWorld raw(GeneratedScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (int i = 0; i < 60; ++i) raw.Step();
  for (auto _ : state) raw.Step();
}

void BM_SceneLoad(benchmark::State& state) {
  Game g(1);
  // From the file each time: the loader keeps what it parsed, and that copy would skip the
  // read and the parse the baseline pays for.
  int level = static_cast<int>(state.range(0));
  std::string name = LevelName(level);
  std::filesystem::path file = kAssets / "scenes" / (name + ".json");
  for (auto _ : state) {
    if (!g.Rt().LoadSceneFromText(name, level - 1, ReadFile(file)).empty()) std::abort();
  }
}

void BM_RawParse(benchmark::State& state) {
  std::filesystem::path file = kAssets / "scenes" / (LevelName(static_cast<int>(state.range(0))) + ".json");
  for (auto _ : state) {
    auto json = nlohmann::json::parse(ReadFile(file));
    benchmark::DoNotOptimize(json.size());
  }
}

// A frame of the game and a step of the raw world timed in turns, blocks of frames at a
// time, so that a change in the machine's load between the two sides moves both: the medians
// of the blocks, microseconds per frame. The side that goes first swaps every round: with the
// game always first, level 17 measured 1.30x, with the raw world always first 1.10x, on the
// same build and core (each side alone, and their instruction counts, 1.2x); swapping, the
// order's share falls out of the medians.
double Median(std::vector<double> v);

struct FramePair {
  double game = 0.0, raw = 0.0;
};
std::map<int, FramePair> levelFrames;
std::map<std::pair<int, int>, FramePair> extraFrames;

template <class GameStep, class RawStep>
FramePair InTurns(benchmark::State& state, int framesPerBlock, GameStep game, RawStep raw) {
  std::vector<double> games, raws;
  auto perFrame = [framesPerBlock](std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count() /
           framesPerBlock;
  };
  auto timeGame = [&] {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < framesPerBlock; ++i) game();
    games.push_back(perFrame(t0));
  };
  auto timeRaw = [&] {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < framesPerBlock; ++i) raw();
    raws.push_back(perFrame(t0));
  };
  bool gameFirst = true;
  for (auto _ : state) {
    if (gameFirst) {
      timeGame();
      timeRaw();
    } else {
      timeRaw();
      timeGame();
    }
    gameFirst = !gameFirst;
  }
  FramePair f{Median(games), Median(raws)};
  state.counters["game_us"] = f.game;
  state.counters["raw_us"] = f.raw;
  state.counters["ratio"] = f.game / f.raw;
  return f;
}

// Short blocks, many of them: a block that another process cut into is one of many, and the
// median passes over it.
constexpr int kFramesPerBlock = 100;

void BM_FrameAgainstRaw(benchmark::State& state) {
  int level = static_cast<int>(state.range(0));
  Game g(level);
  Warm(g.Rt());
  auto scene = nlohmann::json::parse(ReadFile(kAssets / "scenes" / (LevelName(level) + ".json")));
  tj::bench::RawWorld raw(scene);
  for (int i = 0; i < 60; ++i) raw.Step();
  levelFrames[level] = InTurns(
      state, kFramesPerBlock, [&g] { g.Rt().Frame(tj::kFrameSeconds); }, [&raw] { raw.Step(); });
}

void BM_ExtraAgainstRaw(benchmark::State& state) {
  int platforms = static_cast<int>(state.range(0)), movers = static_cast<int>(state.range(1));
  nlohmann::json scene = GeneratedScene(platforms, movers);
  Game g(5);
  if (!g.Rt().LoadSceneFromText("Level05", 4, scene.dump()).empty()) std::abort();
  Warm(g.Rt());
  tj::bench::RawWorld raw(scene);
  for (int i = 0; i < 60; ++i) raw.Step();
  extraFrames[{platforms, movers}] = InTurns(
      state, kFramesPerBlock, [&g] { g.Rt().Frame(tj::kFrameSeconds); }, [&raw] { raw.Step(); });
}

// --- the shipped replays ---

struct Replay {
  std::string name;
  tj::app::StartChoice start;
  std::vector<std::string> flags;
  std::string script;
};

std::vector<Replay> ShippedReplays() {
  std::vector<Replay> replays;
  std::istringstream list(ReadFile(kAssets / "replays" / "replays.list"));
  std::string tail = ReadFile(kAssets / "replays" / "after-each.script");
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    Replay r;
    r.name = w[0];
    if (w.size() == 3 && w[1] == "level") {
      r.start.kind = tj::app::StartChoice::Kind::Level;
      r.start.level = std::stoi(w[2]);
      r.flags = {"--level", w[2]};
    } else if (w.size() == 3 && w[1] == "scene") {
      r.start.kind = tj::app::StartChoice::Kind::Scene;
      r.start.scene = w[2];
      r.flags = {"--scene", w[2]};
    } else {
      r.flags = {"--boot"};
    }
    std::string text = ReadFile(kAssets / "replays" / (r.name + ".txt"));
    r.script = text + (!text.empty() && text.back() != '\n' ? "\n" : "") + tail;
    replays.push_back(std::move(r));
  }
  return replays;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// All the replays once, in this process: the seconds it took and the frames played.
std::pair<double, long> ReplaysInProcess(const std::vector<Replay>& replays) {
  long frames = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (const Replay& r : replays) {
    tj::headless::RunOptions o;
    o.start = r.start;
    o.assetsDir = kAssets;
    o.script = r.script;
    o.afterFrame = [&frames](tj::Runtime&) {
      ++frames;
      return true;
    };
    std::ostringstream out, err;
    if (tj::headless::Run(o, out, err).exitCode != 0) std::abort();
  }
  return {Seconds(t0), frames};
}

// All the replays once, each as a whole `tapjump --headless` process with a fresh save folder.
double ReplaysAsProcesses(const std::vector<Replay>& replays, const std::filesystem::path& work) {
  double total = 0.0;
  for (const Replay& r : replays) {
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "save");
    { std::ofstream(work / "script") << r.script; }
    std::vector<std::string> args = {TAPJUMP_BINARY, "--headless"};
    args.insert(args.end(), r.flags.begin(), r.flags.end());
    args.insert(args.end(), {"--assets", kAssets.string(), "--save-dir", (work / "save").string(),
                             "--script", (work / "script").string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
              waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    total += Seconds(t0);
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) {
      std::cerr << "tapjump_bench: " << TAPJUMP_BINARY << " failed on replay " << r.name << "\n";
      std::exit(1);
    }
  }
  return total;
}

// --- allocations in play ---

struct AllocationCount {
  long steadyFrames = 0, steadyAllocating = 0, steadyMax = 0;
  long tapFrames = 0, tapAllocating = 0, tapMax = 0;
  long loadFrames = 0;  // frames that loaded a scene (a retry), left out of the counts
  // Frames that made an object (the fall's copy of the fire) or started a routine (the coin
  // count), which may allocate: counted apart.
  long makingFrames = 0, makingMax = 0;
};

// An output that takes each cue and keeps nothing, as the sound card's output does, so the
// cues' own path through the engine is counted.
class SilentAudioOutput : public tj::AudioOutput {
 public:
  void Play(const std::string&, float) override {}
  void SetPaused(bool) override {}
  void SetSuspended(bool) override {}
  bool Preload(const std::string&, std::string&) override { return true; }
};

std::size_t ObjectCount(const tj::Scene& scene) {
  std::vector<tj::SceneObject*> objects;
  scene.CollectObjects(objects);
  return objects.size();
}

// Level 5 played for `frames` frames with a tap every 54 frames; each frame's allocations.
AllocationCount CountAllocations(int frames) {
  Game g(5);
  tj::Runtime& rt = g.Rt();
  SilentAudioOutput audio;
  rt.SetAudioOutput(&audio);
  Warm(rt);
  AllocationCount c;
  for (int i = 0; i < frames; ++i) {
    bool tap = i % 54 == 0;
    tj::InputState& in = rt.Input();
    if (tap) {
      glm::vec2 centre = rt.CanvasSize() * 0.5f;
      in.mousePresent = true;
      in.mousePosition = centre;
      in.pointerDown = true;
      in.pointerHeld = true;
    } else if (in.pointerHeld) {
      in.pointerUp = true;
      in.pointerHeld = false;
    }
    const tj::Scene* before = rt.ActiveScene();
    const std::size_t objects = ObjectCount(*before);
    const std::size_t routines = rt.Timers().RunningRoutines();
    std::uint64_t a0 = tj::bench::AllocationsSoFar();
    rt.Frame(tj::kFrameSeconds);
    long n = static_cast<long>(tj::bench::AllocationsSoFar() - a0);
    if (rt.ActiveScene() != before) {
      ++c.loadFrames;
    } else if (ObjectCount(*before) > objects || rt.Timers().RunningRoutines() > routines) {
      ++c.makingFrames;
      c.makingMax = std::max(c.makingMax, n);
    } else if (tap) {
      ++c.tapFrames;
      c.tapAllocating += n > 0;
      c.tapMax = std::max(c.tapMax, n);
    } else {
      ++c.steadyFrames;
      c.steadyAllocating += n > 0;
      c.steadyMax = std::max(c.steadyMax, n);
    }
  }
  return c;
}

// The replays and the allocation count run once each (Iterations(1)); their figures go to
// the table, and a --benchmark_filter that leaves them out skips them.
struct ReplayFigures {
  int rounds = 0;
  std::size_t replays = 0;
  double playSeconds = 0.0;
  double inProcessSeconds = 0.0;    // median over the rounds
  double asProcessesSeconds = 0.0;  // median over the rounds
} replayFigures;

struct AllocationFigures {
  int frames = 0;
  AllocationCount count;
} allocationFigures;

// The shipped replays in process and as whole processes, taking turns, five rounds; medians.
void BM_ShippedReplays(benchmark::State& state) {
  std::vector<Replay> replays = ShippedReplays();
  std::filesystem::path work = std::filesystem::temp_directory_path() /
                               ("tapjump_bench." + std::to_string(getpid()));
  for (auto _ : state) {
    std::vector<double> inProcess, asProcesses;
    long frames = 0;
    for (int i = 0; i < 5; ++i) {
      auto [seconds, played] = ReplaysInProcess(replays);
      inProcess.push_back(seconds);
      frames = played;
      asProcesses.push_back(ReplaysAsProcesses(replays, work));
    }
    std::filesystem::remove_all(work);
    replayFigures.rounds = 5;
    replayFigures.replays = replays.size();
    replayFigures.playSeconds = static_cast<double>(frames) * tj::kFrameSeconds;
    replayFigures.inProcessSeconds = Median(inProcess);
    replayFigures.asProcessesSeconds = Median(asProcesses);
  }
  state.counters["in_process_ms"] = replayFigures.inProcessSeconds * 1000;
  state.counters["as_processes_ms"] = replayFigures.asProcessesSeconds * 1000;
  state.counters["x_real_time"] = replayFigures.playSeconds / replayFigures.inProcessSeconds;
}

// Only the in-process half, a pass over all the replays per iteration: what a profiler runs.
void BM_ReplaysInProcess(benchmark::State& state) {
  std::vector<Replay> replays = ShippedReplays();
  long frames = 0;
  for (auto _ : state) frames += ReplaysInProcess(replays).second;
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(frames) * tj::kFrameSeconds, benchmark::Counter::kIsRate);
}

void BM_FrameAllocations(benchmark::State& state) {
  constexpr int kFrames = 10000;
  for (auto _ : state) {
    allocationFigures.count = CountAllocations(kFrames);
    allocationFigures.frames = kFrames;
  }
  state.counters["steady_max"] = static_cast<double>(allocationFigures.count.steadyMax);
  state.counters["tap_max"] = static_cast<double>(allocationFigures.count.tapMax);
}

// Scene load and raw parse of one level taking turns, one of each per round, so both see the
// same machine; the medians of the rounds go to the table.
struct LoadFigures {
  double loadMicros = 0.0, parseMicros = 0.0;
};
std::map<int, LoadFigures> loadFigures;

void BM_LoadAgainstParse(benchmark::State& state) {
  Game g(1);
  int level = static_cast<int>(state.range(0));
  std::string name = LevelName(level);
  std::filesystem::path file = kAssets / "scenes" / (name + ".json");
  std::vector<double> loads, parses;
  auto micros = [](std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count();
  };
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!g.Rt().LoadSceneFromText(name, level - 1, ReadFile(file)).empty()) std::abort();
    loads.push_back(micros(t0));
    t0 = std::chrono::steady_clock::now();
    auto json = nlohmann::json::parse(ReadFile(file));
    benchmark::DoNotOptimize(json.size());
    json = nullptr;
    parses.push_back(micros(t0));
  }
  LoadFigures& f = loadFigures[level];
  f.loadMicros = Median(loads);
  f.parseMicros = Median(parses);
  state.counters["load_us"] = f.loadMicros;
  state.counters["parse_us"] = f.parseMicros;
  state.counters["ratio"] = f.loadMicros / f.parseMicros;
}

// --- the table ---

std::string Fixed(double v, int digits) {
  char s[64];
  std::snprintf(s, sizeof s, "%.*f", digits, v);
  return s;
}

void Row(const std::string& what, const std::string& baseline, const std::string& game,
         const std::string& ratio, const std::string& goal) {
  std::printf("| %s | %s | %s | %s | %s |\n", what.c_str(), baseline.c_str(), game.c_str(),
              ratio.c_str(), goal.c_str());
}

void PrintTable() {
  std::printf("\n| what | baseline | the game | ratio | goal |\n|---|---|---|---|---|\n");
  for (const auto& [level, f] : levelFrames) {
    double raw = f.raw, game = f.game;
    if (raw <= 0 || game <= 0) continue;
    Row("headless frame, level " + std::to_string(level),
        "raw Box2D, same scene file: " + Fixed(raw, 2) + " us", Fixed(game, 2) + " us",
        Fixed(game / raw, 2) + "x", raw >= 1.0 ? "<= 1.25x" : "<= 1.5x");
  }
  auto extra = [&](const std::string& label, int p, int m, int count, const char* goal) {
    auto base = extraFrames.find({0, 0}), with = extraFrames.find({p, m});
    if (base == extraFrames.end() || with == extraFrames.end()) return;
    double raw = (with->second.raw - base->second.raw) / count;
    double game = (with->second.game - base->second.game) / count;
    Row(label, "raw Box2D: " + Fixed(raw, 3) + " us", Fixed(game, 3) + " us",
        raw > 0 ? Fixed(game / raw, 2) + "x" : "-", goal);
  };
  for (int p : kExtraPlatforms) {
    if (p)
      extra("each extra platform, per frame (" + std::to_string(p) + " extra)", p, 0, p, "<= 2x");
  }
  for (int m : kExtraMovers) {
    if (m)
      extra("each extra mover, per frame (" + std::to_string(m) + " extra)", 0, m, m, "<= 1.15x");
  }
  for (const auto& [level, f] : loadFigures) {
    Row("scene load, level " + std::to_string(level),
        "read + JSON parse: " + Fixed(f.parseMicros, 1) + " us", Fixed(f.loadMicros, 1) + " us",
        Fixed(f.loadMicros / f.parseMicros, 2) + "x", "<= 1.5x");
  }
  if (replayFigures.rounds > 0) {
    const ReplayFigures& f = replayFigures;
    double in = f.inProcessSeconds, out = f.asProcessesSeconds;
    Row("the " + std::to_string(f.replays) + " shipped replays, in process",
        Fixed(f.playSeconds, 1) + " s of play", Fixed(in * 1000, 1) + " ms",
        Fixed(f.playSeconds / in, 0) + "x real time", ">= 3000x real time");
    Row("the same, each a whole `tapjump --headless` process (fresh save folder)",
        "in process: " + Fixed(in * 1000, 1) + " ms", Fixed(out * 1000, 1) + " ms",
        Fixed(out / in, 1) + "x (" + Fixed(f.playSeconds / out, 0) + "x real time)",
        "<= 2x in process");
  }
  if (allocationFigures.frames > 0) {
    const AllocationCount& c = allocationFigures.count;
    Row("heap allocations, steady frames (level 5, " + std::to_string(allocationFigures.frames) +
            " frames)",
        "0",
        "max " + std::to_string(c.steadyMax) + " in a frame; " + std::to_string(c.steadyAllocating) +
            " of " + std::to_string(c.steadyFrames) + " frames allocate",
        "-", "0");
    Row("heap allocations, tap frames", "0",
        "max " + std::to_string(c.tapMax) + " in a frame; " + std::to_string(c.tapAllocating) +
            " of " + std::to_string(c.tapFrames) + " frames allocate",
        "-", "0");
    if (c.makingFrames) {
      std::printf("(%ld frames that copied the fire or started the coin count, which may allocate, are "
                  "counted apart: max %ld in a frame)\n", c.makingFrames, c.makingMax);
    }
    if (c.loadFrames) {
      std::printf("(%ld frames that loaded a scene, a retry, are left out of the allocation counts)\n",
                  c.loadFrames);
    }
  }
}

void Register() {
  for (int level = 1; level <= LevelCount(); ++level) {
    benchmark::RegisterBenchmark("GameFrame", BM_GameFrame)->Arg(level)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RawFrame", BM_RawFrame)->Arg(level)->Unit(benchmark::kMicrosecond);
  }
  for (int p : kExtraPlatforms) {
    benchmark::RegisterBenchmark("GameFrameExtra", BM_GameFrameExtra)->Args({p, 0})->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RawFrameExtra", BM_RawFrameExtra)->Args({p, 0})->Unit(benchmark::kMicrosecond);
  }
  for (int m : kExtraMovers) {
    if (m == 0) continue;
    benchmark::RegisterBenchmark("GameFrameExtra", BM_GameFrameExtra)->Args({0, m})->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RawFrameExtra", BM_RawFrameExtra)->Args({0, m})->Unit(benchmark::kMicrosecond);
  }
  // The table's frame figures: the game and the raw world timed in turns.
  for (int level = 1; level <= LevelCount(); ++level) {
    benchmark::RegisterBenchmark("FrameAgainstRaw", BM_FrameAgainstRaw)->Arg(level)->Iterations(201)->Repetitions(1)->Unit(benchmark::kMicrosecond);
  }
  for (int p : kExtraPlatforms) {
    benchmark::RegisterBenchmark("ExtraAgainstRaw", BM_ExtraAgainstRaw)->Args({p, 0})->Iterations(201)->Repetitions(1)->Unit(benchmark::kMicrosecond);
  }
  for (int m : kExtraMovers) {
    if (m == 0) continue;
    benchmark::RegisterBenchmark("ExtraAgainstRaw", BM_ExtraAgainstRaw)->Args({0, m})->Iterations(201)->Repetitions(1)->Unit(benchmark::kMicrosecond);
  }
  for (int level = 1; level <= LevelCount(); ++level) {
    benchmark::RegisterBenchmark("SceneLoad", BM_SceneLoad)->Arg(level)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RawParse", BM_RawParse)->Arg(level)->Unit(benchmark::kMicrosecond);
  }
  for (int level = 1; level <= LevelCount(); ++level) {
    benchmark::RegisterBenchmark("LoadAgainstParse", BM_LoadAgainstParse)->Arg(level)->Iterations(400)->Repetitions(1)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("ShippedReplays", BM_ShippedReplays)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReplaysInProcess", BM_ReplaysInProcess)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FrameAllocations", BM_FrameAllocations)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
