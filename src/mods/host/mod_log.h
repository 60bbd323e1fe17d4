// The host's mod log: lines about mods for the launcher and for diagnostics.
//
// Safe from any thread, since registry loaders that patch on worker threads report their fallbacks here.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace vuldo {

class VuldoModLogV01 {
 public:
  void Append(std::string line) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace vuldo
