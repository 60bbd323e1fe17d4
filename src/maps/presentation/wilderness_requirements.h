// The wilderness presentation requirements: every texture and fixture that any wilderness window can need.
//
// The wilderness catalog is built once a session and serves every window, so this list covers them all. The
// release makes it from the three wilderness map infos of the copy and ships it in the release pack; the map
// presentation reads it and checks its header against the counts of the profile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoWildernessPresentationRequirementV02 {
  std::string TextureIdentity;
  // "OPAQUE" or "INDEX_0_BINARY_CUTOUT".
  std::string TransparencyMode;
  // "Wall" for a texture, "EntityOrFlat" for a flat.
  std::vector<std::string> SourceKinds;

  bool operator==(const VuldoWildernessPresentationRequirementV02&) const = default;
};
VULDO_FIELDS(VuldoWildernessPresentationRequirementV02, TextureIdentity, TransparencyMode, SourceKinds)

struct VuldoWildernessPresentationFixtureV02 {
  // "FILE#flat:n".
  std::string SourceRecordPrefix;
  // "FILE#frame:0".
  std::string TextureIdentity;
  // The flat's "Y:" value, when it has one.
  std::optional<std::int32_t> SourceYOffsetVuldoUnits;
  // Bit 0 of the flat's "F:" value.
  bool SourceCollider = false;

  bool operator==(const VuldoWildernessPresentationFixtureV02&) const = default;
};
VULDO_FIELDS(VuldoWildernessPresentationFixtureV02, SourceRecordPrefix, TextureIdentity,
             SourceYOffsetVuldoUnits, SourceCollider)

struct VuldoWildernessPresentationAuthorityV02 {
  // Shape: the wilderness has 70 templates and three map-info families.
  std::int32_t TemplateCount = 70;
  std::int32_t InfFamilies = 3;

  bool operator==(const VuldoWildernessPresentationAuthorityV02&) const = default;
};
VULDO_FIELDS(VuldoWildernessPresentationAuthorityV02, TemplateCount, InfFamilies)

struct VuldoWildernessPresentationRequirementsV02 {
  static constexpr std::string_view Schema = "VULDO_WILDERNESS_RUNTIME_PRESENTATION_REQUIREMENTS_V02";
  // The file of the release pack that holds the requirements.
  // Nothing is shipped inside the game, so the pack is found by this file name alone, never as a resource.
  static constexpr std::string_view PackPath = "VuldoWildernessRuntimePresentationRequirementsV02.json";
  // The three map infos that every wilderness word resolves through.
  static constexpr std::string_view InfFiles[3] = {"TWN.INF", "MWN.INF", "DWN.INF"};

  std::string SchemaId{Schema};
  std::string Result{"PASS"};
  std::int32_t RequirementCount = 0;
  std::int32_t FixtureCount = 0;
  std::int32_t UnresolvedCount = 0;
  VuldoWildernessPresentationAuthorityV02 Authority;
  std::vector<VuldoWildernessPresentationRequirementV02> Requirements;
  std::vector<VuldoWildernessPresentationFixtureV02> Fixtures;

  bool operator==(const VuldoWildernessPresentationRequirementsV02&) const = default;
};
VULDO_FIELDS(VuldoWildernessPresentationRequirementsV02, VULDO_FIELD(SchemaId, json::Key("schema")), Result,
             RequirementCount, FixtureCount, UnresolvedCount, Authority, Requirements, Fixtures)

// The canonical JSON text, and the record read back from it. Invalid data
// "WILDERNESS_REQUIREMENTS_EMPTY" for null and the JSON reader's errors; the header is the reader's caller's
// to check.
std::string WriteWildernessRequirements(const VuldoWildernessPresentationRequirementsV02& requirements);
VuldoWildernessPresentationRequirementsV02 ReadWildernessRequirements(std::string_view text);

}  // namespace vuldo
