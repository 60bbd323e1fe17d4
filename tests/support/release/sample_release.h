// The sample's release pack, built once per test program, and activations of it on fresh caches.
//
// The pack is built into a user folder of its own the first time it is asked for. An activated sample copies
// that pack into a new user folder, so that each test starts with an empty cache and a pack that it may
// break, and activates it; destroying it waits for the media work still running, then puts back an empty
// content context.
#pragma once

#include <filesystem>
#include <memory>

#include "release/activation.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

// The built pack's folder, and the user folder that holds it. Tests must not change either.
const std::filesystem::path& SamplePackFolder();
const std::filesystem::path& SamplePackUserFolder();

class ActivatedSample {
 public:
  ActivatedSample();
  ~ActivatedSample();

  VuldoReleaseActivation& Activation() const { return *activation_; }
  VuldoContentContext& Context() const { return activation_->Context(); }
  const std::filesystem::path& UserFolder() const { return user_.Path(); }

 private:
  TempDirectory user_;
  std::unique_ptr<VuldoReleaseActivation> activation_;
};

// A request for the shared sample folder over `user_folder`.
VuldoReleaseActivationRequest SampleRequest(const std::filesystem::path& user_folder);

}  // namespace vuldo::testing
