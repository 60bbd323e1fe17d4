// A compiled wilderness window and the request that names it.
//
// A window is the 128 x 128-cell map of 2 x 2 templates of a settlement's 64 x 64-template wilderness, named
// by the blocks of its north-west template (0 to 62 on each axis); the settlement itself fills templates 31
// and 32 on both axes. One cell is 128 units, so a window is 16,384 units wide, +X east and +Y south.
//
// A window comes in two forms. The canonical one carries its package as gzip of the canonical JSON with the
// JSON's SHA-256; the streaming one, which the game uses, carries no JSON and is identified by a fingerprint
// of its package, manifests and entrances. The map loader checks the form's invariants before it loads one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/package.h"
#include "maps/model/shared_package.h"
#include "maps/providers/manifest.h"
#include "maps/wilderness/composition_records.h"
#include "maps/wilderness/interior_entrance.h"

namespace vuldo {

struct VuldoWildernessRuntimeWindowRequestV01 {
  std::string LocationId;
  // The seed of the settlement's location plan.
  std::uint32_t GeneratorSeed = 0;
  // One of the 22 settlement base maps, any case, optionally with a folder.
  std::string SettlementBaseMifContext;
  // 0 to 6.
  std::int32_t ClimateClass = 0;
  // 0 to 62.
  std::int32_t WindowBlockX = 0;
  std::int32_t WindowBlockY = 0;

  bool operator==(const VuldoWildernessRuntimeWindowRequestV01&) const = default;
};

struct VuldoWildernessRuntimeWindowV01 {
  static constexpr std::string_view CanonicalPayloadDisposition = "CANONICAL_JSON_GZIP_SHA256";
  static constexpr std::string_view StreamingPayloadDisposition =
      "SOURCE_COMPOSITION_RUNTIME_FINGERPRINT_SHA256";

  std::string MapId;
  std::string LocationId;
  // The package's starting level.
  std::string LevelId;
  // `MapId` and ":arrival:WILDERNESS_WINDOW"; the package holds a player start of this id.
  std::string StartAnchorId;
  std::int32_t WindowBlockX = 0;
  std::int32_t WindowBlockY = 0;
  // The upper-case file name.
  std::string SettlementBaseMifContext;
  std::int32_t ClimateClass = 0;
  VuldoSharedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
  // Gzip of the canonical package JSON; empty in the streaming form.
  std::vector<std::uint8_t> CompressedPackageJson;
  // The canonical JSON's UTF-8 length; 0 in the streaming form.
  std::int32_t PackageJsonUtf8Length = 0;
  // Lower-case hex SHA-256 of the canonical JSON, or the streaming fingerprint.
  std::string PackageSha256;
  VuldoWildernessCompositeManifestV01 CompositionManifest;
  // By window y, then window x.
  std::vector<VuldoWildernessInteriorEntranceV01> InteriorEntrances;
  std::string PackagePayloadDisposition = std::string(CanonicalPayloadDisposition);

  std::int32_t CompressedPackageJsonBytes() const {
    return static_cast<std::int32_t>(CompressedPackageJson.size());
  }
  bool HasCanonicalPackagePayload() const { return PackagePayloadDisposition == CanonicalPayloadDisposition; }

  bool operator==(const VuldoWildernessRuntimeWindowV01&) const = default;
};

}  // namespace vuldo
