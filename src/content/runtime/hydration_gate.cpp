/*
 * Checks the pointer and state documents of a hydrated store and runs the verification tool. The
 * two document readers, `RequiredString` and `RequiredInt32`, throw instead of returning defaults,
 * so the checks built on them stop at the first bad field. `ValidateActivationDocuments` takes the
 * pointer's values as the expectation for the state, then the profile's digests for both, and
 * resolves the store folder last. Both tool runs go through `RunTool`, which reports by throwing;
 * a normal return is the pass verdict.
 */
#include "content/runtime/hydration_gate.h"

#include <filesystem>
#include <limits>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/process/process.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "content/ondemand/map_package_lookup.h"
#include "content/runtime/content_roots.h"

namespace vuldo::VuldoPublicHydrationGateV01 {
namespace {

// Compares a field with a digest from the release profile. An absent digest is refused with the
// same code as a differing one, before the optional is dereferenced, so a profile without the
// digest can never let a document pass.
void RequirePinned(const json::Value& element, std::string_view name,
                   const std::optional<std::string>& digest) {
  RequireData(digest.has_value(), "HYDRATION_DOCUMENT_FIELD_MISMATCH:{}", name);
  RequireExact(element, name, *digest);
}

// Runs the tool once and turns each way of failing into the caller's own code. `rejected` is a
// prefix that ends in a colon, because the bounded error output is appended to it.
void RunTool(const std::string& tool, std::vector<std::string> arguments, const std::string& fallback_folder,
             int time_limit_milliseconds, std::string_view not_started, std::string_view timed_out,
             std::string_view rejected) {
  ProcessRequest request;
  request.Program = tool;
  request.Arguments = std::move(arguments);
  // A tool given as a bare file name has an empty parent path, and the fallback folder is used
  // then; "InstallerRuntime/Quorvane.Tool.exe" would run in "InstallerRuntime".
  const auto folder = std::filesystem::path(tool).parent_path();
  request.WorkingDirectory = folder.empty() ? std::filesystem::path(fallback_folder) : folder;
  request.TimeLimit = std::chrono::milliseconds(time_limit_milliseconds);
  ProcessResult result;
  try {
    result = RunProcess(request);
  } catch (const Error& error) {
    // Only an input-output error is reported as a tool that did not start. Other kinds are
    // rethrown unchanged, so they are not mistaken for a missing or unusable program.
    if (!error.IsInputOutput()) throw;
    Throw(ErrorKind::InvalidOperation, std::string(not_started));
  }
  // The time limit is checked before the exit code, so a run that was cut off is reported as a
  // timeout and not as a rejection. The texts go in as arguments of "{}", which keeps braces in
  // the tool's error output from being read as format fields.
  Require(!result.TimedOut, ErrorKind::Timeout, "{}", timed_out);
  RequireData(result.ExitCode == 0, "{}{}", rejected, Bound(result.StandardError));
  // Exit code 0 alone is not enough: the standard output must also parse as a JSON object whose
  // "result" is "PASS".
  RequireExact(json::Parse(result.StandardOutput), "result", "PASS");
}

}  // namespace

void VerifyAndActivate(std::string_view) {
  Throw(ErrorKind::InvalidOperation, "PUBLIC_LEGACY_HYDRATED_STORE_GATE_FORBIDDEN");
}

void RequireDocumentIdentity(const json::Value& element, std::string_view schema) {
  RequireData(element.IsObject(), "HYDRATION_DOCUMENT_NOT_OBJECT");
  RequireExact(element, "schema_id", schema);
  RequireExact(element, "version", Version);
}

// A non-object element, an absent member, a member of another type and a blank string all give the
// same error. The value is returned untrimmed, so an exact comparison still sees leading or
// trailing blanks.
std::string RequiredString(const json::Value& element, std::string_view name) {
  const json::Value* member = element.IsObject() ? element.Find(name) : nullptr;
  RequireData(member != nullptr && member->IsString() && !IsBlank(member->AsString()),
              "HYDRATION_DOCUMENT_STRING_MISSING:{}", name);
  return member->AsString();
}

// Two codes are possible: a missing or blank field fails in `RequiredString` with
// HYDRATION_DOCUMENT_STRING_MISSING, and only a present but different value gives the mismatch
// code. The comparison is case-sensitive.
void RequireExact(const json::Value& element, std::string_view name, std::string_view expected) {
  RequireData(RequiredString(element, name) == expected, "HYDRATION_DOCUMENT_FIELD_MISMATCH:{}", name);
}

// Reads the number as 64 bits and checks the range before narrowing, so 2147483648 is refused
// instead of wrapping to a negative count. Fractions fail earlier, at `IsInteger`.
std::int32_t RequiredInt32(const json::Value& element, std::string_view name) {
  const json::Value* member = element.IsObject() ? element.Find(name) : nullptr;
  bool fits = member != nullptr && member->IsNumber() && member->IsInteger();
  if (fits) {
    const std::int64_t value = member->AsInt64();
    fits = value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
  }
  RequireData(fits, "HYDRATION_DOCUMENT_INTEGER_MISSING:{}", name);
  // `member` cannot be null here, since `fits` starts out false for an absent member and the check
  // above has then thrown.
  return static_cast<std::int32_t>(member->AsInt64());
}

// Checks only the pointer's schema and version before resolving the path. The digests, the
// "store-" prefix and the agreement with the state are checked in `ValidateActivationDocuments`.
std::string StorePathFromPointer(std::string_view content_root, const json::Value& pointer) {
  RequireDocumentIdentity(pointer, PointerSchema);
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(content_root,
                                                      RequiredString(pointer, "store_relative_path"));
}

std::string SourceDirectoryFromState(const ReleaseProfile& profile, const json::Value& state) {
  RequireDocumentIdentity(state, StateSchema);
  RequireExact(state, "result", "PASS");
  RequirePinned(state, "source_manifest_sha256", profile.Content.SourceValidationManifestSha256);
  const std::string folder = RequiredString(state, "source_directory");
  // `front()` needs a non-empty string, which `RequiredString` has ensured. Only a path that
  // starts with "/" is accepted, so a relative folder is never resolved against the current
  // directory.
  RequireData(folder.front() == '/', "ORIGINAL_VULDO_SOURCE_PATH_INVALID");
  return FullPath(folder).string();
}

std::string ValidateActivationDocuments(const ReleaseProfile& profile, std::string_view content_root,
                                        const json::Value& pointer, const json::Value& state) {
  RequireDocumentIdentity(pointer, PointerSchema);
  RequireDocumentIdentity(state, StateSchema);
  // The transaction and store names come from the pointer and become the expected values for the
  // state below. A pointer and a state from different runs therefore fail, even if each is well
  // formed.
  const std::string transaction = RequiredString(pointer, "transaction_id");
  const std::string store = RequiredString(pointer, "store_relative_path");
  RequireData(store.starts_with("store-"), "HYDRATION_STORE_IDENTITY_INVALID");
  RequirePinned(pointer, "runtime_registry_sha256", profile.Content.HydratedRuntimeRegistrySha256);
  RequirePinned(pointer, "target_manifest_sha256", profile.Content.HydratedTargetManifestSha256);
  RequireExact(state, "result", "PASS");
  RequireExact(state, "transaction_id", transaction);
  RequireExact(state, "store_relative_path", store);
  RequirePinned(state, "source_manifest_sha256", profile.Content.SourceValidationManifestSha256);
  RequirePinned(state, "runtime_registry_sha256", profile.Content.HydratedRuntimeRegistrySha256);
  RequirePinned(state, "target_manifest_sha256", profile.Content.HydratedTargetManifestSha256);
  // All three counts must hold together: 78560 required, 78560 verified and 0 mismatches. A state
  // with 78559 verified fails even if it reports no mismatch.
  RequireData(RequiredInt32(state, "required_hydrated_content_ids") == RequiredHydratedContentIds &&
                  RequiredInt32(state, "verified_hydrated_content_ids") == RequiredHydratedContentIds &&
                  RequiredInt32(state, "normalized_hash_mismatches") == 0,
              "HYDRATION_STATE_ZERO_GATE_FAILED");
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(content_root, store);
}

void VerifyCurrentStoreWithShippedTool(const std::string& tool, const std::string& install_root,
                                       const std::string& runtime_registry,
                                       const std::string& target_manifest, int time_limit_milliseconds) {
  // The arguments are handed over as a list, not as one joined line, so paths with blanks need no
  // quoting here. The install root doubles as the fallback working folder.
  RunTool(tool,
          {"verify-store", "--install-root", install_root, "--runtime-registry", runtime_registry,
           "--target-manifest", target_manifest},
          install_root, time_limit_milliseconds, "HYDRATION_VERIFIER_DID_NOT_START",
          "HYDRATION_VERIFIER_TIMEOUT", "HYDRATION_VERIFIER_REJECTED_STORE:");
}

void VerifyOriginalSourceWithShippedTool(const std::string& tool, const std::string& source_manifest,
                                         const std::string& source_directory, int time_limit_milliseconds) {
  RunTool(tool, {"validate", "--manifest", source_manifest, "--source", source_directory, "--required-only"},
          source_directory, time_limit_milliseconds, "ORIGINAL_VULDO_VALIDATOR_DID_NOT_START",
          "ORIGINAL_VULDO_VALIDATOR_TIMEOUT", "ORIGINAL_VULDO_SOURCE_REJECTED:");
}

std::string QuoteArgument(std::string_view value) {
  // The explicit length 3 is needed because the literal begins with a NUL: without it the view
  // would end at once and the search would find nothing.
  RequireArgument(value.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos, "value",
                  "Verifier argument contains a control character.");
  return VuldoDirectContentRequestV01::QuoteArgumentAlways(value);
}

// A single value with a forbidden character makes the whole call throw, so no partial line is
// returned.
std::string JoinArguments(const std::vector<std::string>& values) {
  std::vector<std::string> quoted;
  for (const auto& value : values) quoted.push_back(QuoteArgument(value));
  return Join(quoted, " ");
}

// Trims before cutting, so that leading blanks do not use up the 1024 characters. A tool that
// fails silently still yields a readable detail.
std::string Bound(std::string_view value) {
  if (IsBlank(value)) return "NO_ERROR_DETAIL";
  return std::string(Utf16Prefix(Trim(value), 1024));
}

std::string RequireFile(std::string_view root, std::string_view relative_path) {
  std::string path = VuldoRuntimeContentRootV01::ResolveOwnedPath(root, relative_path);
  // The error names only the relative path, which keeps the code the same for every install
  // folder.
  if (!IsFile(path))
    Throw(ErrorKind::FileNotFound, "PUBLIC_RUNTIME_FILE_MISSING:" + std::string(relative_path));
  return path;
}

// The file is hashed in full before the comparison, even when no digest is expected, so an
// unreadable file shows up as the hashing error and not as `error`.
void RequireSha256(const std::string& path, const std::optional<std::string>& expected,
                   std::string_view error) {
  RequireData(MatchesDigest(expected, Sha256FileHexLower(path)), "{}", error);
}

}  // namespace vuldo::VuldoPublicHydrationGateV01
