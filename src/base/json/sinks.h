// Sinks that take a JSON document as it is written: a file, a gzip stream, a SHA-256 digest.
//
//   Sha256Hasher hasher;
//   json::Sha256Sink sink(hasher);
//   json::WriteTo(sink, package, json::Canonical);
//   std::string digest = hasher.FinishHexLower();  // the digest of the bytes, never held whole
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "base/hash/sha256.h"
#include "base/json/writer.h"
#include "base/pack/gzip.h"

namespace vuldo::json {

class Sha256Sink final : public Sink {
 public:
  explicit Sha256Sink(Sha256Hasher& hasher) : hasher_(hasher) {}
  void Write(std::string_view bytes) override { hasher_.Update(bytes); }

 private:
  Sha256Hasher& hasher_;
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
