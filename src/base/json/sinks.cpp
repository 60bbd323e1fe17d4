/*
 * Passes written JSON on to a SHA-256 digest or a file. The digest sink alternates two buffers,
 * one filling while a worker hashes the other, and waits for the worker before each swap so that
 * blocks are hashed in order.
 */
#include "base/json/sinks.h"

#include <cerrno>
#include <utility>

#include "base/files/file_error.h"
#include "base/workers/worker_pool.h"

namespace vuldo::json {

Sha256Sink::~Sha256Sink() {
  if (in_flight_.IsValid()) in_flight_.Wait();
}

// Bytes are hashed as written: our writer never writes CR, and a finished sink starts a new digest.
void Sha256Sink::Write(std::string_view bytes) {
  filling_.append(bytes);
  if (filling_.size() < BlockBytes) return;
  // The worker uses `hashing_` and `hasher_`, so it must be done before either is touched.
  WaitForBlock();
  filling_.swap(hashing_);
  filling_.clear();
  in_flight_ = Workers().Run([this] { hasher_.Update(hashing_); });
}

void Sha256Sink::WaitForBlock() {
  if (!in_flight_.IsValid()) return;
  const Task<void> block = std::exchange(in_flight_, {});
  block.Get();
}

std::string Sha256Sink::FinishHexLower() {
  WaitForBlock();
  hasher_.Update(filling_);
  filling_.clear();
  return hasher_.FinishHexLower();
}

FileSink::FileSink(const std::filesystem::path& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
  if (file_ == nullptr) ThrowFileError(errno, "JSON_FILE_OPEN_FAILED", path_);
}

FileSink::~FileSink() {
  if (file_ != nullptr) std::fclose(file_);
}

void FileSink::Write(std::string_view bytes) {
  RequireOperation(file_ != nullptr, "JSON_FILE_CLOSED");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    ThrowFileError(errno, "JSON_FILE_WRITE_FAILED", path_);
  }
}

void FileSink::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  // Cleared first because the stream is gone even when fclose fails; the destructor must not close
  // it again.
  file_ = nullptr;
  if (std::fclose(file) != 0) ThrowFileError(errno, "JSON_FILE_CLOSE_FAILED", path_);
}

}  // namespace vuldo::json
