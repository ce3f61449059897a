// The advertising SDK as the game sees it: initialise, listen, ask for readiness, show.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tj::ads {

// How a show ended.
enum class ShowResult { Failed, Skipped, Finished };

// Lower-case names as scripts and logs write them: "failed", "skipped", "finished".
inline const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "failed";
}

// False, leaving `out` alone, for anything but the three names above.
inline bool ParseShowResult(std::string_view text, ShowResult& out) {
  for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
    if (text == ShowResultName(r)) {
      out = r;
      return true;
    }
  }
  return false;
}

// What the SDK reports. Every call arrives on the main thread, between frames' updates.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdReady(const std::string& placementId) = 0;
  virtual void OnAdError(const std::string& message) = 0;
  virtual void OnAdStarted(const std::string& placementId) = 0;
  virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  // A game id that is not a decimal string is reported through OnAdError and leaves the
  // SDK uninitialised.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // The SDK keeps its listeners for the whole process, which is why it shares ownership:
  // a listener must outlive the scene that registered it.
  virtual void AddListener(std::shared_ptr<AdListener> listener) = 0;
  virtual bool IsReady(const std::string& placement) = 0;
  // The outcome comes back later through the listeners, never from inside this call.
  virtual void Show(const std::string& placement) = 0;
};

}  // namespace tj::ads
