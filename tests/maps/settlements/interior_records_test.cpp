/*
 * Checks how settlement interior ids are spelled, which rule serves which menu slot, and which
 * error catalog validation raises for a given fault. The fixtures build on one another: Surface
 * binds a menu surface from a dispatch rule, Instance makes an interior out of such surfaces,
 * World joins them into a small catalog with its measured totals, and PalaceWorld adds palaces
 * until that catalog passes validation. Tests pick entries by position, so World's order matters:
 * tavern, house, gate and two palace doors as surfaces; tavern, house and palace as interiors.
 */
#include "maps/settlements/interior_records.h"

#include <functional>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/canonical_json.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;
using ::testing::HasSubstr;

TEST(SettlementInteriorIds, FollowTheGrammar) {
  const std::string parent = "VULDO-MAP-LOCATION-P08-S00";
  EXPECT_EQ(Interiors::SurfaceBindingId(parent, 8, 124),
            "VULDO-MAP-LOCATION-P08-S00:L000:menu-surface:008:124");
  // Two digits are a minimum width, so 124 keeps its three.
  EXPECT_EQ(Interiors::EntranceTransitionId(parent, 8, 124),
            "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:08:124");
  // An ordinary family keeps level and cell in its id, while TOWNPAL and VILPAL drop both, so two
  // doors of one palace yield the same interior id.
  EXPECT_EQ(Interiors::InteriorMapId(3, 12, "TAVERN", 45, 7), "VULDO-MAP-INTERIOR-P03-S12-L000-X045-Y007");
  EXPECT_EQ(Interiors::InteriorMapId(3, 12, "TOWNPAL", 45, 7), "VULDO-MAP-INTERIOR-P03-S12-PALACE");
  EXPECT_EQ(Interiors::InteriorLocationId(3, 12, "BS", 5, 100),
            "VULDO-LOCATION-INTERIOR-P03-S12-L000-X005-Y100");
  EXPECT_EQ(Interiors::InteriorLocationId(0, 1, "VILPAL", 5, 100), "VULDO-LOCATION-INTERIOR-P00-S01-PALACE");
  EXPECT_EQ(Interiors::ReturnTransitionId("VULDO-MAP-INTERIOR-P03-S12-PALACE", 1, 3, 9),
            "VULDO-MAP-INTERIOR-P03-S12-PALACE:L001:transition:interior-exit:03:09");
  EXPECT_EQ(Interiors::SourceWordHex(0xa0b3), "0xA0B3");
  // A row is 128 words of two bytes, so y counts 256 and x counts 2: the last column of row 2 is
  // at 512 + 254 = 766. An x of 128 in row 0 would give 256, the start of row 1, so it has to be
  // refused.
  EXPECT_EQ(Interiors::ResolveSourceContactMapWordOffset(127, 2), 2 * 256 + 254);
  EXPECT_VULDO_ERROR(Interiors::ResolveSourceContactMapWordOffset(128, 0), ErrorKind::ArgumentOutOfRange,
                     "Settlement contact coordinates must be inside the 128x128 source grid.");
}

TEST(SettlementDispatchRules, SixteenSlotsWithSharedRoutines) {
  const auto rules = Interiors::Rules();
  ASSERT_EQ(rules.size(), 16u);
  const char* families[16] = {"EQUIP", "TAVERN", "MAGE", "TEMPLE", "BS",     "BS",     "BS", "",
                              "",      "NOBLE",  "",     "PALACE", "PALACE", "PALACE", "",   ""};
  for (std::int32_t slot = 0; slot < 16; ++slot) {
    // Position and slot must agree, because Surface finds its rule by indexing with the slot.
    EXPECT_EQ(rules[slot].MenuSlot, slot);
    EXPECT_EQ(rules[slot].InteriorFamily, families[slot]) << slot;
  }
  EXPECT_EQ(rules[7].DispatchDisposition, "SOURCE_SPECIAL_GATE_ACTION");
  EXPECT_EQ(rules[15].VariantAuthority, "SOURCE_NO_OP");
  // Slots can share a routine, as 4 and 6 do for BS, so a routine alone does not tell which slot
  // was used.
  EXPECT_EQ(rules[4].DispatchRoutine, rules[6].DispatchRoutine);
  EXPECT_EQ(rules[10].DispatchRoutine, rules[14].DispatchRoutine);
  EXPECT_EQ(rules[11].DispatchRoutine, rules[13].DispatchRoutine);
  EXPECT_NE(rules[0].DispatchRoutine, rules[1].DispatchRoutine);
  EXPECT_EQ(Interiors::ReturnAssetByFamily("VILPAL"), "DCAS6.IMG");
  EXPECT_EQ(Interiors::ReturnAssetByFamily("TAVERN"), "TAV_DOOR.IMG");
}

