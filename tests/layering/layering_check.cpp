// Reads every include under src/ and tests/<module>/ and reports, as "file:line: reason", each one that
//   - names a module that does not stand above the includer in src/modules.txt,
//   - names a module that the includer's CMakeLists.txt does not depend on, directly or through another,
//   - brings `engine` into a module that the table keeps free of it, or
//   - lets an outside library's header (SDL, GL, EGL, OpenSSL, the JSON parser, zlib, libzip, libspng, the
//     synth) into a header, where it would reach every includer.
// Arguments: the source folder and the build's module_dependencies.txt.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Module {
  int Index = 0;
  bool MayUseEngine = false;
  std::set<std::string> Reaches;
  std::set<std::string> TestsReach;
};

std::map<std::string, Module> ReadTable(const fs::path& table_path, const fs::path& dependencies_path) {
  std::map<std::string, Module> modules;
  std::ifstream table(table_path);
  std::string line;
  int index = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, flag;
    words >> name >> flag;
    modules[name] = Module{index++, flag == "engine", {}};
  }
  std::ifstream dependencies(dependencies_path);
  while (std::getline(dependencies, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(colon + 1));
    std::string dependency;
    std::string name = line.substr(0, colon);
    const bool tests = name.starts_with("tests/");
    if (tests) name = name.substr(6);
    auto& reaches = tests ? modules[name].TestsReach : modules[name].Reaches;
    while (words >> dependency) reaches.insert(dependency);
  }
  return modules;
}

bool IsCode(const fs::path& path) {
  const auto extension = path.extension();
  return extension == ".h" || extension == ".cpp";
}

// `reaches` is what the folder may include: its module's dependencies, or for its tests those with the tests'
// own.
int CheckFolder(const fs::path& root, const fs::path& folder, const std::string& owner,
                const std::set<std::string>& reaches, const std::map<std::string, Module>& modules) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
  static const std::regex outside(
      R"(^\s*#\s*include\s*<(SDL|GLES|GL/|EGL|openssl/|boost/json|zlib\.h|zip\.h|spng\.h|fluidsynth))");
  const Module& self = modules.at(owner);
  int faults = 0;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsCode(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch match;
      const auto where = fs::relative(file, root).string() + ":" + std::to_string(number) + ": ";
      if (file.extension() == ".h" && std::regex_search(line, match, outside)) {
        std::cout << where << "a header includes the outside header " << match[1] << "; keep it in a .cpp\n";
        ++faults;
      }
      if (!std::regex_search(line, match, quoted)) continue;
      const std::string target = match[1];
      const auto found = modules.find(target);
      if (found == modules.end() || target == owner) continue;
      if (found->second.Index > self.Index) {
        std::cout << where << owner << " includes " << target
                  << ", which stands below it in src/modules.txt\n";
        ++faults;
      } else if (target == "engine" && !self.MayUseEngine) {
        std::cout << where << owner << " must stay free of engine\n";
        ++faults;
      } else if (!reaches.contains(target)) {
        std::cout << where << owner << " includes " << target
                  << " but does not depend on it in its CMakeLists.txt\n";
        ++faults;
      }
    }
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layering_check SOURCE_DIR MODULE_DEPENDENCIES\n";
    return 2;
  }
  const fs::path root = argv[1];
  const auto modules = ReadTable(root / "src" / "modules.txt", argv[2]);
  if (modules.empty()) {
    std::cerr << "layering_check: no modules in src/modules.txt\n";
    return 2;
  }
  int faults = 0;
  int checked = 0;
  for (const auto& [name, module] : modules) {
    const fs::path source = root / "src" / name;
    const fs::path tests = root / "tests" / name;
    if (fs::is_directory(source)) {
      faults += CheckFolder(root, source, name, module.Reaches, modules);
      ++checked;
    }
    if (fs::is_directory(tests)) {
      faults += CheckFolder(root, tests, name, module.TestsReach, modules);
      ++checked;
    }
  }
  std::cout << checked << " folders checked, " << faults << " faults\n";
  return faults == 0 ? 0 : 1;
}
