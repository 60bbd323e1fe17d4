// The preference store: a few floats by key that belong to this device rather than to a save, such as the
// volumes.
//
// It lives in one small file whose path is handed in. Reading takes a default for a key that is not there;
// writing changes memory only, until `Save` writes the file in one step, so a reader never sees it half
// written. A missing or damaged file reads as empty.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace vuldo::engine {

class Preferences {
 public:
  // Reads the file.
  explicit Preferences(std::filesystem::path file);

  float GetFloat(std::string_view key, float default_value) const;
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;

  // Writes every value; a failure is a file error naming the path.
  void Save() const;

 private:
  std::filesystem::path file_;
  std::map<std::string, float, std::less<>> values_;
};

}  // namespace vuldo::engine
