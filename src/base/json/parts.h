// A record's document with the values of its members written on the workers at once.
//
//   json::Sha256Sink sink;
//   json::WriteRecordInParts(sink, package, json::Canonical);
//   std::string digest = sink.FinishHexLower();  // the digest of WriteTo(sink, package, json::Canonical)
//
// The bytes are those of `WriteTo(sink, record, options)`, handed to the sink in the record's order, for a
// record with long members whose writing would keep one thread busy: each member's value is written apart as
// a document of its own and nested one level as it is joined (in an indented form every line feed is a line
// break, texts escape theirs). An error is the one that writing in one go raises first. A record with a key
// that needs escaping is written in one go.
#pragma once

#include "base/json/codec.h"
#include "base/json/options.h"
#include "base/json/writer.h"

namespace vuldo::json {

namespace detail {
void WriteRecordInParts(Sink& sink, const void* record, const Codec& codec, const WriteOptions& options);
}  // namespace detail

template <class T>
requires detail::Described<T>
void WriteRecordInParts(Sink& sink, const T& record, const WriteOptions& options) {
  detail::WriteRecordInParts(sink, &record, detail::CodecOf<T>(), options);
}

}  // namespace vuldo::json
