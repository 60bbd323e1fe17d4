// Anchors: the places a package puts the player start, monsters, people, items, loot, quest markers and
// triggers; and the template flats whose content only the runtime INF can tell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fields.h"
#include "maps/model/population_source_registry.h"

namespace vuldo {

struct VuldoNormalizedAnchor {
  std::string AnchorId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // The registry's role for a flat, "PLAYER_START" or "TRIGGER".
  std::string Role;
  std::string Family;
  std::string SourceRecordId;
  std::string Authority;
  bool FixtureEligible = false;
  std::string UnresolvedBehavior;
  // The INF flat entry's item index.
  std::optional<std::int32_t> OriginalEntityIndex;
  std::optional<std::string> EntityTemplateId;
  std::string ImportDisposition;
  std::optional<std::string> FixtureFamilyId;
  // The position inside the cell, from 0 to below 1, from the north-west corner.
  double SubcellX = 0;
  double SubcellY = 0;
  std::optional<std::string> AttachmentMode;
  std::optional<std::string> BillboardMode;
  std::optional<std::string> CollisionMode;
  std::optional<std::int32_t> SourceFlatProperties;
  std::optional<std::int32_t> SourceLightIntensity;
  std::optional<std::int32_t> SourceYOffsetVuldoUnits;
  bool SourceFilenamePrefixedWithMinus = false;
  // Trigger anchors only.
  std::optional<std::int32_t> SourceTriggerCallbackASelector;
  std::optional<std::int32_t> SourceTriggerCallbackBSelector;
  std::optional<std::int32_t> SourceDoorKeyOriginalId;
  std::optional<std::int32_t> SourceDoorKeyId;
  std::optional<std::string> SourceTriggerBindingDisposition;

  bool operator==(const VuldoNormalizedAnchor&) const = default;
};
VULDO_FIELDS(VuldoNormalizedAnchor, AnchorId, LevelId, X, Y, Role, Family, SourceRecordId, Authority,
             FixtureEligible, UnresolvedBehavior, OriginalEntityIndex, EntityTemplateId, ImportDisposition,
             FixtureFamilyId, SubcellX, SubcellY, AttachmentMode, BillboardMode, CollisionMode,
             SourceFlatProperties, SourceLightIntensity, SourceYOffsetVuldoUnits,
             SourceFilenamePrefixedWithMinus, VULDO_FIELD(SourceTriggerCallbackASelector, json::OmitEmpty),
             VULDO_FIELD(SourceTriggerCallbackBSelector, json::OmitEmpty),
             VULDO_FIELD(SourceDoorKeyOriginalId, json::OmitEmpty),
             VULDO_FIELD(SourceDoorKeyId, json::OmitEmpty),
             VULDO_FIELD(SourceTriggerBindingDisposition, json::OmitEmpty))

// A template flat without an INF flat entry: the runtime INF of the location or generator binds it.
struct VuldoTemplatePopulationBindingV01 {
  std::string BindingId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string SourceLayer;
  std::string SourceWord;
  // An index into the runtime INF's flat table.
  std::int32_t SourceFlatIndex = 0;
  std::string BindingState;
  std::string RequiredRuntimeContext;
  std::string Authority;

  bool operator==(const VuldoTemplatePopulationBindingV01&) const = default;
};
VULDO_FIELDS(VuldoTemplatePopulationBindingV01, BindingId, LevelId, X, Y, SourceLayer, SourceWord,
             SourceFlatIndex, BindingState, RequiredRuntimeContext, Authority)

// A template binding resolved against one runtime INF. Never written.
struct VuldoResolvedTemplatePopulationBindingV01 {
  std::string BindingId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t SourceFlatIndex = 0;
  std::string RuntimeInfFilename;
  std::string SourceAssetId;
  std::optional<std::int32_t> OriginalEntityIndex;
  VuldoPopulationAnchorKindV02 PopulationKind = VuldoPopulationAnchorKindV02::Monster;
  std::string SemanticRole;
  std::optional<std::string> ActorTemplateId;
  std::string EntityTemplateId;
  std::string ImportDisposition;
  std::string Authority;

  bool operator==(const VuldoResolvedTemplatePopulationBindingV01&) const = default;
};

}  // namespace vuldo
