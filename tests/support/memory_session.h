// A source session over a few members held in memory, for tests of code that opens classic files by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/case.h"
#include "source/archive/source_session.h"

namespace vuldo::testing {

class MemorySession final : public IVuldoSourceSession {
 public:
  explicit MemorySession(std::string identity = std::string(64, 'a')) : identity_(std::move(identity)) {}

  void Add(const std::string& member, std::vector<std::uint8_t> bytes) {
    members_[member] = std::make_shared<const VuldoBytes>(std::move(bytes));
  }

  // The folder that loose files nested below it are read from.
  void SetRoot(std::string root) { root_ = std::move(root); }

  // Every check fails once `member` has been opened, as when the copy changes while it is read.
  void ChangeAfterOpening(std::string member) { changing_member_ = std::move(member); }

  const std::string& RootPath() const override { return root_; }
  const std::string& Identity() const override { return identity_; }
  const std::string& GlobalQdaSha256() const override { return qda_; }
  const VuldoSourceIndex& Index() const override { Unreadable(); }
  const VuldoSourceValidationResult& Validation() const override { return validation_; }
  VuldoSourceSlice Open(std::string_view member) const override {
    auto slice = TryOpen(member);
    if (!slice) Throw(ErrorKind::FileNotFound, "TEST_MEMBER_MISSING:" + std::string(member));
    return *slice;
  }
  std::optional<VuldoSourceSlice> TryOpen(std::string_view member) const override {
    const auto found = members_.find(std::string(member));
    if (found == members_.end()) return std::nullopt;
    if (!changing_member_.empty() && EqualsIgnoreCase(member, changing_member_)) changed_ = true;
    VuldoSourceSlice slice;
    slice.RelativePath = found->first;
    slice.Source = "loose";
    slice.Memory = *found->second;
    slice.Owner = found->second;
    return slice;
  }
  void VerifyStillValid() const override {
    if (changed_) Throw(ErrorKind::InvalidData, "TEST_SESSION_CHANGED");
  }
  const VuldoFileProvider& Provider() const override { Unreadable(); }

 private:
  [[noreturn]] static void Unreadable() { Throw(ErrorKind::InvalidOperation, "TEST_SESSION_HAS_NO_INDEX"); }
  std::string identity_;
  std::string qda_ = std::string(64, 'b');
  std::string root_ = "/nowhere";
  VuldoSourceValidationResult validation_;
  std::map<std::string, VuldoSharedBytes, IgnoreCaseLess> members_;
  std::string changing_member_;
  mutable bool changed_ = false;
};

}  // namespace vuldo::testing
