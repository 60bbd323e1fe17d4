#include "base/json/serialize.h"

#include <string>
#include <vector>

#include "base/json/document.h"
#include "base/json/read_context.h"
#include "base/json/reader.h"

namespace vuldo::json::detail {
namespace {

// Keeps the pieces of a document as the writer hands them over and joins them once, at the document's size: a
// text grown to a few megabytes a doubling at a time asks the allocator for a new block, and copies itself,
// at each doubling. A document of one piece is that piece.
class PiecesSink final : public Sink {
 public:
  void Write(std::string_view bytes) override { pieces_.emplace_back(bytes); }

  std::string Join() {
    if (pieces_.size() == 1) return std::move(pieces_.front());
    std::size_t size = 0;
    for (const std::string& piece : pieces_) size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string& piece : pieces_) text += piece;
    return text;
  }

 private:
  std::vector<std::string> pieces_;
};

}  // namespace

std::string WriteText(const void* value, const Codec& codec, const WriteOptions& options) {
  PiecesSink sink;
  WriteDocument(sink, value, codec, options);
  return sink.Join();
}

void WriteDocument(Sink& sink, const void* value, const Codec& codec, const WriteOptions& options) {
  Writer writer(sink, options);
  codec.Write(writer, value, codec);
  writer.Finish();
}

void ReadText(std::string_view text, void* value, const Codec& codec, const ReadOptions& options) {
  ReadDocument(Document(text, options), value, codec);
}

void ReadTree(const Value& tree, void* value, const Codec& codec, const ReadOptions& options) {
  ReadContext context(options);
  codec.Read(tree, value, codec, context);
}

void ReadMember(const Value& tree, std::string_view key, void* value, const Codec& codec,
                const ReadOptions& options) {
  const Value& member = RequireMember(tree, key);
  ReadContext context(options);
  ReadEntry(codec, member, value, context, key);
}

}  // namespace vuldo::json::detail
