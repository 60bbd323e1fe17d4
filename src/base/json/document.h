// A JSON text checked once and read into typed values without its tree.
//
//   const json::Document document(text, options);        // the same checks and errors as json::Parse
//   const auto identity = document.Read<SaveIdentity>();  // as json::Read<SaveIdentity>(text, options)
//   const auto payload = document.Read<Payload>();
//   if (auto quests = document.Find({"universal", "engines", "questRuntime"})) ...
//
// The text is checked as `Parse` checks it, and where each array and object ends is noted; reading then takes
// the values straight from the text, one level at a time (read_context.h), so a large document is never held
// twice. The document refers to the text, which must outlive it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json/codec.h"
#include "base/json/options.h"
#include "base/json/value.h"

namespace vuldo::json {

class Document;

namespace detail {
void ReadDocument(const Document& document, void* value, const Codec& codec);
}  // namespace detail

class Document {
 public:
  explicit Document(std::string_view text, const ReadOptions& options = {});

  const ReadOptions& Options() const { return options_; }
  // The text without its byte-order mark.
  std::string_view Text() const { return text_; }
  bool IsNull() const { return text_.substr(root_).starts_with("null"); }

  // The root as `T`, as `json::Read<T>` reads it.
  template <class T>
  T Read() const {
    T value{};
    detail::ReadDocument(*this, &value, detail::CodecOf<T>());
    return value;
  }

  // The text of the value at `path`, one member name a step from the root, the last member of a repeated
  // name. Nothing when a step is missing, or a step's value that the path goes into is no object.
  std::optional<std::string_view> Find(std::initializer_list<std::string_view> path) const;

  // For the reading context: the root value's text; the elements of an array's text and the members of an
  // object's, numbers, strings, booleans and nulls as values, arrays and objects as empty stand-ins with
  // their own texts in `texts`.
  std::string_view RootText() const;
  void ReadItems(std::string_view array, std::vector<Value>& items,
                 std::vector<std::string_view>& texts) const;
  void ReadMembers(std::string_view object, std::vector<Member>& members,
                   std::vector<std::string_view>& texts) const;

 private:
  ReadOptions options_;
  std::string_view text_;
  std::size_t root_ = 0;
  // Where each array and object begins, in order, and where it ends.
  std::vector<std::uint32_t> opens_;
  std::vector<std::uint32_t> closes_;
};

}  // namespace vuldo::json
