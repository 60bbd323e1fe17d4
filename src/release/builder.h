// The release builder: the ordered list of steps that turns a copy of the classic data into its release pack.
//
// Each step works on one draft and needs only what earlier steps left in it: the session and the measured
// files first, then the INF key and the starting dungeon, the pictures, catalogs and plan, every compiler's
// documents and the validation manifest, and last the two routing indexes and the profile. The builder calls
// only pure functions (decoders, composition and hashing, the importer, each compiler's `Build`); it never
// goes through the request path or the visual provider, which need the indexes that it is making. Same
// inputs, same bytes, whatever the number of workers and wherever the copy lies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "release/copy.h"
#include "release/draft.h"
#include "release/pack.h"

namespace vuldo {

namespace VuldoReleaseBuilderV01 {

inline constexpr std::string_view SourceValidationManifestName = "PUBLIC_SOURCE_VALIDATION_MANIFEST.json";
inline constexpr std::string_view SourceValidationManifestSchema =
    "QUORVANE_0_9_0_PUBLIC_SOURCE_VALIDATION_MANIFEST_V01";
inline constexpr std::string_view CinematicDecoderId = "VULDO_CLASSIC_CINEMATIC_FLC_FAMILY";
// The archive record that the scroll's frames are signed against has this length in every copy.
inline constexpr std::int64_t ScrollRecordLength = 3600;

// The pack path of the validation manifest, beside the two routing indexes.
std::string SourceValidationManifestPath();

// The steps, in order.
std::vector<VuldoReleaseStep> Steps();

// A draft over the copy, before any step.
VuldoReleaseDraft NewDraft(const VuldoReleaseCopy& copy, const VuldoReleaseOptions& options);

// Runs every step and returns the pack's files, the profile among them. Every step's errors pass on; invalid
// data "RELEASE_FILES_MISSING:<names>" lists, sorted and joined with ", ", every named file that the copy
// lacks; a cancellation stops between steps and inside the long ones.
VuldoReleasePackFiles Build(const VuldoReleaseCopy& copy, const VuldoReleaseOptions& options,
                            const VuldoReleaseStepContext& context);

// How a route names a file of the copy: "GLOBAL.QDA#NAME" for an archive member, "NAME" for a loose file.
std::string SourceMember(const IVuldoSourceSession& session, std::string_view name);

}  // namespace VuldoReleaseBuilderV01
}  // namespace vuldo
