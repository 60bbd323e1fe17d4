#include "base/json/sinks.h"

#include <cerrno>

#include "base/files/file_error.h"

namespace vuldo::json {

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
  file_ = nullptr;
  if (std::fclose(file) != 0) ThrowFileError(errno, "JSON_FILE_CLOSE_FAILED", path_);
}

}  // namespace vuldo::json
