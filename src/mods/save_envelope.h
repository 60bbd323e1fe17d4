// The mod save envelope: which mods shaped a save, and what they stored for themselves.
//
// It travels inside the native save payload, with camel-case keys. A save made without mods holds none.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "base/text/case.h"
#include "mods/manifest.h"

namespace vuldo {

struct VuldoModSaveRecordV01 {
  std::string Id;
  std::string Version;
  std::string ContentSha256;

  bool operator==(const VuldoModSaveRecordV01&) const = default;
};
VULDO_FIELDS(VuldoModSaveRecordV01, Id, Version, ContentSha256)

// Each mod's values by key, by convention JSON text; both levels ignore case.
using VuldoModSaveDataV01 = SortedIgnoreCaseMap<SortedIgnoreCaseMap<std::string>>;

struct VuldoModSaveEnvelopeV01 {
  std::string SchemaId = std::string(VuldoModApiAuthorityV01::SaveEnvelopeSchemaId);
  std::int32_t SchemaVersion = VuldoModApiAuthorityV01::SaveEnvelopeSchemaVersion;
  // In load order.
  std::vector<VuldoModSaveRecordV01> ActiveMods;
  VuldoModSaveDataV01 ModData;

  bool IsZeroMod() const { return ActiveMods.empty() && ModData.empty(); }

  bool operator==(const VuldoModSaveEnvelopeV01&) const = default;
};
VULDO_FIELDS(VuldoModSaveEnvelopeV01, SchemaId, SchemaVersion, ActiveMods, ModData)

enum class VuldoModSaveCompatibilityKindV01 : std::int32_t {
  Compatible = 0,
  ZeroModSaveWithActiveMods = 1,
  MissingRequiredMods = 2,
  VersionMismatch = 3,
  ContentHashChanged = 4,
};
VULDO_ENUM(VuldoModSaveCompatibilityKindV01, Compatible, ZeroModSaveWithActiveMods, MissingRequiredMods,
           VersionMismatch, ContentHashChanged)

struct VuldoModSaveCompatibilityReportV01 {
  VuldoModSaveCompatibilityKindV01 Kind = VuldoModSaveCompatibilityKindV01::Compatible;
  // "id@savedVersion" of each saved mod that is not active.
  std::vector<std::string> MissingModIds;
  // "id: save=1.0.0, active=1.1.0".
  std::vector<std::string> VersionMismatchDetails;
  std::vector<std::string> HashChangedModIds;
  // One line for the player and the log.
  std::string Summary;

  bool SafeWithoutPrompt() const {
    return Kind == VuldoModSaveCompatibilityKindV01::Compatible ||
           Kind == VuldoModSaveCompatibilityKindV01::ZeroModSaveWithActiveMods;
  }

  bool operator==(const VuldoModSaveCompatibilityReportV01&) const = default;
};

}  // namespace vuldo