// A surface of `slot` at (x, y) of one settlement, bound as the compiler binds it.
VuldoSettlementMenuSurfaceBindingV01 Surface(std::int32_t slot, std::int32_t x, std::int32_t y,
                                             std::string family = {}, std::int32_t variant = 1) {
  const auto& rule = Interiors::Rules()[slot];
  VuldoSettlementMenuSurfaceBindingV01 surface;
  surface.ParentMapId = "VULDO-MAP-LOCATION-P01-S02";
  surface.SurfaceBindingId = Interiors::SurfaceBindingId(surface.ParentMapId, x, y);
  surface.X = x;
  surface.Y = y;
  // For the tavern at (10, 20) this gives 5120 + 20 = 5140. Validation refuses a surface whose
  // offset disagrees with its cell.
  surface.SourceContactMapWordOffset = y * 256 + x * 2;
  surface.SourceWord = 0xA000 | 0x20;
  surface.SurfaceKind = "Edge";
  surface.SourceTextureCode = 0x20;
  surface.SourceTextureIndex = 0x1F;
  surface.SourceAssetId = "WALL.IMG";
  surface.MenuSlot = slot;
  surface.DispatchRoutine = rule.DispatchRoutine;
  surface.DispatchDisposition = rule.DispatchDisposition;
  // The rules know a palace only as PALACE, so a caller passes TOWNPAL to name the kind; an empty
  // argument keeps the rule's family.
  surface.InteriorFamily = family.empty() ? rule.InteriorFamily : family;
  surface.Authority = "surface";
  // Only a surface that leads inside gets a variant, an interior id and an entrance id. On the
  // gate of slot 7 they stay unset, and validation refuses a gate that has a variant.
  if (rule.DispatchDisposition == "LOCATION_OWNED_INTERIOR_ENTRY") {
    surface.InteriorVariant = variant;
    // The 1 and 2 repeat the P01-S02 of the parent set above. A caller that moves the surface to
    // another parent must rebuild the ids, as PalaceWorld does.
    surface.InteriorMapId = Interiors::InteriorMapId(1, 2, surface.InteriorFamily, x, y);
    surface.EntranceTransitionId = Interiors::EntranceTransitionId(surface.ParentMapId, x, y);
  }
  return surface;
}

VuldoSettlementInteriorInstanceV01 Instance(
    const std::vector<VuldoSettlementMenuSurfaceBindingV01>& entrances, std::string mif) {
  // The list must not be empty, and its first entrance must have a variant because it is
  // dereferenced below, so a gate cannot stand there. Shared facts come from the first entrance
  // alone; the others add just their transition ids and must therefore belong to the same
  // interior.
  const auto& first = entrances.front();
  VuldoSettlementInteriorInstanceV01 instance;
  instance.InteriorMapId = first.InteriorMapId;
  instance.InteriorInstanceId = first.InteriorMapId + ":instance";
  instance.InteriorLocationId = "LOCATION-" + first.InteriorMapId;
  instance.ParentMapId = first.ParentMapId;
  instance.InteriorFamily = first.InteriorFamily;
  instance.InteriorVariant = *first.InteriorVariant;
  instance.SourceMifName = std::move(mif);
  instance.SourceMifSha256 = std::string(64, 'f');
  instance.EntryArrivalAnchorId = first.InteriorMapId + ":arrival:INTERIOR_ENTRY";
  for (const auto& entrance : entrances)
    instance.EntranceTransitionIds.push_back(entrance.EntranceTransitionId);
  instance.ReturnBinding.X = 4;
  instance.ReturnBinding.Y = 6;
  instance.ReturnBinding.TransitionId = Interiors::ReturnTransitionId(first.InteriorMapId, 0, 4, 6);
  instance.ReturnBinding.DestinationId =
      Interiors::ReturnDestinationId(first.ParentMapId, first.InteriorMapId);
  instance.ReturnBinding.ActivationMode = "CONTACT_INTERACT";
  instance.PersistenceOwner = Interiors::PersistenceOwner;
  return instance;
}

// A small world: a tavern, a house, a gate and a palace of two doors. The palace count of 257 is shape, so
// the fixture's catalog holds it while its own lists hold one; the first check therefore needs its own case.
struct World {
  VuldoSettlementInteriorInstanceCatalogV01 catalog;
  ReleaseProfileWorld totals;

