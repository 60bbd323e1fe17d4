/*
 * Checks how a shared interior template becomes the package of one particular interior, and how a
 * world-wide index serves these by map id. The first tests use hand-made instances, stairs and
 * anchors: one turns a source record into a descriptor, the other moves a palace's king from the
 * quest anchors to the NPC anchors and adjusts the manifest to match. The last test installs every
 * settlement and builds the index through a session. Totals must be in the profile before that
 * build, because a failed attempt stays bound to its session.
 */
#include "maps/settlements/interior_packages.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/location_compiler.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

using Index = VuldoSettlementSourceIndexV01;
namespace Materializer = VuldoSettlementInteriorPackageMaterializerV01;
using ::testing::ElementsAre;

// Builds an interior with consistent ids. They name a palace whatever the family, so a tavern made
// here differs from the palace only in family and MIF name.
VuldoSettlementInteriorInstanceV01 Instance(std::string family, std::string mif) {
  VuldoSettlementInteriorInstanceV01 instance;
  instance.InteriorMapId = "VULDO-MAP-INTERIOR-P02-S03-PALACE";
  instance.InteriorLocationId = "VULDO-LOCATION-INTERIOR-P02-S03-PALACE";
  instance.ParentMapId = "VULDO-MAP-LOCATION-P02-S03";
  instance.ParentLocationId = "VULDO-LOCATION-P02-S03";
  instance.InteriorFamily = std::move(family);
  instance.SourceMifName = std::move(mif);
  // Lower-case hex on purpose: the descriptor test copies it to the record, then swaps in upper
  // case to cause a mismatch.
  instance.SourceMifSha256 = std::string(64, 'a');
  instance.SourceRecordId = "VULDO-SOURCE-MIF-QDA-TOWNPAL2";
  instance.EntryArrivalAnchorId = instance.InteriorMapId + ":arrival:INTERIOR_ENTRY";
  instance.ReturnBinding.X = 4;
  instance.ReturnBinding.Y = 9;
  instance.ReturnBinding.SourceAssetId = "DCAS6.IMG";
  instance.ReturnBinding.DestinationId = instance.ParentMapId + ":runtime-return:" + instance.InteriorMapId;
  // The mode that promotion requires; the end of the ruler test changes only this field and is
  // refused.
  instance.ReturnBinding.ActivationMode = "CONTACT_INTERACT";
  return instance;
}

// Makes a level-change marker. The disposition decides whether it becomes a transition rule, and x
// keeps otherwise equal markers apart.
VuldoFixedMapLevelTransitionRuntimeMarkerV01 Stair(std::string kind, std::string disposition,
                                                   std::int32_t x) {
  VuldoFixedMapLevelTransitionRuntimeMarkerV01 marker;
  marker.Kind = std::move(kind);
  marker.Disposition = std::move(disposition);
  marker.X = x;
  marker.ActivationPolicy = "ATTEMPT_FORWARD";
  return marker;
}

