#include "base/json/serialize.h"

#include "base/json/read_context.h"
#include "base/json/reader.h"

namespace vuldo::json::detail {

std::string WriteText(const void* value, const Codec& codec, const WriteOptions& options) {
  std::string text;
  StringSink sink(text);
  WriteDocument(sink, value, codec, options);
  return text;
}

void WriteDocument(Sink& sink, const void* value, const Codec& codec, const WriteOptions& options) {
  Writer writer(sink, options);
  codec.Write(writer, value, codec);
  writer.Finish();
}

void ReadText(std::string_view text, void* value, const Codec& codec, const ReadOptions& options) {
  ReadTree(Parse(text, options), value, codec, options);
}

void ReadTree(const Value& tree, void* value, const Codec& codec, const ReadOptions& options) {
  ReadContext context(options);
  codec.Read(tree, value, codec, context);
}

}  // namespace vuldo::json::detail
