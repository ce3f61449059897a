// Shared test fixtures: a runtime with a captured log and an in-memory or on-disk store, and
// temporary folders that clean up after themselves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/runtime.h"
#include "platform/time/frame_length.h"
#include "platform/scene/class_state.h"

namespace tj::test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("tapjump-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& relative, const std::string& text) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

constexpr double kFrame = kFrameSeconds;

// A runtime on an in-memory store by default; the log is captured, not printed.
struct RuntimeFixture : ::testing::Test {
  SaveStore store;
  DebugLog log;
  std::unique_ptr<Runtime> rt;

  void SetUp() override {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    rt = std::make_unique<Runtime>(RuntimeOptions{}, store, log);
  }
  void TearDown() override {
    rt.reset();
    ResetClassState();
  }
  void Load(const std::string& json, int buildIndex = 0) {
    ASSERT_EQ(rt->LoadSceneFromText("Test", buildIndex, json), "");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(kFrame);
  }
  SceneObject* Find(const std::string& path) { return rt->ActiveScene()->Find(path); }
};

}  // namespace tj::test