TEST(SettlementInteriorDescriptor, MakesTheTemplateRecordTheInteriorsOwn) {
  const auto palace = Instance("TOWNPAL", "TOWNPAL2.MIF");
  VuldoWorldMapSourceRecordV01 record;
  record.SourceRecordId = palace.SourceRecordId;
  // Differs in case from the instance's TOWNPAL2.MIF and is still accepted, so names are matched
  // without regard to case.
  record.MifName = "townpal2.mif";
  record.MifSha256 = palace.SourceMifSha256;
  record.LootTableReference = "VULDO-LOOT-ZONE-1-PALACE-V01";

  const auto plain = Index::BuildInteriorDescriptor(record, palace, {});
  // Many interiors can share one template record, so the interior's map id is appended to make the
  // record id unique to this one.
  EXPECT_EQ(plain.SourceRecordId, palace.SourceRecordId + ":INSTANCE:" + palace.InteriorMapId);
  EXPECT_EQ(plain.MapFamily, "LOCATION_OWNED_PALACE_INTERIOR");
  EXPECT_EQ(plain.DisplayName, "TOWNPAL \u2014 VULDO-LOCATION-P02-S03");
  EXPECT_THAT(plain.RequiredTransitionKinds, ElementsAre("INTERIOR_EXIT"));
  EXPECT_EQ(plain.TransitionCertification, "PASS_SOURCE_RETURN_SURFACE_AND_RUNTIME_PARENT_ENTRY_POSITION");
  // Without stairs, the way out is the only rule, and its policy is taken from the instance's
  // return binding.
  ASSERT_EQ(plain.TransitionRules.size(), 1u);
  EXPECT_EQ(plain.TransitionRules[0].ActivationPolicy, "CONTACT_INTERACT");
  EXPECT_EQ(plain.LootTableReference, record.LootTableReference);

  const std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> stairs = {
      Stair("LevelUp", "VALID_LEVEL_CHANGE", 1), Stair("LevelUp", "VALID_LEVEL_CHANGE", 2),
      Stair("LevelDown", "BOUNDARY_BLOCKED_BY_EXECUTABLE_RANGE_CHECK", 3)};
  const auto with_stairs = Index::BuildInteriorDescriptor(record, palace, stairs);
  // The exit and the two valid stairs up make three rules. The blocked stair down adds none, so
  // LEVEL_DOWN is missing from the kinds below, and LEVEL_UP is listed once although two stairs
  // have it.
  EXPECT_EQ(with_stairs.TransitionRules.size(), 3u);
  EXPECT_THAT(with_stairs.RequiredTransitionKinds, ElementsAre("INTERIOR_EXIT", "LEVEL_UP"));
  EXPECT_EQ(with_stairs.TransitionCertification,
            "PASS_SOURCE_RETURN_AND_EXECUTABLE_BACKED_INTERFLOOR_TRANSITIONS");

  auto upper = record;
  // The same digits in upper case are refused: unlike the MIF name, the hash is compared exactly.
  upper.MifSha256 = std::string(64, 'A');
  EXPECT_VULDO_ERROR(Index::BuildInteriorDescriptor(upper, palace, {}), ErrorKind::InvalidData,
                     "SETTLEMENT_INTERIOR_SOURCE_IDENTITY_MISMATCH");
}

// Makes an anchor with the quest role by default. The king and the chest differ only in their ids
// and source records, so the source is what marks the king.
VuldoNormalizedAnchor Anchor(std::string id, std::string source, std::string role = "QUEST") {
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = std::move(id);
  anchor.SourceRecordId = std::move(source);
  anchor.Role = std::move(role);
  return anchor;
}

