// The checker's child processes: each reads trial requests on a pipe and answers on another.
#include "app/check/worker_pool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

namespace tj::check {

namespace {

// A pipe may take only part of the bytes, so each pass continues from `done`, and a write
// interrupted by a signal is tried again. On false, part of the line may already have gone out, so
// callers give up on that pipe: the child exits and the pool replaces the worker.
bool WriteAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child's loop: a request a line in, a result a line out, until the pipe closes.
[[noreturn]] void ServeTrials(int in, int out, const std::filesystem::path& assets) {
  std::string buffer;
  char chunk[4096];
  for (;;) {
    std::size_t eol;
    // One read may bring half a line or several lines. Whatever follows the newline stays in
    // `buffer` for the next request.
    while ((eol = buffer.find('\n')) == std::string::npos) {
      ssize_t n = ::read(in, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 means the checker closed its end, which is how Stop ends an idle child. _exit
      // skips the exit handlers and stream flushes that the child copied from its parent at fork.
      if (n <= 0) _exit(0);
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    std::string line = buffer.substr(0, eol);
    buffer.erase(0, eol + 1);
    TrialRequest request;
    TrialResult result;
    if (WorkerPool::DecodeRequest(line, request)) {
      result = RunTrial(assets, request);
    } else {
      // A bad request still gets an answer line, because Run waits for one line for each request
      // it sends.
      result.outcome = Outcome::Error;
      result.error = "malformed trial request";
    }
    if (!WriteAll(out, WorkerPool::EncodeResult(result))) _exit(1);
  }
}

}  // namespace

// The tap count goes before the taps so that the decoder knows how many to expect: level 3,
// lastFrame 600 and taps 10 and 42 give "3 600 2 10 42".
std::string WorkerPool::EncodeRequest(const TrialRequest& r) {
  std::ostringstream s;
  s << r.level << ' ' << r.lastFrame << ' ' << r.taps.size();
  for (int t : r.taps) s << ' ' << t;
  s << '\n';
  return s.str();
}

bool WorkerPool::DecodeRequest(const std::string& line, TrialRequest& r) {
  std::istringstream s(line);
  std::size_t n = 0;
  // The count is checked before the resize, so a garbled number cannot ask for a huge vector.
  if (!(s >> r.level >> r.lastFrame >> n) || n > 100000) return false;
  r.taps.resize(n);
  for (int& t : r.taps) {
    if (!(s >> t)) return false;
  }
  return true;
}

std::string WorkerPool::EncodeResult(const TrialResult& r) {
  char head[128];
  // Nine significant digits are enough for a float to come back from text with the same value.
  std::snprintf(head, sizeof head, "%d %d %.9g %.9g %d", static_cast<int>(r.outcome), r.frame,
                r.x, r.y, r.grounded ? 1 : 0);
  std::string error = r.error;
  // A newline inside the message would end the line early, and its tail would be read as the
  // answer to the next request.
  for (char& c : error) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return std::string(head) + ' ' + error + '\n';
}

bool WorkerPool::DecodeResult(const std::string& line, TrialResult& r) {
  std::istringstream s(line);
  int outcome = 0, grounded = 0;
  if (!(s >> outcome >> r.frame >> r.x >> r.y >> grounded)) return false;
  // The range is checked before the cast, so no number outside Won to Error becomes an Outcome.
  if (outcome < static_cast<int>(Outcome::Won) || outcome > static_cast<int>(Outcome::Error)) {
    return false;
  }
  r.outcome = static_cast<Outcome>(outcome);
  r.grounded = grounded != 0;
  // The rest of the line is the message with the separator space in front. Just that one space is
  // dropped, so an empty error comes back empty and a message's own leading spaces survive.
  std::getline(s, r.error);
  if (!r.error.empty() && r.error.front() == ' ') r.error.erase(0, 1);
  return true;
}

WorkerPool::WorkerPool(int jobs, std::filesystem::path assetsDir)
    : assetsDir_(std::move(assetsDir)), workers_(static_cast<std::size_t>(std::max(1, jobs))) {
  // A child that dies must not take the checker with it through a write to its pipe.
  ::signal(SIGPIPE, SIG_IGN);
  // Children forked from here on inherit the ignored SIGPIPE, so a failed write in a child also
  // shows up as false from WriteAll.
  for (Worker& w : workers_) Spawn(w);
}

WorkerPool::~WorkerPool() {
  for (Worker& w : workers_) Stop(w);
}

// When a pipe or the fork fails, `w` stays as it was. Both callers pass an empty worker, so its
// pid remains -1 and Run passes over it.
void WorkerPool::Spawn(Worker& w) {
  int down[2], up[2];
  if (::pipe(down) != 0) return;
  if (::pipe(up) != 0) {
    ::close(down[0]);
    ::close(down[1]);
    return;
  }
  // Text still waiting in these buffers would be copied into the child and could be printed twice.
  std::cout.flush();
  std::cerr.flush();
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child keeps only its own two ends, so each pipe closes when its one owner goes.
    for (Worker& other : workers_) {
      // A child holding a copy of another worker's `toChild` would keep that pipe open after Stop
      // closed it; the other child would then see no end of input, and waitpid would not return.
      if (other.toChild >= 0) ::close(other.toChild);
      if (other.fromChild >= 0) ::close(other.fromChild);
    }
    ::close(down[1]);
    ::close(up[0]);
    ServeTrials(down[0], up[1], assetsDir_);
  }
  ::close(down[0]);
  ::close(up[1]);
  if (pid < 0) {
    ::close(down[1]);
    ::close(up[0]);
    return;
  }
  w.pid = pid;
  w.toChild = down[1];
  w.fromChild = up[0];
  w.pending.clear();
  w.busyWith = -1;
}

// The pipes must be closed before the wait: the end of input is what makes an idle child exit.
int WorkerPool::Stop(Worker& w) {
  if (w.toChild >= 0) ::close(w.toChild);
  if (w.fromChild >= 0) ::close(w.fromChild);
  int status = -1;
  if (w.pid > 0) {
    int got = 0;
    while ((got = ::waitpid(w.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got != w.pid) status = -1;
  }
  // Resetting the worker marks the slot as empty, so its closed descriptors are not closed again
  // and Spawn can fill it.
  w = Worker{};
  return status;
}

std::vector<TrialResult> WorkerPool::Run(const std::vector<TrialRequest>& batch) {
  std::vector<TrialResult> results(batch.size());
  std::size_t next = 0, done = 0;
  auto fail = [&](Worker& w, std::string why) {
    // Stop resets the worker, so the index of its request has to be read first.
    const long busyWith = w.busyWith;
    const int status = Stop(w);
    if (status != -1 && WIFSIGNALED(status)) {
      const int signal = WTERMSIG(status);
      why = "a checker process was stopped by signal " + std::to_string(signal) + " (" +
            ::strsignal(signal) + ") during a trial";
      ++signalStops_;
      lastSignal_ = signal;
      lastStop_ = why;
    } else if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      why += " (it exited with status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    if (busyWith >= 0) {
      results[static_cast<std::size_t>(busyWith)].outcome = Outcome::Error;
      results[static_cast<std::size_t>(busyWith)].error = why;
      ++done;
    }
    Spawn(w);
  };
  while (done < batch.size()) {
    for (Worker& w : workers_) {
      if (w.pid <= 0 || w.busyWith >= 0 || next >= batch.size()) continue;
      w.busyWith = static_cast<long>(next);
      if (!WriteAll(w.toChild, EncodeRequest(batch[next]))) {
        fail(w, "a checker process could not be reached");
      }
      // The index moves on even when sending failed, because `fail` has already stored an error
      // for that request and counted it as done.
      ++next;
    }
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : workers_) {
      if (w.busyWith < 0) continue;
      fds.push_back({w.fromChild, POLLIN, 0});
      owners.push_back(&w);
    }
    if (fds.empty()) {
      if (next >= batch.size()) break;
      // No child could be started: nothing more can run.
      for (std::size_t i = next; i < batch.size(); ++i) {
        results[i].outcome = Outcome::Error;
        results[i].error = "no checker process could be started";
      }
      break;
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t k = 0; k < fds.size(); ++k) {
      // A hangup counts as readable too: when a child dies, the read below returns 0 and its
      // request is failed instead of waiting forever.
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *owners[k];
      char chunk[4096];
      ssize_t n = ::read(w.fromChild, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fail(w, "a checker process ended during a trial");
        continue;
      }
      w.pending.append(chunk, static_cast<std::size_t>(n));
      std::size_t eol = w.pending.find('\n');
      // An incomplete answer stays in `pending` until a later poll brings the rest.
      if (eol == std::string::npos) continue;
      TrialResult& r = results[static_cast<std::size_t>(w.busyWith)];
      if (!DecodeResult(w.pending.substr(0, eol), r)) {
        // A malformed answer costs this one request its result; the child is kept and gets further
        // work.
        r.outcome = Outcome::Error;
        r.error = "a checker process answered in a malformed line";
      }
      w.pending.erase(0, eol + 1);
      w.busyWith = -1;
      ++done;
    }
  }
  return results;
}

}  // namespace tj::check
