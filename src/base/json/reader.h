// Parsing JSON text into a tree.
//
// A leading byte-order mark is skipped, the text must be valid UTF-8, nesting stops at
// `ReadOptions::MaxDepth`, and everything after the value but white space is refused. Numbers keep their
// text. Failures are format errors that say where: "JSON_SYNTAX:line 3, column 14: unexpected '}'",
// "JSON_TOO_DEEP:line 1, column 65", "JSON_TRAILING_DATA:line 1, column 4"; text over `MaxBytes` is refused
// before it is read, with the invalid-data error "JSON_TOO_LARGE:<size> bytes, over <limit>"; and a repeated
// name, when the options refuse it, is an invalid-data error "JSON_DUPLICATE_NAME:line 2, column 9: id",
// which points at the end of its object.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/options.h"
#include "base/json/value.h"

namespace vuldo::json {

Value Parse(std::string_view text, const ReadOptions& options = {});

struct WrittenMember {
  std::string Name;
  // The value's own text in the document, exactly as written: `1.50`, or an object with its spacing and
  // comments.
  std::string_view Text;
  json::Value Value;
};

// The members of the root object in document order, each with its parsed value and its text as written. The
// text is parsed as by `Parse`; a root that is no object is an invalid-data error "JSON_WRONG_TYPE:...".
std::vector<WrittenMember> ParseRootMembers(std::string_view text, const ReadOptions& options = {});

// Reading a large document in pieces: the whole text is checked as `Parse` checks it, without a tree, and
// then each member of the root object is handed over in order as its own text, which the caller reads alone.
// A root that is no object is an invalid-data error "JSON_WRONG_TYPE:...".
void ForEachRootMember(std::string_view text, const ReadOptions& options,
                       const std::function<void(std::string_view name, std::string_view value)>& member);

// The elements, in order, of an array text that `ForEachRootMember` handed over.
void ForEachElement(std::string_view array,
                    const std::function<void(std::size_t index, std::string_view element)>& element);

}  // namespace vuldo::json
