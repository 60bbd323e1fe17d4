// A source session that only has an identity, for tests of code that never reads the classic files.
#pragma once

#include <string>

#include "source/archive/source_session.h"

namespace vuldo::testing {

// The root path, identity, validation result and validity check answer normally. Accessors that
// would need the files behind the session throw instead, so code under test that strays into
// reading them stops with a named error and never works on invented content.
class IdentityOnlySession final : public IVuldoSourceSession {
 public:
  explicit IdentityOnlySession(std::string identity) : identity_(std::move(identity)) {}

  const std::string& RootPath() const override { return root_; }
  const std::string& Identity() const override { return identity_; }
  const std::string& GlobalQdaSha256() const override { Unreadable(); }
  const VuldoSourceIndex& Index() const override { Unreadable(); }
  const VuldoSourceValidationResult& Validation() const override { return validation_; }
  VuldoSourceSlice Open(std::string_view) const override { Unreadable(); }
  std::optional<VuldoSourceSlice> TryOpen(std::string_view) const override { Unreadable(); }
  void VerifyStillValid() const override {}
  const VuldoFileProvider& Provider() const override { Unreadable(); }

 private:
  // Being [[noreturn]] lets the overrides that owe a reference or a slice consist of this call
  // alone, with no dummy object to return.
  [[noreturn]] static void Unreadable() { Throw(ErrorKind::InvalidOperation, "TEST_SESSION_HAS_NO_FILES"); }

  std::string identity_;
  std::string root_ = "/nowhere";
  VuldoSourceValidationResult validation_;
};

}  // namespace vuldo::testing
