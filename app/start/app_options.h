// The command line of tapjump, shared by the window and the headless runner.
#pragma once

#include <filesystem>
#include <string>

namespace tj::app {

struct AppOptions {
  bool headless = false;
  bool boot = false;
  std::string scene;
  int level = 0;  // the level number the player sees; 0 = none asked
  std::filesystem::path saveDir;
  // Window: where the shader programs' binaries are kept between starts; empty: none kept.
  std::filesystem::path cacheDir;
  std::filesystem::path assetsDir;
  std::string script;  // a file, or "-" for standard input
  bool adsAutomatic = false;
  // The extras (best times and stars, the map, the daily reward, the next-skin goal): always
  // on in the window, on in the headless runner only when asked.
  bool extras = false;
  // The local day the daily reward sees, as YYYY-MM-DD; empty: the machine's calendar.
  std::string today;
  bool fullscreen = false;
  int width = 540, height = 960;
  bool resetProgress = false;
  bool showFps = false;
  bool timings = false;  // print the start-up stages to stderr
  std::string screenshot;
  int frames = 0;
  // --language: a code or locale tag; empty: the window's saved or system language, the
  // headless runner's English.
  std::string language;
};

}  // namespace tj::app
