/*
 * Gathers an imported map package and its source record into one manifest: the names come from the
 * record, while the levels, counts and id lists come from the package. The checked entry point
 * compares the two identities and then hands on to the unchecked builder, which fills every list
 * in a single call. Gathered ids are put in ordinal order, so the order of anchors inside the
 * package does not show in them.
 */
#include "maps/providers/manifest.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"

namespace vuldo::VuldoMapPackageCompilerV02 {
namespace {

void SortOrdinal(std::vector<std::string>& ids) {
  std::stable_sort(ids.begin(), ids.end(),
                   [](const std::string& a, const std::string& b) { return CompareOrdinal(a, b) < 0; });
}

// std::unique drops only neighbouring repeats, so the sort has to come first: B, A, B becomes A,
// B, B and then A, B.
void SortDistinct(std::vector<std::string>& ids) {
  SortOrdinal(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return Contains(ToUpper(text), ToUpper(part));
}

std::int32_t Count(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

VuldoMapPackageManifestV01 BuildRuntimeManifest(const VuldoWorldMapSourceRecordV01& descriptor,
                                                const VuldoNormalizedMapPackage& package) {
  // The manifest is labelled from the descriptor but filled from the package, so a mismatch let
  // through here would list one map's contents under another map's name.
  RequireData(descriptor.MapId == package.Identity.MapId &&
                  descriptor.SourceKind == package.Identity.SourceKind &&
                  descriptor.MapFamily == package.Identity.MapFamily,
              "RUNTIME_MAP_MANIFEST_DESCRIPTOR_IDENTITY_MISMATCH");
  return BuildManifest(descriptor, package);
}

VuldoMapPackageManifestV01 BuildManifest(const VuldoWorldMapSourceRecordV01& descriptor,
                                         const VuldoNormalizedMapPackage& package) {
  VuldoMapPackageManifestV01 manifest;
  manifest.Schema = ManifestSchema;
  manifest.CompilerId = CompilerId;
  manifest.MapId = descriptor.MapId;
  manifest.LocationId = descriptor.LocationId;
  manifest.SourceRecordId = descriptor.SourceRecordId;
  manifest.SourceKind = descriptor.SourceKind;
  manifest.MapFamily = descriptor.MapFamily;
  manifest.PresentationProfile = descriptor.PresentationProfile;
  manifest.LocationBindingDisposition = descriptor.LocationBindingDisposition;
  manifest.SourceRecords = package.SourceRecords;
  manifest.Levels = package.Levels;

  auto& counts = manifest.StructuralCounts;
  counts.insert_or_assign("levels", Count(package.Levels.size()));
  counts.insert_or_assign("cells", Count(package.CellRegistry().size()));
  counts.insert_or_assign("walls", Count(package.WallDescriptors.size()));
  counts.insert_or_assign("floors", Count(package.FloorDescriptors.size()));
  counts.insert_or_assign("ceilings", Count(package.CeilingDescriptors.size()));
  counts.insert_or_assign("doors", Count(package.DoorDescriptors.size()));
  counts.insert_or_assign("transitions", Count(package.LevelTransitions().size()));
  // Monsters and NPCs share one count, and it counts anchors, not records: three monsters from one
  // record and one NPC from another give 4 here but two entries in PopulationReferences.
  counts.insert_or_assign("population_anchors",
                          Count(package.MonsterSpawnAnchors.size() + package.NpcAnchors.size()));
  counts.insert_or_assign("item_anchors", Count(package.ItemAnchors.size()));
  counts.insert_or_assign("loot_anchors", Count(package.LootAnchors.size()));
  counts.insert_or_assign("quest_anchors", Count(package.QuestAnchors.size()));
  counts.insert_or_assign("trigger_anchors", Count(package.TriggerAnchors.size()));
  counts.insert_or_assign("automap_levels", Count(package.AutomapTopology.size()));

  for (const auto* anchors : {&package.MonsterSpawnAnchors, &package.NpcAnchors}) {
    for (const auto& anchor : *anchors) manifest.PopulationReferences.push_back(anchor.SourceRecordId);
  }
  SortDistinct(manifest.PopulationReferences);

  std::vector<std::string> loot;
  for (const auto& anchor : package.LootAnchors) loot.push_back(anchor.SourceRecordId);
  SortDistinct(loot);
  // The record's own loot table goes in front and stays out of the sort. With table T and anchors
  // from records B, A and B, the list reads T, A, B.
  manifest.LootReferences.push_back(descriptor.LootTableReference);
  manifest.LootReferences.insert(manifest.LootReferences.end(), loot.begin(), loot.end());
  for (const std::string& id : loot) {
    // Containers are picked by name from the sorted, distinct anchor ids, so they need no sort of
    // their own; the record's loot table is not considered.
    if (ContainsIgnoringCase(id, "CHEST") || ContainsIgnoringCase(id, "TREAS")) {
      manifest.ContainerReferences.push_back(id);
    }
  }

  for (const auto& anchor : package.ItemAnchors)
    manifest.FixedItemReferences.push_back(anchor.SourceRecordId);
  SortDistinct(manifest.FixedItemReferences);
  // From here on the lists hold anchor, transition and field ids and keep repeats, so each list
  // that takes every entry is as long as its source.
  for (const auto& anchor : package.QuestAnchors) manifest.QuestAnchors.push_back(anchor.AnchorId);
  SortOrdinal(manifest.QuestAnchors);
  for (const auto& anchor : package.NpcAnchors) {
    // An NPC whose family contains SERVICE in any letter case lands in both lists, since the role
    // list takes every NPC.
    if (ContainsIgnoringCase(anchor.Family, "SERVICE")) manifest.ServiceAnchors.push_back(anchor.AnchorId);
    manifest.NpcRoleAnchors.push_back(anchor.AnchorId);
  }
  SortOrdinal(manifest.ServiceAnchors);
  SortOrdinal(manifest.NpcRoleAnchors);
  for (const auto& transition : package.LevelTransitions())
    manifest.TransitionIds.push_back(transition.TransitionId);
  SortOrdinal(manifest.TransitionIds);
  for (const auto& field : package.UnresolvedRawFieldDescriptors) {
    manifest.ExceptionDispositions.push_back(field.FieldId);
  }
  SortOrdinal(manifest.ExceptionDispositions);
  manifest.PersistentStateOwner = PersistentStateOwner;
  manifest.RawOriginalPayloadEmbedded = false;
  return manifest;
}

VuldoMapPackageManifestV01 ReadManifest(std::string_view canonical_json) {
  // Checked before parsing, so a bare null, even with blanks around it, fails with this message.
  RequireOperation(Trim(canonical_json) != "null", "Map package manifest deserialized to null.");
  return json::Read<VuldoMapPackageManifestV01>(canonical_json);
}

}  // namespace vuldo::VuldoMapPackageCompilerV02
