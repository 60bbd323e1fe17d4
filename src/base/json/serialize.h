// Writing and reading values through their field lists, in any form of options.h.
//
//   std::string text = json::Write(lamp, json::Canonical);
//   auto lamp = json::Read<VuldoLampStateV01>(text);
//   auto maybe = json::Read<std::optional<VuldoLampStateV01>>(text);  // nullopt when the document is `null`
//
// Reading parses the text (reader.h) and fills a default value: unknown keys are ignored, a missing key keeps
// the member's default. A wrong type, `null` for a member that is not optional, an integer with a fraction or
// an exponent or out of its type's range (`0.0`, `1e2` and `300` for a byte all fail), or an enumeration
// name or number that is not one of its values is an invalid-data error whose message names the path
// ("JSON_WRONG_TYPE:cells[3].floor: expected a number, found a string").
#pragma once

#include <string>
#include <string_view>

#include "base/json/codec.h"
#include "base/json/options.h"
#include "base/json/value.h"
#include "base/json/writer.h"

namespace vuldo::json {

namespace detail {
std::string WriteText(const void* value, const Codec& codec, const WriteOptions& options);
void WriteDocument(Sink& sink, const void* value, const Codec& codec, const WriteOptions& options);
void ReadText(std::string_view text, void* value, const Codec& codec, const ReadOptions& options);
void ReadTree(const Value& tree, void* value, const Codec& codec, const ReadOptions& options);
void ReadMember(const Value& tree, std::string_view key, void* value, const Codec& codec,
                const ReadOptions& options);
}  // namespace detail

template <class T>
std::string Write(const T& value, const WriteOptions& options) {
  return detail::WriteText(&value, detail::CodecOf<T>(), options);
}

// Streams the document into `sink`: a file, a compressor or a hash sees the bytes as they are made.
template <class T>
void WriteTo(Sink& sink, const T& value, const WriteOptions& options) {
  detail::WriteDocument(sink, &value, detail::CodecOf<T>(), options);
}

// Writes one value at the writer's current place, as part of a larger document.
template <class T>
void WriteValue(Writer& writer, const T& value) {
  const Codec& codec = detail::CodecOf<T>();
  codec.Write(writer, &value, codec);
}

template <class T>
T Read(std::string_view text, const ReadOptions& options = {}) {
  T value{};
  detail::ReadText(text, &value, detail::CodecOf<T>(), options);
  return value;
}

template <class T>
T FromTree(const Value& tree, const ReadOptions& options = {}) {
  T value{};
  detail::ReadTree(tree, &value, detail::CodecOf<T>(), options);
  return value;
}

// The member `key` of the object `tree`, read as a T. Its errors name their path from `key`
// ("JSON_WRONG_TYPE:stages[2].x: ..."); a missing member is "JSON_MEMBER_MISSING:key" (value.h).
template <class T>
T ReadMember(const Value& tree, std::string_view key, const ReadOptions& options = {}) {
  T value{};
  detail::ReadMember(tree, key, &value, detail::CodecOf<T>(), options);
  return value;
}

}  // namespace vuldo::json