  World() {
    // Slots 1 and 5 take their families, TAVERN and BS, from the rules. The palace doors use slots
    // 12 and 13 and differ in cell, yet palace ids leave the cell out, so both carry one interior
    // id and form one instance below.
    const auto tavern = Surface(1, 10, 20);
    const auto house = Surface(5, 11, 20);
    const auto gate = Surface(7, 12, 20);
    const auto palace_a = Surface(12, 40, 8, "TOWNPAL", 2);
    const auto palace_b = Surface(13, 41, 8, "TOWNPAL", 2);
    catalog.Schema = Interiors::CatalogSchema;
    catalog.Result = "PASS";
    catalog.CompilerId = Interiors::CompilerId;
    catalog.GlobalQdaSha256 = std::string(64, 'a');
    catalog.SettlementPlanCount = 257;
    catalog.DispatchRules.assign(Interiors::Rules().begin(), Interiors::Rules().end());
    catalog.MenuSurfaces = {tavern, house, gate, palace_a, palace_b};
    catalog.InteriorInstances = {Instance({tavern}, "TAVERN3.MIF"), Instance({house}, "BS5.MIF"),
                                 Instance({palace_a, palace_b}, "TOWNPAL2.MIF")};
    Count();
    // These totals are written by hand, not counted from the lists: five surfaces less one gate
    // leave four entrances, two ordinary interiors and a palace make three, and three MIF names
    // make three templates.
    totals.MenuSurfaces = 5;
    totals.Entrances = 4;
    totals.GateSurfaces = 1;
    totals.Interiors = 3;
    totals.OrdinaryInteriors = 2;
    totals.TemplatesInUse = 3;
  }

  // Only the surface and interior counts follow the lists. The rest are fixed numbers, so a
  // fixture that adds entrances must set their count itself.
  void Count() {
    catalog.MenuSurfaceCount = static_cast<std::int32_t>(catalog.MenuSurfaces.size());
    catalog.InteriorEntranceCount = 4;
    catalog.SpecialGateSurfaceCount = 1;
    catalog.InteriorInstanceCount = static_cast<std::int32_t>(catalog.InteriorInstances.size());
    catalog.OrdinaryInteriorInstanceCount = 2;
    catalog.PalaceInstanceCount = 257;
  }
};

TEST(SettlementInteriorCatalog, TheFirstCheckHoldsTheShapeAndTheMeasuredTotals) {
  World world;
  // With one palace in the lists, the shape of 257 palaces cannot hold.
  EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(world.catalog, world.totals), ErrorKind::InvalidData,
                     "Settlement interior-instance catalog identity or denominator is invalid.");
  world.catalog.PalaceInstanceCount = 1;
  EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(world.catalog, world.totals), ErrorKind::InvalidData,
                     "Settlement interior-instance catalog identity or denominator is invalid.");
  // A total that was not measured has its own error, which names the field. It is raised ahead of
  // the denominator error, although the palace count of 1 is still wrong here.
  world.totals.Interiors.reset();
  EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(world.catalog, world.totals), ErrorKind::InvalidData,
                     "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:Interiors:--whole-world");
}

// The later checks, each reached by a catalog whose first check is bypassed: the palace total is the one
// shape the small world cannot meet, so these cases run against a world of 257 palaces.
struct PalaceWorld : World {
  PalaceWorld() {
    // Starting at 1 adds 256 palaces, which with World's own make 257. Parents run from P02-S01 to
    // P10-S00, clear of World's P01-S02, and cells from (1, 100) to (56, 102), inside the 128x128
    // grid.
    for (std::int32_t i = 1; i < 257; ++i) {
      auto palace = Surface(11, i % 100, 100 + i / 100, "PALACE", 1);
      // Surface bound the ids to P01-S02, so those that contain the parent are rebuilt after it
      // changes. The word offset depends on the cell alone and stays right.
      palace.ParentMapId = fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", 2 + i / 32, i % 32);
      palace.SurfaceBindingId = Interiors::SurfaceBindingId(palace.ParentMapId, palace.X, palace.Y);
      palace.EntranceTransitionId = Interiors::EntranceTransitionId(palace.ParentMapId, palace.X, palace.Y);
      palace.InteriorMapId = Interiors::InteriorMapId(2 + i / 32, i % 32, "PALACE", 0, 0);
      catalog.MenuSurfaces.push_back(palace);
      catalog.InteriorInstances.push_back(Instance({palace}, "PALACE1.MIF"));
    }
    catalog.MenuSurfaceCount = static_cast<std::int32_t>(catalog.MenuSurfaces.size());
    // The gate is still the one surface without an entrance: 261 surfaces give 260 entrances, and
    // the interiors come to 3 + 256 = 259.
    catalog.InteriorEntranceCount = catalog.MenuSurfaceCount - 1;
    catalog.InteriorInstanceCount = static_cast<std::int32_t>(catalog.InteriorInstances.size());
    totals.MenuSurfaces = catalog.MenuSurfaceCount;
    totals.Entrances = catalog.InteriorEntranceCount;
    totals.Interiors = catalog.InteriorInstanceCount;
    totals.TemplatesInUse = 4;
  }
};

