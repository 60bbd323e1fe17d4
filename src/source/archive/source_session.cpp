/*
 * Opens an install, checks it against a policy and pins down what was found, so that later changes
 * can be noticed. OpenValidated runs the steps in order: open the provider, collect faults, hash
 * the required files, then build the session, whose constructor derives the identity. Reads are
 * passed on to the provider. VerifyStillValid later compares fresh digests with those recorded at
 * opening.
 */
#include "source/archive/source_session.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/io/byte_text.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/archive/hashing.h"

namespace vuldo {
namespace {

std::string JoinErrors(const std::vector<std::string>& errors) {
  return "Vuldo source validation failed: " + Join(errors, "; ");
}

}  // namespace

VuldoSourceValidationPolicy::VuldoSourceValidationPolicy(bool require_global_qda,
                                                         const std::vector<std::string>& required_files)
    : require_global_qda_(require_global_qda) {
  for (const std::string& file : required_files) {
    std::string normalized = VuldoSourcePath::Normalize(file);
    // Names are compared after normalizing, so different slashes or case do not make a second
    // entry: "START.MIF", "start.mif" and "KVD.EXE" leave two names, in the order first seen.
    const bool seen =
        std::any_of(required_files_.begin(), required_files_.end(),
                    [&](const std::string& kept) { return EqualsIgnoreCase(kept, normalized); });
    if (!seen) required_files_.push_back(std::move(normalized));
  }
  RequireArgument(!required_files_.empty(), "requiredFiles",
                  "At least one required Vuldo source file must be configured.");
}

const VuldoSourceValidationPolicy& VuldoSourceValidationPolicy::Default() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // usable.
  static const VuldoSourceValidationPolicy policy(true, {"START.MIF", "KVD.EXE"});
  return policy;
}

VuldoSourceValidationException::VuldoSourceValidationException(VuldoSourceValidationResult result)
    : Error(ErrorKind::InputOutput, JoinErrors(result.Errors)), result_(std::move(result)) {}

std::shared_ptr<const VuldoSourceSession> VuldoSourceSession::OpenValidated(
    const std::filesystem::path& vuldo_directory, const VuldoSourceValidationPolicy* policy,
    std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder, std::optional<VuldoInfKey> inf_key) {
  const VuldoSourceValidationPolicy& chosen = policy ? *policy : VuldoSourceValidationPolicy::Default();
  std::shared_ptr<const VuldoFileProvider> provider =
      VuldoFileProvider::Open(vuldo_directory, std::move(decoder), inf_key);
  VuldoSourceValidationResult validation = Validate(*provider, chosen);
  // Validation comes before hashing, so a missing required file is reported together with the
  // other faults instead of ending the work at the first failed read.
  if (!validation.IsValid()) throw VuldoSourceValidationException(std::move(validation));
  auto hashes = BuildRequiredHashes(*provider, chosen);
  return std::make_shared<const VuldoSourceSession>(std::move(provider), chosen, std::move(hashes),
                                                    std::move(validation));
}

// Members are initialized in the order the class declares them, and the identity is built from
// provider_ and required_hashes_, not from the parameters, which have been moved from by then.
// Both must stay declared before identity_. The policy is held by value, so the caller's object
// need not outlive the session.
VuldoSourceSession::VuldoSourceSession(std::shared_ptr<const VuldoFileProvider> provider,
                                       VuldoSourceValidationPolicy policy,
                                       std::vector<std::pair<std::string, std::string>> required_hashes,
                                       VuldoSourceValidationResult validation)
    : provider_(std::move(provider)),
      policy_(std::move(policy)),
      required_hashes_(std::move(required_hashes)),
      identity_(BuildIdentity(*provider_, required_hashes_)),
      validation_(std::move(validation)) {}

VuldoSourceSession::~VuldoSourceSession() = default;

VuldoSourceValidationResult VuldoSourceSession::Validate(const VuldoFileProvider& provider,
                                                         const VuldoSourceValidationPolicy& policy) {
  VuldoSourceValidationResult result;
  if (policy.RequireGlobalQda()) {
    const QdaArchive* archive = provider.GlobalQda();
    if (!archive) {
      result.Errors.push_back("GLOBAL.QDA is missing.");
    } else {
      // These checks are independent, so one archive can add several errors. An archive that is
      // absent adds a single one, and the required files are still checked after it.
      if (archive->EntryCount() == 0) result.Errors.push_back("GLOBAL.QDA has no entries.");
      if (archive->FooterStart() != archive->ParsedPayloadEnd()) {
        result.Errors.push_back("GLOBAL.QDA payload/footer alignment failed.");
      }
      if (const std::int32_t unsupported = archive->UnsupportedCompressedEntryCount(); unsupported > 0) {
        result.Errors.push_back(
            fmt::format("GLOBAL.QDA has {} unsupported compressed entries.", unsupported));
      }
    }
  }
  for (const std::string& file : policy.RequiredFiles()) {
    // The lookup goes through the index, so a loose file and an archive member both satisfy the
    // requirement, and the length is the indexed one; no contents are read here.
    const VuldoSourceIndexEntry* entry = provider.Index().TryGet(file);
    if (!entry) {
      result.Errors.push_back("Required Vuldo source file is missing: " + file);
    } else if (entry->Length <= 0) {
      result.Errors.push_back("Required Vuldo source file is empty: " + file);
    }
  }
  return result;
}