TEST(SettlementPalaceRuler, TheKingsFlatBecomesTheRuler) {
  const auto palace = Instance("TOWNPAL", "TOWNPAL2.MIF");
  VuldoNormalizedMapPackage package;
  const std::string id = palace.InteriorMapId;
  package.QuestAnchors = {Anchor(id + ":anchor:decor_or_runtime:5", "KING.IMG#flat:0@3,4"),
                          Anchor(id + ":anchor:decor_or_runtime:2", "CHEST.IMG#flat:2")};
  package.NpcAnchors = {Anchor(id + ":anchor:npc:9", "GUARD.CFA#0", "NPC")};
  VuldoMapPackageManifestV01 manifest;
  // Matches the two quest anchors above, so that the count can be seen to fall with the list. The
  // population count is left unset, and promotion supplies it.
  manifest.StructuralCounts["quest_anchors"] = 2;

  // Returns a new package and manifest. The originals keep the king among the quest anchors and
  // are used again for the cases below.
  const auto [promoted, counts] = Materializer::PromotePalaceRulerForDirectRuntime(
      package, manifest, palace, "VULDO_ORIGINAL/GLOBAL.QDA#TOWNPAL2.MIF");
  ASSERT_EQ(promoted.NpcAnchors.size(), 2u);
  const auto& ruler = promoted.NpcAnchors[0];
  // The number 5 is kept and only the kind within the id changes, so the ruler can be traced to
  // its original flat. It comes ahead of npc:9.
  EXPECT_EQ(ruler.AnchorId, id + ":anchor:npc:5");
  EXPECT_EQ(ruler.Role, "PALACE_RULER_NPC_ANCHOR");
  EXPECT_EQ(ruler.EntityTemplateId, "VULDO-ENTITY-PALACE-RULER-NPC-V01");
  EXPECT_EQ(promoted.QuestAnchors.size(), 1u);
  // One anchor moves from quest to population: quest falls from 2 to 1, and population is the
  // guard plus the ruler, 2.
  EXPECT_EQ(counts.StructuralCounts.at("quest_anchors"), 1);
  EXPECT_EQ(counts.StructuralCounts.at("population_anchors"), 2);
  EXPECT_THAT(counts.NpcRoleAnchors, ElementsAre(id + ":anchor:npc:5", id + ":anchor:npc:9"));

  // Promoting again changes nothing; an ordinary interior with a king's flat is left alone.
  const auto [again, again_counts] = Materializer::PromotePalaceRulerForDirectRuntime(
      promoted, counts, palace, "VULDO_ORIGINAL/GLOBAL.QDA#TOWNPAL2.MIF");
  // The second run finds the ruler already among the NPC anchors and no king among the quest
  // anchors, and accepts that as complete.
  EXPECT_EQ(again, promoted);
  const auto inn = Instance("TAVERN", "TAVERN3.MIF");
  EXPECT_EQ(Materializer::PromotePalaceRulerForDirectRuntime(package, manifest, inn, "x").first, package);

  // Only the chest is left, so a palace has no ruler at all. That is an error, and the message
  // gives the number found in each list, both zero.
  auto bare = package;
  bare.QuestAnchors.erase(bare.QuestAnchors.begin());
  EXPECT_VULDO_ERROR(
      Materializer::PromotePalaceRulerForDirectRuntime(bare, manifest, palace, "x"), ErrorKind::InvalidData,
      "PALACE_RULER_ANCHOR_CARDINALITY_INVALID:VULDO-MAP-INTERIOR-P02-S03-PALACE:npc=0:legacy=0");
  // The king's flat is present, but with an entity index set it no longer counts as a candidate,
  // so the result is the same as having none.
  auto indexed = package;
  indexed.QuestAnchors[0].OriginalEntityIndex = 7;
  EXPECT_VULDO_ERROR(Materializer::PromotePalaceRulerForDirectRuntime(indexed, manifest, palace, "x"),
                     ErrorKind::InvalidData, ::testing::HasSubstr("npc=0:legacy=0"));
  auto pushed = palace;
  pushed.ReturnBinding.ActivationMode = "CONTACT_TRIGGER_ON_ENTER";
  EXPECT_VULDO_ERROR(Materializer::PromotePalaceRulerForDirectRuntime(package, manifest, pushed, "x"),
                     ErrorKind::InvalidData, "SETTLEMENT_INTERIOR_TEMPLATE_INSTANCE_INCOMPATIBLE");
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// Covers one index for all 257 settlements, which needs every required MIF file installed and
// correct totals in the profile.
TEST(SettlementWorldIndex, HoldsTheWholeWorldAndAnswersByMapId) {
  const auto registry = testing::SettlementInstall({}).Registry();
  std::set<std::string> names;
  for (const auto& location : registry.Locations)
    if (!location.IsBootstrapLocation && location.SourceSlot < 32 && location.Active())
      for (const auto& name : VuldoSettlementLocationCompilerV01::ResolveRequiredSourceMifNames(location))
        names.insert(name);
  const testing::SettlementInstall install({names.begin(), names.end()});
  const auto session = install.Session();
  auto profile = install.Profile();
  // The profile lacks its world totals here. This first failure is deliberate, as the same session
  // is asked again once they are filled in.
  EXPECT_VULDO_ERROR(Index::GetOrBuild(session, profile), ErrorKind::InvalidData,
                     "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:MenuSurfaces:--whole-world");
  // Filled by position: surfaces, entrances, gates, interiors, ordinary interiors, templates.
  // Reordering the struct's fields would change what these mean. The final 0 is replaced below.
  profile.World = {6 * 257, 5 * 257, 257, 4 * 257, 3 * 257, 0};
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(install.Path());
  const auto settlements =
      VuldoSettlementLocationCompilerV01::BuildCatalog(install.Path(), registry, sources, profile);
  // Measured, not written down, because the number of templates depends on which palace variants
  // the settlements get. The unchecked build is used as the profile's totals are not yet right.
  profile.World.TemplatesInUse = VuldoSettlementInteriorInstanceCompilerV01::MeasureWorldTotals(
                                     VuldoSettlementInteriorInstanceCompilerV01::BuildCatalogUnchecked(
                                         install.Path(), settlements, sources, profile))
                                     .TemplatesInUse;

  // The session's failed build stays its answer, whatever is asked later.
  EXPECT_VULDO_ERROR(Index::GetOrBuild(session, profile), ErrorKind::InvalidData,
                     "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:MenuSurfaces:--whole-world");

  // Another session gets its own index, built once for callers that ask at the same time.
  const auto fresh = install.Session();
  // The counter is shared by all sessions, so the test compares it with its earlier value and
  // expects no fixed number.
  const auto before = Index::CompletedBuildCount();
  // Written by the other thread and read only after the join.
  std::shared_ptr<const Index> other;
  std::thread beside([&] { other = Index::GetOrBuild(fresh, profile); });
  const auto index = Index::GetOrBuild(fresh, profile);
  beside.join();
  EXPECT_EQ(other, index);
  EXPECT_EQ(Index::GetOrBuild(fresh, profile), index);
  EXPECT_EQ(Index::CompletedBuildCount(), before + 1);
  // The ordinal is the counter's value once this build is done, so it identifies the build.
  EXPECT_EQ(index->Metrics().BuildOrdinal, before + 1);
  EXPECT_EQ(index->Metrics().ExteriorCount, 257);
  EXPECT_EQ(index->Metrics().InteriorCount, 4 * 257);
  EXPECT_EQ(index->RequireExterior("VULDO-MAP-LOCATION-P03-S14").SourceSlot, 14);
  EXPECT_EQ(index->RequireExteriorDescriptor("VULDO-MAP-LOCATION-P03-S14").MapFamily, "SETTLEMENT_TOWN");
  // This is the town's second tavern, at y 12, which is not the one that represents the template.
  const auto& tavern = index->RequireInterior("VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y012");
  // Every tavern shares TAVERN5.MIF; its representative is the one with the smallest map id.
  EXPECT_EQ(index->RequireTemplate(tavern).InteriorMapId, "VULDO-MAP-INTERIOR-P00-S00-L000-X126-Y010");
  EXPECT_EQ(index->RequireSourceRecord(tavern.SourceRecordId).MifName, "TAVERN5.MIF");
  // This index reports an unknown exterior as InvalidOperation, not as KeyNotFound.
  EXPECT_VULDO_ERROR(index->RequireExterior("VULDO-MAP-LOCATION-P00-S30"), ErrorKind::InvalidOperation,
                     "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:VULDO-MAP-LOCATION-P00-S30");
  // The Try form answers an unknown id with a null pointer, so a caller must test the result
  // before using it.
  EXPECT_EQ(index->TryGetInterior("VULDO-MAP-INTERIOR-P00-S30-PALACE"), nullptr);
}

}  // namespace
}  // namespace vuldo
