// The check behind the layer test: every quoted include of the sources under a tree against
// the arrows of a list (arrows.txt at the top of the source tree says how it reads).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tj::test {

// The faults found, one line each, empty when every include is allowed. `roots` are the top
// folders whose sources are checked; every folder under them that holds a source needs a line.
inline std::vector<std::string> ArrowFaults(const std::filesystem::path& tree,
                                            const std::string& list,
                                            const std::vector<std::string>& roots) {
  namespace fs = std::filesystem;
  std::vector<std::string> faults;
  // folder -> what it may include from; a target ending in "/..." is a whole subtree.
  std::map<std::string, std::set<std::string>> arrows;
  std::istringstream lines(list);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const auto colon = line.find(':');
    std::istringstream head(line.substr(0, colon));
    std::string folder, extra;
    if (colon == std::string::npos || !(head >> folder) || (head >> extra)) {
      faults.push_back("arrows list line " + std::to_string(number) +
                       ": expected FOLDER: FOLDERS, got \"" + line + "\"");
      continue;
    }
    std::set<std::string>& allowed = arrows[folder];
    std::istringstream targets(line.substr(colon + 1));
    for (std::string target; targets >> target;) allowed.insert(target);
  }
  auto allows = [&arrows](const std::string& from, const std::string& to) {
    if (from == to) return true;
    for (const std::string& target : arrows.at(from)) {
      if (target == to) return true;
      if (target.size() > 4 && target.ends_with("/...")) {
        const std::string base = target.substr(0, target.size() - 4);
        if (to == base || to.starts_with(base + "/")) return true;
      }
    }
    return false;
  };

  std::set<std::string> unlisted;
  for (const std::string& root : roots) {
    if (!fs::is_directory(tree / root)) {
      faults.push_back(root + "/: no such folder");
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(tree / root)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string where = fs::relative(file, tree).generic_string();
      const std::string folder = fs::relative(file.parent_path(), tree).generic_string();
      if (!arrows.count(folder)) {
        if (unlisted.insert(folder).second) {
          faults.push_back(folder + "/: no line in the arrows list");
        }
        continue;
      }
      std::ifstream in(file);
      int number = 0;
      for (std::string text; std::getline(in, text);) {
        ++number;
        const auto start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] != '#') continue;
        const auto word = text.find_first_not_of(" \t", start + 1);
        if (word == std::string::npos || text.compare(word, 7, "include") != 0) continue;
        const auto open = text.find('"', word);
        const auto close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos) continue;  // <...>: a library's header
        const std::string target = text.substr(open + 1, close - open - 1);
        const auto slash = target.rfind('/');
        const std::string to = slash == std::string::npos ? folder : target.substr(0, slash);
        if (!allows(folder, to)) {
          faults.push_back(where + ":" + std::to_string(number) + " includes \"" + target +
                           "\": no arrow " + folder + " -> " + to);
        }
      }
    }
  }

  // The arrows themselves run one way: no folder reaches itself again through them.
  std::map<std::string, int> state;  // 1: on the path being walked, 2: done
  std::vector<std::string> path;
  std::function<void(const std::string&)> walk = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const auto& [other, unused] : arrows) {
      if (other == folder || !allows(folder, other)) continue;
      if (state[other] == 1) {
        std::string circle;
        for (auto it = std::find(path.begin(), path.end(), other); it != path.end(); ++it) {
          circle += *it + " -> ";
        }
        faults.push_back("the arrows run round: " + circle + other);
      } else if (state[other] == 0) {
        walk(other);
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, unused] : arrows) {
    if (state[folder] == 0) walk(folder);
  }
  return faults;
}

}  // namespace tj::test