std::vector<std::pair<std::string, std::string>> VuldoSourceSession::BuildRequiredHashes(
    const VuldoFileProvider& provider, const VuldoSourceValidationPolicy& policy) {
  std::vector<std::pair<std::string, std::string>> hashes;
  for (const std::string& file : policy.RequiredFiles()) {
    // The name is stored exactly as the policy spells it, which VerifyStillValid relies on when it
    // looks the digest up again.
    hashes.emplace_back(file, provider.Sha256Hex(file));
  }
  return hashes;
}

std::string VuldoSourceSession::BuildIdentityText(
    const VuldoFileProvider& provider,
    const std::vector<std::pair<std::string, std::string>>& required_hashes) {
  std::string text = std::string(IdentityScheme) + "\n";
  // The archive line depends on the archive being there, not on the policy requiring it.
  if (const QdaArchive* archive = provider.GlobalQda()) {
    text += fmt::format("GLOBAL.QDA\t{}\t{}\n", archive->Sha256(), archive->EntryCount());
  }
  // Entries come sorted from the index, so the text does not depend on the order in which files
  // were found. A loose start.mif of 1200 bytes with write time 5000 gives START.MIF, its origin,
  // 1200 and 5000, parted by tabs; an entry without a write time ends in 0. Any change to this
  // format changes every identity.
  for (const VuldoSourceIndexEntry& entry : provider.Index().Entries()) {
    text += fmt::format("{}\t{}\t{}\t{}\n", ToUpper(entry.RelativePath), EnumName(entry.Origin), entry.Length,
                        entry.LastWriteTimeUtcTicks.value_or(0));
  }
  // Sorts a copy, as the caller's list keeps the policy's order. Policies that name the same files
  // in another order or case thus give the same text.
  std::vector<std::pair<std::string, std::string>> sorted = required_hashes;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return CompareIgnoreCase(a.first, b.first) < 0; });
  for (const auto& [path, hash] : sorted) {
    text += fmt::format("REQUIRED\t{}\t{}\n", ToUpper(path), hash);
  }
  return text;
}

std::string VuldoSourceSession::BuildIdentity(
    const VuldoFileProvider& provider,
    const std::vector<std::pair<std::string, std::string>>& required_hashes) {
  const std::string text = BuildIdentityText(provider, required_hashes);
  return Hashing::Sha256Hex(AsBytes(text));
}

const std::string& VuldoSourceSession::GlobalQdaSha256() const {
  const QdaArchive* archive = provider_->GlobalQda();
  // Reachable when the policy does not require the archive, since such a session can open without
  // one.
  RequireOperation(archive != nullptr, "Validated Vuldo source has no GLOBAL.QDA.");
  return archive->Sha256();
}

VuldoSourceSlice VuldoSourceSession::Open(std::string_view relative_path) const {
  return provider_->OpenReadOnly(relative_path);
}

std::optional<VuldoSourceSlice> VuldoSourceSession::TryOpen(std::string_view relative_path) const {
  return provider_->TryOpenReadOnly(relative_path);
}

void VuldoSourceSession::VerifyStillValid() const {
  // Without this requirement the archive itself is not checked, and only the required files are
  // compared.
  if (policy_.RequireGlobalQda()) {
    const QdaArchive* archive = provider_->GlobalQda();
    RequireData(archive != nullptr, "Validated Vuldo source lost GLOBAL.QDA.");
    archive->VerifyBackingFileUnchanged();
  }
  for (const std::string& file : policy_.RequiredFiles()) {
    // A loose file whose length or write time changed fails in the provider first, with the provider's
    // own message; only a file that still matches its index entry reaches the digest comparison.
    // Remembered digests: a file is hashed again once its size, inode or times change, as any write does.
    const std::string actual = provider_->Sha256Hex(file);
    // The names are matched exactly, case included, which works because OpenValidated takes both
    // lists from one policy. A required file with no recorded digest counts as changed.
    const auto recorded = std::find_if(required_hashes_.begin(), required_hashes_.end(),
                                       [&](const auto& pair) { return pair.first == file; });
    RequireData(recorded != required_hashes_.end() && recorded->second == actual,
                "Required Vuldo source file changed after validation: {}", file);
  }
}

namespace VuldoSourceSessionMapReadV01 {

VuldoFileBlob OpenBlob(const IVuldoSourceSession& source_session, std::string_view relative_path) {
  // The temporary slice lives until the copy is complete, so the blob does not depend on the
  // session afterwards.
  return VuldoFileBlob::CopyOf(source_session.Open(relative_path));
}

}  // namespace VuldoSourceSessionMapReadV01
}  // namespace vuldo
