/*
 * Turns the flat of a layer cell into an anchor in one of the caller's lists, and the MIF header's
 * first start point into the player's anchor. For a flat, the population registry names a kind,
 * PlacementOf maps that kind to a list, a family and an id token, and AddFlatAnchor fills in the
 * rest from the flat's table entry and the request. A flat without a table entry becomes a
 * template binding instead and never reaches the registry.
 */
#include "maps/import/flat_anchors.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/ids.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

using Kind = VuldoPopulationAnchorKindV02;

// Ignores case, so the request may spell its asset ids either way although the asset is
// upper-cased before the call.
bool ListContains(const std::vector<std::string>& list, std::string_view asset) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& id) { return EqualsIgnoreCase(id, asset); });
}

struct Placement {
  // Points into the caller's FlatAnchorLists. Null means the kind has no list, and the import must
  // stop.
  std::vector<VuldoNormalizedAnchor>* List;
  std::string Family;
  // Views a string literal, so it needs no owner. Family is an owned string because the NPC
  // families are put together at run time.
  std::string_view Token;
};

// Several kinds can share a list: scripts and decor both go to Quests with the same token and
// differ only in family. UnresolvedBlocking, like a value outside the enum, falls through to the
// null list.
Placement PlacementOf(Kind kind, FlatAnchorLists& lists) {
  switch (kind) {
    case Kind::Monster:
    case Kind::SpecialBoss:
      return {&lists.Monsters, "MONSTER", "monster"};
    case Kind::HumanoidActor:
    case Kind::CitizenNpc:
    case Kind::ServiceNpc:
    case Kind::GuardNpc:
      return {&lists.Npcs, "NPC_" + ToUpper(EnumName(kind)), "npc"};
    case Kind::Corpse:
      return {&lists.Loot, "CORPSE", "loot"};
    case Kind::Container:
      return {&lists.Loot, "CONTAINER", "loot"};
    case Kind::FixedItem:
      return {&lists.Items, "ITEM", "item"};
    case Kind::ScriptOrAmbient:
      return {&lists.Quests, "SCRIPT_OR_AMBIENT", "decor_or_runtime"};
    case Kind::DecorativeFixture:
      return {&lists.Quests, "DECOR_OR_RUNTIME", "decor_or_runtime"};
    case Kind::UnresolvedBlocking:
      break;
  }
  return {nullptr, {}, {}};
}

}  // namespace

