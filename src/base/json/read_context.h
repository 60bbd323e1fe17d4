// The state of reading one document into typed values: the options, and the path to the value being read, so
// that an error names where it lies ("JSON_WRONG_TYPE:cells[3].floor: expected a number, found a string").
// Internal to base/json, and to the codecs of members' own forms (`json::Form`).
//
// A context reads either a tree or a checked text (`json::Document`). Reading a text, no tree is built: the
// codecs are handed the same values as from a tree, but each array or object is a stand-in of its kind,
// empty, until a codec asks for its elements (`Items`, `Members`, through `ArrayOf` and `ObjectOf` of
// codec.h). Then its elements are read from its text, one level: numbers, strings, booleans and nulls as
// values, arrays and objects as stand-ins again. Codecs read depth first, in order, so a level is let go once
// the codec has moved on to a later element of the level below it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/options.h"
#include "base/json/value.h"

namespace vuldo::json {

class Document;

class ReadContext {
 public:
  explicit ReadContext(const ReadOptions& options) : options_(options) {}
  // Reads the document's text; `Root` is its value.
  explicit ReadContext(const Document& document);

  const ReadOptions& Options() const { return options_; }

  void EnterMember(std::string_view name) { path_.push_back({name, 0, false}); }
  void EnterIndex(std::size_t index) { path_.push_back({{}, index, true}); }
  void Leave() { path_.pop_back(); }

  // Raises an invalid-data error "CODE:path: detail".
  [[noreturn]] void Fail(std::string_view code, std::string_view detail) const;
  // Fails unless `json` is of `kind`; `null` gets its own code, JSON_NULL.
  void Expect(const Value& json, Value::Kind kind) const;

  // The document's value, reading a text.
  const Value& Root() const { return levels_.front().Items.front(); }
  // The text of an array or object that stands in for its elements; nothing for a value of a tree.
  std::optional<std::string_view> TextOf(const Value& json) const;
  // The elements of an array, or the members of an object, of a tree or of a stand-in.
  const std::vector<Value>& Items(const Value& json);
  const std::vector<Member>& Members(const Value& json);
  // The whole value as a tree.
  Value Whole(const Value& json) const;

 private:
  struct Step {
    std::string_view Name;
    std::size_t Index;
    bool IsIndex;
  };
  // One array or object read from its text: its elements, and the text of each that is an array or object.
  struct Level {
    const Value* From = nullptr;
    std::vector<Value> Items;
    std::vector<Member> Members;
    std::vector<std::string_view> Texts;
  };
  struct Place {
    std::size_t Level;
    std::size_t Index;
  };

  // The level and element of a stand-in, searched from the innermost level.
  std::optional<Place> Find(const Value& json) const;
  // The level read from the stand-in, made when it is not the innermost but one.
  Level& Open(const Value& json, Place place);

  const ReadOptions& options_;
  std::vector<Step> path_;
  const Document* document_ = nullptr;
  // Innermost last; a deque, so that a level's lists stay where they are while deeper levels come and go.
  std::deque<Level> levels_;
};

}  // namespace vuldo::json
