// Sinks that take a JSON document as it is written: a file, a gzip stream, a SHA-256 digest.
//
//   json::Sha256Sink sink;
//   json::WriteTo(sink, package, json::Canonical);
//   std::string digest = sink.FinishHexLower();  // the digest of the bytes, never held whole
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/hash/sha256.h"
#include "base/json/writer.h"
#include "base/pack/gzip.h"
#include "base/workers/task.h"

namespace vuldo::json {

// The digest of the bytes in the order written. They are hashed a block at a time on a worker while the
// writer makes the next block, so a long document costs its writer about the writing alone; at most two
// blocks are held.
class Sha256Sink final : public Sink {
 public:
  static constexpr std::size_t BlockBytes = std::size_t{1} << 20;

  Sha256Sink() = default;
  // Waits for a block still being hashed.
  ~Sha256Sink();
  Sha256Sink(const Sha256Sink&) = delete;
  Sha256Sink& operator=(const Sha256Sink&) = delete;

  void Write(std::string_view bytes) override;
  // The digest of everything written; the sink then starts afresh.
  std::string FinishHexLower();

 private:
  void WaitForBlock();

  Sha256Hasher hasher_;
  std::string filling_;
  std::string hashing_;
  Task<void> in_flight_;
};

class GzipSink final : public Sink {
 public:
  explicit GzipSink(GzipWriter& gzip) : gzip_(gzip) {}
  void Write(std::string_view bytes) override { gzip_.Write(bytes); }

 private:
  GzipWriter& gzip_;
};

// Creates the file or empties an existing one. Failures are the file errors of base/files/file_error.h:
// "JSON_FILE_OPEN_FAILED", "JSON_FILE_WRITE_FAILED" and, from `Close`, "JSON_FILE_CLOSE_FAILED". Call `Close`
// after the writer's `Finish`; a sink destroyed unclosed closes the file and drops any error.
class FileSink final : public Sink {
 public:
  explicit FileSink(const std::filesystem::path& path);
  ~FileSink();
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Write(std::string_view bytes) override;
  void Close();

 private:
  std::filesystem::path path_;
  std::FILE* file_;
};

}  // namespace vuldo::json
