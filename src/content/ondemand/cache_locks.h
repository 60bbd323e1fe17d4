// The on-demand cache's in-process locks: one per request identity and one per folder being made or claimed.
//
// Entries are made on first use and never removed; names compare ignoring case. The order in which locks may
// nest: a request lock, then the request's lock file, then folder locks.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "base/text/case.h"

namespace vuldo {

class VuldoNamedLocks {
 public:
  std::unique_lock<std::mutex> Lock(std::string_view name) {
    std::shared_ptr<std::mutex> entry;
    {
      const std::lock_guard lock(sync_);
      auto& slot = locks_[std::string(name)];
      if (!slot) slot = std::make_shared<std::mutex>();
      entry = slot;
    }
    // The map keeps every entry, so the mutex outlives the lock handed out.
    return std::unique_lock<std::mutex>(*entry);
  }

 private:
  std::mutex sync_;
  IgnoreCaseMap<std::shared_ptr<std::mutex>> locks_;
};

class VuldoCacheLocks {
 public:
  VuldoNamedLocks KeyLocks;
  VuldoNamedLocks DirectoryLocks;
};

}  // namespace vuldo
