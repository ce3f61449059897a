// Child processes that play the checker's trials: class-wide game state is per process, so
// trials run side by side in processes of their own, never in threads of one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/check/trial.h"

namespace tj::check {

class WorkerPool {
 public:
  // Starts `jobs` child processes (at least 1) that play trials on the assets in `assetsDir`.
  WorkerPool(int jobs, std::filesystem::path assetsDir);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Plays a batch across the children; one result per request, in order. A child that dies
  // answers its trial with an error and is replaced.
  std::vector<TrialResult> Run(const std::vector<TrialRequest>& batch);
  int Jobs() const { return static_cast<int>(workers_.size()); }
  // How many children a signal has stopped so far, the last such signal and its description
  // ("a checker process was stopped by signal 9 (Killed) during a trial").
  int SignalStops() const { return signalStops_; }
  int LastStopSignal() const { return lastSignal_; }
  const std::string& LastStop() const { return lastStop_; }

  // Encoding of requests and results on the pipes, one line each (public for the tests).
  static std::string EncodeRequest(const TrialRequest& r);
  static bool DecodeRequest(const std::string& line, TrialRequest& r);
  static std::string EncodeResult(const TrialResult& r);
  static bool DecodeResult(const std::string& line, TrialResult& r);

 private:
  struct Worker {
    int pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string pending;  // bytes read and not yet a whole line
    long busyWith = -1;   // index in the batch, or -1
  };
  void Spawn(Worker& w);
  // Closes the child's pipes and waits for it; its wait status, or -1 when there was none.
  int Stop(Worker& w);

  std::filesystem::path assetsDir_;
  std::vector<Worker> workers_;
  int signalStops_ = 0;
  int lastSignal_ = 0;
  std::string lastStop_;
};

}  // namespace tj::check
