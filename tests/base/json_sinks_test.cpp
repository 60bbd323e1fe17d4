#include "base/json/sinks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "base/pack/gzip.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo::json {
namespace {

// Long enough to pass through the writer's buffer several times.
Value LargeTree() {
  Value tree = Value::EmptyArray();
  for (int i = 0; i < 20000; ++i) tree.Append(Value("item " + std::to_string(i)));
  return tree;
}

void WriteInto(Sink& sink, const Value& tree) {
  Writer writer(sink, Canonical);
  writer.Tree(tree);
  writer.Finish();
}

TEST(JsonSinks, StreamTheSameBytesIntoAHashAGzipStreamAndAFile) {
  const Value tree = LargeTree();
  std::string text;
  StringSink string_sink(text);
  WriteInto(string_sink, tree);
  ASSERT_GT(text.size(), 200000u);
  // A document written whole is the writer's pieces joined.
  EXPECT_EQ(Write(tree, Canonical), text);

  Sha256Sink hash_sink;
  WriteInto(hash_sink, tree);
  EXPECT_EQ(hash_sink.FinishHexLower(), Sha256HexLower(text));

  GzipWriter gzip;
  GzipSink gzip_sink(gzip);
  WriteInto(gzip_sink, tree);
  const std::vector<std::uint8_t> unpacked = GzipDecompress(gzip.Finish(), text.size());
  EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), text);

  const testing::TempDirectory folder;
  FileSink file_sink(folder / "tree.json");
  WriteInto(file_sink, tree);
  file_sink.Close();
  EXPECT_EQ(ReadFileText(folder / "tree.json", text.size()), text);
}

// The hash sink hands whole blocks to a worker and hashes the rest itself: the digest must be that of the
// bytes in order however the writes fall about the block edges, and a finished sink starts afresh.
TEST(JsonSinks, HashTheBytesInOrderAcrossBlocks) {
  constexpr std::size_t block = Sha256Sink::BlockBytes;
  const struct {
    std::size_t Length;
    std::size_t Piece;
  } cases[] = {{0, 1},         {1000, 7},          {block - 1, 4096},          {block, 4096},
               {block, block}, {block + 1, 65536}, {3 * block + 12345, 16384}, {4 * block, 3 * block + 5}};
  Sha256Sink sink;
  for (const auto& c : cases) {
    std::string text(c.Length, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
    for (std::size_t at = 0; at < text.size(); at += c.Piece)
      sink.Write(std::string_view(text).substr(at, c.Piece));
    EXPECT_EQ(sink.FinishHexLower(), Sha256HexLower(text)) << c.Length << " bytes in pieces of " << c.Piece;
  }
}

TEST(JsonSinks, NameTheFileThatCannotBeWritten) {
  const testing::TempDirectory folder;
  EXPECT_VULDO_ERROR(FileSink(folder / "missing" / "tree.json"), ErrorKind::DirectoryNotFound,
                     ::testing::HasSubstr("JSON_FILE_OPEN_FAILED:"));
}

}  // namespace
}  // namespace vuldo::json