TEST(SettlementInteriorCatalog, LaterChecksFindTheFirstBrokenRule) {
  // The unchanged world has to pass first; otherwise a case below could fail for a reason other
  // than its own mutation.
  ASSERT_NO_THROW(Interiors::ValidateCatalog(PalaceWorld().catalog, PalaceWorld().totals));
  struct Case {
    const char* name;
    std::function<void(PalaceWorld&)> mutate;
    std::string message;
  };
  // Without its gate label, surface 2 leaves no gate against the one counted, hence the
  // denominator message. The shifted offset, 5140 + 2, is a real word of the grid, the house's at
  // (11, 20), but is refused since it is not the tavern's own. The tavern under slot 0 fails
  // because that rule says EQUIP.
  const Case cases[] = {
      {"a gate relabelled a no-op",
       [](auto& w) { w.catalog.MenuSurfaces[2].DispatchDisposition = "SOURCE_NO_OP"; },
       "Settlement interior-instance catalog identity or denominator is invalid."},
      {"one total measured otherwise", [](auto& w) { w.totals.GateSurfaces = 2; },
       "Settlement interior-instance catalog identity or denominator is invalid."},
      {"two interiors of one location id",
       [](auto& w) {
         w.catalog.InteriorInstances[1].InteriorLocationId =
             w.catalog.InteriorInstances[0].InteriorLocationId;
       },
       "Settlement interior-instance catalog contains duplicate stable identities."},
      {"an offset that is not the cell's",
       [](auto& w) { w.catalog.MenuSurfaces[0].SourceContactMapWordOffset += 2; },
       "Settlement menu surface violates the source contact-selection contract."},
      // Template names compare ignoring case: the tavern now shares the house's template.
      {"a template fewer than measured",
       [](auto& w) { w.catalog.InteriorInstances[0].SourceMifName = "bs5.mif"; },
       "Settlement interior source-template denominator changed."},
      {"a tavern under the equipment slot", [](auto& w) { w.catalog.MenuSurfaces[0].MenuSlot = 0; },
       "Settlement menu surface does not match its executable dispatch row."},
      {"an entrance to no interior",
       [](auto& w) { w.catalog.InteriorInstances[0].EntranceTransitionIds = {"ELSEWHERE"}; },
       "Settlement interior entrance does not resolve to one concrete instance."},
      {"a gate with a variant", [](auto& w) { w.catalog.MenuSurfaces[2].InteriorVariant = 1; },
       "Non-interior settlement contact acquired an interior destination."},
      {"an entrance listed twice",
       [](auto& w) {
         // Interior 2 is the palace with two doors. Its list grows to three ids, two of them
         // equal; each still names a real entrance, so the repetition is what gets refused.
         auto& ids = w.catalog.InteriorInstances[2].EntranceTransitionIds;
         ids.push_back(ids.front());
       },
       "Settlement interior instance is structurally incomplete."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PalaceWorld world;
    c.mutate(world);
    EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(world.catalog, world.totals), ErrorKind::InvalidData,
                       c.message);
  }
  // Where the rule says a palace, the town's and the village's palaces are accepted.
  PalaceWorld village;
  village.catalog.MenuSurfaces[3].InteriorFamily = "VILPAL";
  EXPECT_NO_THROW(Interiors::ValidateCatalog(village.catalog, village.totals));
}

TEST(SettlementInteriorCatalog, RequireInteriorAndJson) {
  World world;
  const auto& palace = world.catalog.RequireInterior("VULDO-MAP-INTERIOR-P01-S02-PALACE");
  EXPECT_EQ(palace.EntranceTransitionIds.size(), 2u);
  // This is the id the gate at (12, 20) would have if it led inside. Having no match at all is
  // also reported as NOT_UNIQUE.
  EXPECT_VULDO_ERROR(world.catalog.RequireInterior("VULDO-MAP-INTERIOR-P01-S02-L000-X012-Y020"),
                     ErrorKind::InvalidOperation,
                     "SETTLEMENT_INTERIOR_NOT_UNIQUE:VULDO-MAP-INTERIOR-P01-S02-L000-X012-Y020");
  const auto json = VuldoNormalizedMapImporterV02::SerializeCanonical(world.catalog.MenuSurfaces[2]);
  // Surface 2 is the gate: its unset variant is written as null, not left out, and its offset is
  // 20 * 256 + 12 * 2 = 5144.
  EXPECT_THAT(json, HasSubstr("\"interior_variant\": null"));
  EXPECT_THAT(json, HasSubstr("\"source_contact_map_word_offset\": 5144"));
  const auto instance = VuldoNormalizedMapImporterV02::SerializeCanonical(palace);
  EXPECT_THAT(instance, HasSubstr("\"entrance_transition_ids\": [\n    \"VULDO-MAP-LOCATION-P01-S02:L000"));
}

}  // namespace
}  // namespace vuldo
