// The gate of the older content architecture, in which a shipped tool filled a whole content store ahead of
// time. Its activation always refuses: the game runs only on the direct source runtime and the on-demand
// cache. The checks of the store's pointer and state documents remain, and the two runs of the verification
// tool as a child process, with an argument list and a time limit.
//
// The release pack ships neither the tool nor its registry and target manifest, so those two digests of the
// release profile stay absent and every check against them fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "source/release_profile.h"

namespace vuldo::VuldoPublicHydrationGateV01 {

inline constexpr std::string_view Version = "0.9.0";
inline constexpr std::int32_t RequiredHydratedContentIds = 78560;
inline constexpr std::string_view PointerSchema = "QUORVANE_0_9_0_HYDRATION_CURRENT_POINTER_V01";
inline constexpr std::string_view StateSchema = "QUORVANE_0_9_0_HYDRATION_STATE_V01";
inline constexpr std::string_view ToolRelativePath = "InstallerRuntime/Quorvane.Tool.exe";
inline constexpr std::string_view RuntimeRegistryRelativePath =
    "InstallerRuntime/manifests/PUBLIC_RUNTIME_CONTENT_ID_REGISTRY.json";
inline constexpr std::string_view TargetManifestRelativePath =
    "InstallerRuntime/manifests/PUBLIC_HYDRATOR_CONTENT_MANIFEST.json";
inline constexpr std::string_view SourceManifestRelativePath =
    "InstallerRuntime/manifests/PUBLIC_SOURCE_VALIDATION_MANIFEST.json";
inline constexpr int VerificationTimeoutMilliseconds = 180000;

// Always invalid operation "PUBLIC_LEGACY_HYDRATED_STORE_GATE_FORBIDDEN".
[[noreturn]] void VerifyAndActivate(std::string_view install_root);
// Checks both documents against each other and the profile's digests; returns the store folder.
std::string ValidateActivationDocuments(const ReleaseProfile& profile, std::string_view content_root,
                                        const json::Value& pointer, const json::Value& state);
void RequireDocumentIdentity(const json::Value& element, std::string_view schema);
std::string RequiredString(const json::Value& element, std::string_view name);
void RequireExact(const json::Value& element, std::string_view name, std::string_view expected);
std::int32_t RequiredInt32(const json::Value& element, std::string_view name);
std::string SourceDirectoryFromState(const ReleaseProfile& profile, const json::Value& state);
std::string StorePathFromPointer(std::string_view content_root, const json::Value& pointer);

// The two runs of the tool; `time_limit_milliseconds` is the gate's own limit unless a test shortens it.
void VerifyCurrentStoreWithShippedTool(const std::string& tool, const std::string& install_root,
                                       const std::string& runtime_registry,
                                       const std::string& target_manifest,
                                       int time_limit_milliseconds = VerificationTimeoutMilliseconds);
void VerifyOriginalSourceWithShippedTool(const std::string& tool, const std::string& source_manifest,
                                         const std::string& source_directory,
                                         int time_limit_milliseconds = VerificationTimeoutMilliseconds);

// Each value quoted, joined by single blanks: the text of the command line, for messages.
std::string JoinArguments(const std::vector<std::string>& values);
// Always quoted; argument "Verifier argument contains a control character." for a NUL, CR or LF.
std::string QuoteArgument(std::string_view value);
// "NO_ERROR_DETAIL" for a blank text, else trimmed and cut to 1024 characters.
std::string Bound(std::string_view value);
// File-not-found "PUBLIC_RUNTIME_FILE_MISSING:<relative>".
std::string RequireFile(std::string_view root, std::string_view relative_path);
void RequireSha256(const std::string& path, const std::optional<std::string>& expected,
                   std::string_view error);

}  // namespace vuldo::VuldoPublicHydrationGateV01