void AddFlatAnchor(const VuldoNormalizedMapImportRequestV02& request, std::string_view level_id,
                   std::int32_t x, std::int32_t y, const LayerCellReferenceMetadata* cell,
                   std::string_view mif_authority, std::string_view inf_authority, FlatAnchorLists& lists) {
  if (cell == nullptr || !cell->Reference || !cell->Reference->Flat) return;
  const LayerReferenceMetadata& reference = *cell->Reference;
  const FlatReferenceMetadata& flat = *reference.Flat;
  // Without an entry there is no filename to classify, so only the raw index and its position are
  // kept.
  if (!flat.Entry) {
    lists.TemplatePopulation.push_back(
        {.BindingId = TemplatePopulationBindingId(level_id, cell->LayerTag, x, y, flat.FlatIndex),
         .LevelId = std::string(level_id),
         .X = x,
         .Y = y,
         .SourceLayer = cell->LayerTag,
         .SourceWord = reference.HexValue,
         .SourceFlatIndex = flat.FlatIndex,
         .BindingState = "DYNAMIC_INF_CONTEXT_BINDING",
         .RequiredRuntimeContext = "SELECTED_LOCATION_OR_GENERATOR_INF_FLAT_TABLE",
         .Authority = std::string(mif_authority) +
                      " raw flat index; source template intentionally has no embedded INF context"});
    return;
  }
  const FlatEntryMetadata& entry = *flat.Entry;
  const std::string asset = ToUpper(entry.Filename);
  const VuldoPopulationSourceBindingV02 binding =
      VuldoPopulationSourceRegistryV02::Resolve(asset, entry.ItemId);
  Placement placement = PlacementOf(binding.Kind, lists);
  // Tested before the anchor is built, so a flat that cannot be placed adds nothing to the lists.
  if (placement.List == nullptr) {
    Throw(ErrorKind::InvalidData, "Population source binding is unresolved for " + asset + " *ITEM " +
                                      (entry.ItemId ? std::to_string(*entry.ItemId) : std::string("null")) +
                                      ": " + binding.Authority);
  }
  // Two named assets, the decorative kind and the request's list each suffice to make the flat a
  // fixture.
  const bool fixture = asset == "BOATQURT.IMG" || asset == "BOATSIDE.IMG" ||
                       binding.Kind == Kind::DecorativeFixture ||
                       ListContains(request.EntityClassification.FixtureEligibleAssetIds, asset);
  const bool runtime = ListContains(request.EntityClassification.RuntimeEligibleAssetIds, asset);

  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = FlatAnchorId(level_id, placement.Token, x, y, cell->LayerTag, entry.Index);
  anchor.LevelId = std::string(level_id);
  anchor.X = x;
  anchor.Y = y;
  anchor.Role = binding.SemanticRole;
  anchor.Family = std::move(placement.Family);
  anchor.SourceRecordId = asset + "#flat:" + std::to_string(entry.Index);
  anchor.Authority = std::string(mif_authority) + " MAP1 flat plus " + std::string(inf_authority) +
                     " flat table; " + binding.Authority;
  // Wider than the fixture test: an asset found only in the runtime list is marked eligible here
  // but gets none of the fixture family and mode values set below.
  anchor.FixtureEligible = fixture || runtime;
  anchor.UnresolvedBehavior = binding.ImportDisposition;
  anchor.ImportDisposition = binding.ImportDisposition;
  anchor.OriginalEntityIndex = entry.ItemId;
  // An actor template takes precedence; the entity template is used only when the binding has no
  // actor.
  anchor.EntityTemplateId = binding.ActorTemplateId ? *binding.ActorTemplateId : binding.EntityTemplateId;
  if (fixture) {
    anchor.FixtureFamilyId = anchor.SourceRecordId;
    anchor.AttachmentMode = "FIXTURE_REGISTRY_RESOLVED";
    anchor.CollisionMode = "FIXTURE_REGISTRY_RESOLVED";
    anchor.BillboardMode = "Y_AXIS";
  }
  // A flat is known only by its cell, so it is placed at the middle of it: 0.5 on both axes.
  anchor.SubcellX = 0.5;
  anchor.SubcellY = 0.5;
  anchor.SourceFlatProperties = entry.SourceFlatProperties;
  anchor.SourceLightIntensity = entry.SourceLightIntensity;
  anchor.SourceYOffsetVuldoUnits = entry.SourceYOffsetVuldoUnits;
  anchor.SourceFilenamePrefixedWithMinus = entry.SourceFilenamePrefixedWithMinus;
  placement.List->push_back(std::move(anchor));
}

VuldoNormalizedAnchor BuildPlayerStart(const VuldoNormalizedMapImportRequestV02& request,
                                       std::string_view level_id, const MifMetadata& mif) {
  // Must come before front(), which is undefined on an empty list.
  RequireData(!mif.Header.StartPoints.empty(), "MIF header has no player start point.");
  const MifStartPointMetadata& start = mif.Header.StartPoints.front();
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = IsBlank(request.PlayerStartAnchorId) ? DefaultPlayerStartAnchorId(level_id)
                                                         : request.PlayerStartAnchorId;
  // The colon is part of the prefix, so a map "town" accepts "town:start" but not "town2:start".
  // The check covers the default id as well as a requested one.
  RequireData(anchor.AnchorId.starts_with(request.MapId + ":"),
              "Player-start anchor must be owned by the imported MapId.");
  anchor.LevelId = std::string(level_id);
  // The raw start coordinate is split in two: the cell is taken here and the fraction within it
  // further down, both from the same value.
  anchor.X = VuldoCoordinateBridgeV01::VuldoUnitsToCell(start.X);
  anchor.Y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(start.Y);
  anchor.Role = "PLAYER_START";
  anchor.Family = "PLAYER";
  anchor.SourceRecordId =
      "MHDR.start_points[0] raw:" + std::to_string(start.X) + ":" + std::to_string(start.Y);
  const std::string header = ToUpper(request.MifName) + " MHDR";
  if (!IsBlank(request.PlayerStartFacingAuthority)) {
    anchor.Authority = header + ";" + request.PlayerStartFacingAuthority;
  } else {
    // With no facing authority in the request, the anchor says openly that its facing is
    // unresolved.
    anchor.Authority = header;
    anchor.UnresolvedBehavior =
        "original facing is not encoded in the selected MIF; validation presentation uses deterministic +Z "
        "and "
        "does not claim original-facing parity";
  }
  anchor.FixtureEligible = true;
  anchor.SubcellX = VuldoCoordinateBridgeV01::VuldoUnitsToSubcellFraction(start.X);
  anchor.SubcellY = VuldoCoordinateBridgeV01::VuldoUnitsToSubcellFraction(start.Y);
  return anchor;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
