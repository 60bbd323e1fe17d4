// What the registry compilers take and give.
//
// Every compiler has a pure `Build` over a `VuldoCompilerInputs` that returns a `VuldoCompilerOutput`: the
// canonical bytes of each of its documents and what it measured of them. The checks against the release
// profile run apart from the build, and the caches live in the compiler context, so a release can build the
// documents of a copy before any measurement of it exists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "source/archive/source_file.h"
#include "source/release_profile.h"

namespace vuldo {

// The producer ids under which the routing index names the documents.
inline constexpr std::string_view WorldLocationProducer = "WORLD_LOCATION_REGISTRY_V02";
inline constexpr std::string_view GameStartProducer = "GAME_START_AUTHORITY_GRAPH_V01";
inline constexpr std::string_view PresentationStaticProducer = "PRESENTATION_STATIC_GRAPH_V01";
inline constexpr std::string_view GlobalRpgProducer = "GLOBAL_RPG_AUTHORITY_GRAPH_V01";

// The inputs of one build: the unpacked module, the classic files that the compiler reads (by name, case
// ignored) with their lower-case digests, and, for the compilers that need them, a catalog's text, the
// starting dungeon's package JSON, and the map digests that the release measured for the loot contracts.
struct VuldoCompilerInputs {
  VuldoSharedBytes Module;
  SortedIgnoreCaseMap<VuldoSharedBytes> Files;
  SortedIgnoreCaseMap<std::string> FileSha256;
  std::string CatalogText;
  std::string PackageJson;
  std::optional<std::string> Stage8CatalogSha256;
  std::vector<ReleaseProfileDocument> PilotPackages;

  // The bytes of `name`; invalid data "COMPILER_INPUT_MISSING:" + name when the build was not given it.
  const VuldoBytes& File(std::string_view name) const;
};

// One rebuilt document: its key as the routing index names it, and its canonical bytes.
struct VuldoCompiledDocument {
  std::string Key;
  VuldoBytes Bytes;

  bool operator==(const VuldoCompiledDocument&) const = default;
};

// What one build gives: its documents in the compiler's order, and one measured row for each (key, length and
// lower-case digest of the bytes), ready for the release profile. `Figures` holds the other measurements that
// the build made (a total, a catalog's digest), in the members of the profile's compiler section that they
// fill; its `Documents` stays empty.
struct VuldoCompilerOutput {
  std::vector<VuldoCompiledDocument> Documents;
  std::vector<ReleaseProfileDocument> Measured;
  ReleaseProfileCompilers Figures;

  // Appends a document and its measured row.
  void Add(std::string key, VuldoBytes bytes);
  // The document of `key` (ordinal), or null.
  const VuldoCompiledDocument* Find(std::string_view key) const;
};

// One row of the key table that the release reads: a document key, the producer id that serves it and the
// classic files that its build reads.
struct VuldoCompilerKey {
  std::string Key;
  std::string ProducerId;
  std::vector<std::string> ClassicFiles;

  bool operator==(const VuldoCompilerKey&) const = default;
};

// Invalid data `owner` + "_LENGTH_MISMATCH:" + the actual length, or `owner` + "_SHA256_MISMATCH:" + the
// actual digest, unless the measured row pins these bytes. An absent row fails with the length code.
void RequireMeasuredDocument(const ReleaseProfileDocument* pinned, std::span<const std::uint8_t> bytes,
                             std::string_view owner);

}  // namespace vuldo
