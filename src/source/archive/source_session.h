// The validated, read-only view of one install of the classic game, through which the rest of the game reads.
//
// `OpenValidated` opens the file provider on the folder, checks it against a policy (by default: GLOBAL.QDA
// present and sound, START.MIF and KVD.EXE present and not empty), records the SHA-256 of each required file
// and derives the session's identity. `VerifyStillValid` then tells whether the files on disk still match:
// GLOBAL.QDA by length and write time, each required file by its content. It is called often, so a loose file
// is hashed again only when its size, inode or times changed.
//
// `Identity` is upper case and depends on file times; nothing stored may use it. The INF key and the unpacked
// executable come from the provider, which works each out once. A session is immutable and may be shared by
// any number of threads.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_file.h"
#include "source/archive/source_index.h"

namespace vuldo {

class VuldoSourceValidationPolicy {
 public:
  // Normalizes the names and keeps the first of names equal ignoring case. Argument error "At least one
  // required Vuldo source file must be configured." ("requiredFiles") when none is given.
  VuldoSourceValidationPolicy(bool require_global_qda, const std::vector<std::string>& required_files);

  // GLOBAL.QDA, then START.MIF and KVD.EXE.
  static const VuldoSourceValidationPolicy& Default();

  bool RequireGlobalQda() const { return require_global_qda_; }
  const std::vector<std::string>& RequiredFiles() const { return required_files_; }

 private:
  bool require_global_qda_;
  std::vector<std::string> required_files_;
};

struct VuldoSourceValidationResult {
  // In the order found.
  std::vector<std::string> Errors;

  bool IsValid() const { return Errors.empty(); }
};

// An input/output error: "Vuldo source validation failed: " and every error joined with "; ".
class VuldoSourceValidationException : public Error {
 public:
  explicit VuldoSourceValidationException(VuldoSourceValidationResult result);

  const VuldoSourceValidationResult& Result() const { return result_; }

 private:
  VuldoSourceValidationResult result_;
};

// What readers see of a session. The direct source runtime presents the same session under another identity.
class IVuldoSourceSession {
 public:
  virtual ~IVuldoSourceSession() = default;

  virtual const std::string& RootPath() const = 0;
  virtual const std::string& Identity() const = 0;
  // Invalid operation "Validated Vuldo source has no GLOBAL.QDA." when there is no archive.
  virtual const std::string& GlobalQdaSha256() const = 0;
  virtual const VuldoSourceIndex& Index() const = 0;
  virtual const VuldoSourceValidationResult& Validation() const = 0;
  virtual VuldoSourceSlice Open(std::string_view relative_path) const = 0;
  virtual std::optional<VuldoSourceSlice> TryOpen(std::string_view relative_path) const = 0;
  // Invalid data when the files on disk no longer match what was validated.
  virtual void VerifyStillValid() const = 0;
  // The provider that the session reads through: loose paths as spelled on disk, the archive.
  virtual const VuldoFileProvider& Provider() const = 0;

  // See `VuldoFileProvider::InfKey` and `UnpackedExecutable`.
  const VuldoInfKey& InfKey() const { return Provider().InfKey(); }
  VuldoSharedBytes UnpackedExecutable() const { return Provider().UnpackedExecutable(); }
};

class VuldoSourceSession final : public IVuldoSourceSession {
 public:
  static constexpr std::string_view IdentityScheme = "vuldo-source-session-v1";

  // Opens and validates the folder; `Default` when no policy is given, and the INF key recovered on first use
  // when none is given. Fails with the provider's errors or a `VuldoSourceValidationException`.
  static std::shared_ptr<const VuldoSourceSession> OpenValidated(
      const std::filesystem::path& vuldo_directory, const VuldoSourceValidationPolicy* policy = nullptr,
      std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder = nullptr,
      std::optional<VuldoInfKey> inf_key = std::nullopt);

  // Every fault of the provider against the policy, never stopping at the first.
  static VuldoSourceValidationResult Validate(const VuldoFileProvider& provider,
                                              const VuldoSourceValidationPolicy& policy);
  // Path and upper-case SHA-256 of each required file, in the policy's order.
  static std::vector<std::pair<std::string, std::string>> BuildRequiredHashes(
      const VuldoFileProvider& provider, const VuldoSourceValidationPolicy& policy);
  // The text whose SHA-256 is the identity (see `BuildIdentity`).
  static std::string BuildIdentityText(
      const VuldoFileProvider& provider,
      const std::vector<std::pair<std::string, std::string>>& required_hashes);
  static std::string BuildIdentity(const VuldoFileProvider& provider,
                                   const std::vector<std::pair<std::string, std::string>>& required_hashes);

  const std::string& RootPath() const override { return provider_->VuldoDirectory(); }
  const std::string& Identity() const override { return identity_; }
  const std::string& GlobalQdaSha256() const override;
  const VuldoSourceIndex& Index() const override { return provider_->Index(); }
  const VuldoSourceValidationResult& Validation() const override { return validation_; }
  VuldoSourceSlice Open(std::string_view relative_path) const override;
  std::optional<VuldoSourceSlice> TryOpen(std::string_view relative_path) const override;
  void VerifyStillValid() const override;
  const VuldoFileProvider& Provider() const override { return *provider_; }

  const VuldoSourceValidationPolicy& Policy() const { return policy_; }
  const std::vector<std::pair<std::string, std::string>>& RequiredHashes() const { return required_hashes_; }

  VuldoSourceSession(std::shared_ptr<const VuldoFileProvider> provider, VuldoSourceValidationPolicy policy,
                     std::vector<std::pair<std::string, std::string>> required_hashes,
                     VuldoSourceValidationResult validation);
  ~VuldoSourceSession() override;

 private:
  std::shared_ptr<const VuldoFileProvider> provider_;
  VuldoSourceValidationPolicy policy_;
  std::vector<std::pair<std::string, std::string>> required_hashes_;
  std::string identity_;
  VuldoSourceValidationResult validation_;
};

namespace VuldoSourceSessionMapReadV01 {

// A copy of one file read through the session; a missing file is the file-not-found error of the provider.
VuldoFileBlob OpenBlob(const IVuldoSourceSession& source_session, std::string_view relative_path);

}  // namespace VuldoSourceSessionMapReadV01
}  // namespace vuldo
