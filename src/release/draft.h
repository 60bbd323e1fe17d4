// The release draft: what the builder's steps fill in, one after the other, over one copy of the classic
// data.
//
// The builder is an ordered list of steps over one draft. The first steps open the session and measure the
// copy's files; later ones expand the asset recipe, measure the pictures, write the catalogs and the starting
// dungeon's plan, build every compiler's documents and the validation manifest; the last write the two
// routing indexes and the profile. A step reads only what earlier steps left in the draft, so no document
// holds an index digest and the session identity covers no index. Every file of the pack is a member of
// `Files`, under its path below the pack's root, and nothing in the draft depends on time, paths or thread
// order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers/cancellation.h"
#include "source/archive/source_file.h"
#include "source/archive/source_session.h"
#include "source/release_description.h"
#include "source/release_profile.h"

namespace vuldo {

class WorkerPool;
struct VuldoReleaseRecipeExpansion;
struct VuldoReleaseMeasurements;

// The bytes of a routed asset, when they are known before anything is requested: documents, raw classic
// files and exact imports. The visual index announces them; PNG keys have none and are checked by pixels.
struct VuldoReleaseArtifact {
  std::int64_t Bytes = 0;
  // Lower-case hex.
  std::string Sha256;
  // Written into the artifact entry only when not empty (the presentation manifest's compact digest).
  std::vector<std::string> NormalizedHashes;

  bool operator==(const VuldoReleaseArtifact&) const = default;
};

// One asset of the main index, before the writer gives it its route hash. Pictures have the visual route
// kind, the visual provider's id as decoder, their normalized RGBA hash and one "RGBA8_PIXELS_<w>x<h>" rule;
// everything else has the SHA-256 of its bytes as its hash and no rule.
struct VuldoReleaseAsset {
  std::string Key;
  // One of the eight families of the main index.
  std::string Family;
  std::string RouteKind;
  // "GLOBAL.QDA#NAME" for an archive member, "NAME" for a loose file.
  std::vector<std::string> SourceMembers;
  std::string DecoderId;
  // Lower-case hex.
  std::string NormalizedHash;
  std::vector<std::string> NormalizationRules;
  std::optional<VuldoReleaseArtifact> Artifact;

  bool operator==(const VuldoReleaseAsset&) const = default;
};

// A visual group: its id and its members in frame order. A key is in one group at most.
struct VuldoReleaseGroup {
  std::string GroupId;
  std::vector<std::string> AssetKeys;

  bool operator==(const VuldoReleaseGroup&) const = default;
};

struct VuldoReleaseOptions {
  // Measure the whole-world totals, which play never checks.
  bool WholeWorld = false;
};

// What the builder reports as it goes: the step's name, and how much of it is done.
using VuldoReleaseProgress =
    std::function<void(std::string_view step, std::int64_t done, std::int64_t total)>;

struct VuldoReleaseDraft {
  // The copy, opened once, and its description when it has one.
  std::shared_ptr<const VuldoSourceSession> Session;
  std::optional<ReleaseDescription> Description;
  VuldoReleaseOptions Options;

  // Filled by the steps.
  ReleaseProfile Profile;
  VuldoSharedBytes UnpackedExecutable;
  // The starting dungeon's package as canonical JSON, for the compilers that read it, and its manifest, for
  // the binding plan.
  std::string StartingDungeonPackageJson;
  std::string StartingDungeonManifestJson;
  // Named files that the copy lacks, collected by every step and reported once, sorted.
  std::vector<std::string> MissingFiles;
  std::shared_ptr<const VuldoReleaseRecipeExpansion> Expansion;
  std::shared_ptr<const VuldoReleaseMeasurements> Measurements;
  // In the order added; the index writer sorts what it writes.
  std::vector<VuldoReleaseAsset> Assets;
  std::vector<VuldoReleaseGroup> Groups;
  // Every file of the pack, by its path below the pack's root ("/" separators).
  std::map<std::string, VuldoBytes> Files;

  // The file at `path`; invalid operation "RELEASE_DRAFT_FILE_MISSING:" + path when no step wrote it.
  const VuldoBytes& File(std::string_view path) const;
  // Adds a file; invalid operation "RELEASE_DRAFT_FILE_REPEATED:" + path when one is there already.
  void AddFile(std::string path, VuldoBytes bytes);
};

// What a step is given beside the draft.
struct VuldoReleaseStepContext {
  WorkerPool* Workers = nullptr;
  CancellationToken Cancellation;
  VuldoReleaseProgress Progress;

  // Reports progress of the current step, when anyone listens.
  void Report(std::string_view step, std::int64_t done, std::int64_t total) const {
    if (Progress) Progress(step, done, total);
  }
};

// One step of the builder.
struct VuldoReleaseStep {
  std::string Name;
  std::function<void(VuldoReleaseDraft&, const VuldoReleaseStepContext&)> Run;
};

}  // namespace vuldo
