#include "base/json/sinks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files/files.h"
#include "base/hash/sha256.h"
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

  Sha256Hasher hasher;
  Sha256Sink hash_sink(hasher);
  WriteInto(hash_sink, tree);
  EXPECT_EQ(hasher.FinishHexLower(), Sha256HexLower(text));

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

TEST(JsonSinks, NameTheFileThatCannotBeWritten) {
  const testing::TempDirectory folder;
  EXPECT_VULDO_ERROR(FileSink(folder / "missing" / "tree.json"), ErrorKind::DirectoryNotFound,
                     ::testing::HasSubstr("JSON_FILE_OPEN_FAILED:"));
}

}  // namespace
}  // namespace vuldo::json
