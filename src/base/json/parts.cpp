/*
 * Writes a record's document by giving each member's value to the worker pool as a text of its
 * own, then joining the texts in member order on the calling thread, which alone touches the sink.
 * The tasks refer to the record and its description, so on the error path they are waited for
 * before the call ends.
 */
#include "base/json/parts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/workers/worker_pool.h"

namespace vuldo::json::detail {
namespace {

// A line break of an indented form at `depth`.
std::string LineBreak(const WriteOptions& options, int depth) {
  std::string text = options.CrLfInside ? "\r\n" : "\n";
  text.append(static_cast<std::size_t>(depth) * 2, ' ');
  return text;
}

// A value written at the top level, moved in by one level: two more spaces after each line feed.
std::string Nested(std::string text) {
  // Counting the line feeds first gives the exact size. Under CR LF the feed is still the last
  // byte of a break, so the spaces land right: `[\n  1\n]` becomes `[\n    1\n  ]`.
  const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (breaks == 0) return text;
  std::string nested;
  nested.reserve(text.size() + 2 * breaks);
  for (const char c : text) {
    nested += c;
    if (c == '\n') nested += "  ";
  }
  return nested;
}

}  // namespace

void WriteRecordInParts(Sink& sink, const void* record, const Codec& codec, const WriteOptions& options) {
  // `Detail` may be read as a `RecordInfo` only for this writer's codec, so the check comes before
  // the cast.
  RequireOperation(codec.Write == &WriteRecord, "JSON_PARTS_RECORD_REQUIRED");
  const auto& info = *static_cast<const RecordInfo*>(codec.Detail);
  // The members written, as the record's own writing picks them.
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < info.Count(); ++i) {
    const FieldInfo& field = info.Field(i);
    // A computed member is never left out; an empty one is, if it has the rule and its type can
    // tell emptiness.
    if (field.Computed == nullptr && field.Has(Rule::OmitEmpty) && field.Type->IsEmpty != nullptr &&
        field.Type->IsEmpty(field.Member(const_cast<void*>(record))))
      continue;
    if (info.QuotedKeyOf(i, options.Names).empty()) return WriteDocument(sink, record, codec, options);
    written.push_back(i);
  }

  // The mark and the last line feed belong to the whole document once, not to each value.
  WriteOptions apart = options;
  apart.LineFeedAtEnd = false;
  apart.ByteOrderMark = false;
  std::vector<Task<std::string>> values;
  values.reserve(written.size());
  for (const std::size_t i : written) {
    values.push_back(Workers().Run([&info, i, record, apart] {
      const FieldInfo& field = info.Field(i);
      std::string text;
      StringSink out(text);
      Writer writer(out, apart);
      if (field.Computed != nullptr)
        field.Computed(writer, record);
      else
        field.Type->Write(writer, field.Member(const_cast<void*>(record)), *field.Type);
      writer.Finish();
      return apart.Indented ? Nested(std::move(text)) : text;
    }));
  }
  try {
    const std::string inside = apart.Indented ? LineBreak(options, 1) : std::string();
    std::string frame = options.ByteOrderMark ? "\xEF\xBB\xBF{" : "{";
    for (std::size_t k = 0; k < written.size(); ++k) {
      if (k > 0) frame += ',';
      frame += inside;
      frame += info.QuotedKeyOf(written[k], options.Names);
      frame += options.Indented ? ": " : ":";
      sink.Write(frame);
      frame.clear();
      sink.Write(values[k].Get());
      values[k] = {};
    }
    // With no member written the braces stay together as `{}`.
    if (!written.empty() && options.Indented) frame += LineBreak(options, 0);
    frame += '}';
    if (options.LineFeedAtEnd) frame += '\n';
    sink.Write(frame);
  } catch (...) {
    // The values still being written read the record: they end before the error leaves.
    for (const Task<std::string>& value : values)
      if (value.IsValid()) value.Wait();
    throw;
  }
}

}  // namespace vuldo::json::detail
