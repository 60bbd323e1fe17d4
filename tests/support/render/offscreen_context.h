// An offscreen window with a GL ES 3.0 context, for the tests that draw pictures.
#pragma once

#include <string>

namespace vuldo::engine::testing {

// Current while it lives.
class OffscreenContext {
 public:
  OffscreenContext(int width, int height);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool Ready() const { return context_ != nullptr; }
  std::string Failure() const { return failure_; }

 private:
  void* window_ = nullptr;
  void* context_ = nullptr;
  std::string failure_;
};

}  // namespace vuldo::engine::testing
