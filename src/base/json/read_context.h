// The state of reading one document into typed values: the options, and the path to the value being read, so
// that an error names where it lies ("JSON_WRONG_TYPE:cells[3].floor: expected a number, found a string").
// Internal to base/json, and to the codecs of members' own forms (`json::Form`).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/options.h"
#include "base/json/value.h"

namespace vuldo::json {

class ReadContext {
 public:
  explicit ReadContext(const ReadOptions& options) : options_(options) {}

  const ReadOptions& Options() const { return options_; }

  void EnterMember(std::string_view name) { path_.push_back({name, 0, false}); }
  void EnterIndex(std::size_t index) { path_.push_back({{}, index, true}); }
  void Leave() { path_.pop_back(); }

  // Raises an invalid-data error "CODE:path: detail".
  [[noreturn]] void Fail(std::string_view code, std::string_view detail) const;
  // Fails unless `json` is of `kind`; `null` gets its own code, JSON_NULL.
  void Expect(const Value& json, Value::Kind kind) const;

 private:
  struct Step {
    std::string_view Name;
    std::size_t Index;
    bool IsIndex;
  };
  const ReadOptions& options_;
  std::vector<Step> path_;
};

// "a string", "an object"...
std::string_view KindName(Value::Kind kind);

}  // namespace vuldo::json
