/*
 * Checks how a settlement's interiors are derived from its map and INF data, from single rules up
 * to the whole world. Small INF records exercise the menu texture rules, and a handful of calls
 * cover the rules for contacts, variants and families. One installed town then gives a plan, from
 * which a slice with surfaces, interiors and source records is built and validated. The last test
 * builds a catalog of all settlements, measures its totals and feeds them back through the
 * profile, since the checked build refuses to run without them.
 */
#include "maps/settlements/interior_compiler.h"

#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/location_compiler.h"
#include "source/world/palace_variant.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;
namespace Compiler = VuldoSettlementLocationCompilerV01;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::SettlementInstall;

// Makes an INF with textures 0 to walls - 1, so by default 19 is the last valid index. The file
// name matters because the error messages quote it.
InfMetadata Inf(const std::vector<std::pair<std::string, std::int32_t>>& specials, std::int32_t walls = 20) {
  InfMetadata inf;
  inf.Filename = "TCN.INF";
  for (std::int32_t i = 0; i < walls; ++i)
    inf.VoxelTextureEntries.push_back({i, fmt::format("wall{}.img", i)});
  for (const auto& [name, index] : specials) inf.SpecialTextureIds[name] = index;
  return inf;
}

// Gives each slot the texture index of its list position plus one. With slot 10 left out, slot 11
// is the eleventh entry and so gets texture 11.
std::vector<std::pair<std::string, std::int32_t>> Menus(const std::vector<std::int32_t>& slots) {
  std::vector<std::pair<std::string, std::int32_t>> specials;
  for (std::size_t i = 0; i < slots.size(); ++i)
    specials.emplace_back(fmt::format("*MENU:{}", slots[i]), static_cast<std::int32_t>(i + 1));
  return specials;
}

TEST(SettlementMenuTextures, TakeTheSparseSlotsOfTheInf) {
  auto specials = Menus({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13});
  // Neither this slot nor the BOXCAP entry reaches the result, which has 13 textures, and neither
  // makes the build fail. Slot 10 does, as shown below.
  specials.emplace_back("*MENU:16", 19);
  specials.emplace_back("*BOXCAP:1", 18);
  const auto textures = Interiors::BuildMenuTextures(Inf(specials));
  ASSERT_EQ(textures.size(), 13u);
  // Slot and texture index are both 11 here, and the third value is one higher. The name comes
  // back in upper case, though the INF holds wall11.img.
  EXPECT_EQ(textures.at(11), (Interiors::MenuTexture{11, 11, 12, "WALL11.IMG"}));

  // Slot 10 must be absent: the list is otherwise complete, and all its texture indices are in
  // range.
  EXPECT_VULDO_ERROR(Interiors::BuildMenuTextures(Inf(Menus({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}))),
                     ErrorKind::InvalidData,
                     "Settlement INF menu slots do not match the exact source sparse set: "
                     "TCN.INF:0,1,2,3,4,5,6,7,8,9,10,11,12,13.");
  // Index 20 is one past the last of the 20 textures. Slot 3 alone is also an incomplete set, so
  // the range error is the one reported first.
  EXPECT_VULDO_ERROR(Interiors::BuildMenuTextures(Inf({{"*MENU:3", 20}})), ErrorKind::InvalidData,
                     "INF menu texture index is out of range: TCN.INF:*MENU:3.");
  // All 13 slots are present, but slots 0 and 1 point to the same texture. That is refused with
  // the same message as a wrong set of slots.
  auto shared = Menus({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13});
  shared[1].second = shared[0].second;
  EXPECT_VULDO_ERROR(Interiors::BuildMenuTextures(Inf(shared)), ErrorKind::InvalidData,
                     HasSubstr("do not match the exact source sparse set"));
}

TEST(SettlementInteriorRules, ContactsVariantsAndSubtypes) {
  // Kind and word decide together: a Wall with 0x0909 counts, while 0x0908, one bit away, does
  // not.
  EXPECT_TRUE(Interiors::IsOriginalContactSurface("Wall", 0x0909));
  EXPECT_TRUE(Interiors::IsOriginalContactSurface("Edge", 0xA005));
  EXPECT_TRUE(Interiors::IsOriginalContactSurface("TransparentWall", 0x9034));
  EXPECT_FALSE(Interiors::IsOriginalContactSurface("Wall", 0x0908));
  EXPECT_FALSE(Interiors::IsOriginalContactSurface("Door", 0xB101));
  // Both results fit ((word ^ (word >> 4)) & 7) + 1, which stays within 1 to 8. For 0x1234 the XOR
  // gives 0x1317, its low three bits are 7, and the variant is 8. For 0x0011 it gives 0x0010,
  // hence 0 and variant 1.
  EXPECT_EQ(Interiors::ResolveOrdinaryVariant(0x1234), 8);
  EXPECT_EQ(Interiors::ResolveOrdinaryVariant(0x0011), 1);
  // The numbers are not consecutive, as 8 is followed by 11, so a subtype cannot be worked out
  // from a family's place in this list. The lookup is also case-sensitive: "tavern" is refused
  // below.
  const std::pair<const char*, std::int32_t> subtypes[] = {{"VILPAL", 1}, {"BS", 2},     {"NOBLE", 3},
                                                           {"TAVERN", 4}, {"TEMPLE", 5}, {"EQUIP", 6},
                                                           {"MAGE", 7},   {"WCRYPT", 8}, {"TOWER", 11}};
  for (const auto& [family, subtype] : subtypes)
    EXPECT_EQ(Interiors::ResolveEncounterInteriorSubtype(family), subtype);
  EXPECT_VULDO_ERROR(Interiors::ResolveEncounterInteriorSubtype("tavern"), ErrorKind::InvalidData,
                     "Settlement interior family has no source encounter subtype: tavern");
  EXPECT_EQ(Interiors::PalaceFamily("TOWN"), "TOWNPAL");
  EXPECT_VULDO_ERROR(Interiors::PalaceFamily("DUNGEON"), ErrorKind::InvalidData,
                     "Unsupported settlement class for palace selection: DUNGEON");
}

// Collects the MIF names for every eligible location, or for the one whose id is given; that id is
// ignored when all is true. An id that matches nothing gives an empty list, not an error.
std::vector<std::string> RequiredNames(const VuldoWorldLocationRegistryV02& registry, bool all,
                                       const std::string& one = {}) {
  std::set<std::string> names;
  for (const auto& location : registry.Locations) {
    // Bootstrap locations, slots from 32 up and inactive locations are skipped, which leaves the
    // settlements that the catalog covers.
    if (location.IsBootstrapLocation || location.SourceSlot >= 32 || !location.Active()) continue;
    if (!all && location.LocationId != one) continue;
    for (const auto& name : Compiler::ResolveRequiredSourceMifNames(location)) names.insert(name);
  }
  return {names.begin(), names.end()};
}

// Keeps the install, its session and the plan of P03-S14 together, so each test starts from the
// same inputs.
struct Town {
  std::unique_ptr<SettlementInstall> install;
  std::shared_ptr<const VuldoSourceSession> session;
  VuldoSettlementLocationPlanV01 plan;

  Town() {
    const auto registry = SettlementInstall({}).Registry();
    install = std::make_unique<SettlementInstall>(RequiredNames(registry, false, "VULDO-LOCATION-P03-S14"));
    session = install->Session();
    VuldoWorldMapSourceCatalogV01 selected;
    // Province 3 and slot 14 must name the same settlement as the location id above, because only
    // that settlement's files were installed.
    plan = Compiler::BuildPlanFromSession(*session, install->Registry(), 3, 14, install->Profile(), selected);
  }
};

TEST(SettlementInteriorSlice, EveryEntranceLeadsToAnInteriorThatLeadsBack) {
  const Town town;
  // The empty last argument leaves the palace variant to be computed from the plan; a number there
  // overrides it, as shown further down.
  const auto slice =
      Interiors::BuildLocationSliceFromSession(*town.session, town.plan, town.install->Profile(), {});
  const std::string parent = "VULDO-MAP-LOCATION-P03-S14";
  ASSERT_EQ(slice.MenuSurfaces.size(), 6u);
  // Sorted by id: y 10, 12, ... in column 126.
  const auto& tavern = slice.MenuSurfaces[0];
  EXPECT_EQ(tavern.SurfaceBindingId, parent + ":L000:menu-surface:126:010");
  EXPECT_EQ(tavern.SourceWord, 0x0404);
  // A map row takes 256 bytes, 128 words of two bytes. Row 10 starts at 2560 and column 126 adds
  // 252, giving 2812.
  EXPECT_EQ(tavern.SourceContactMapWordOffset, 10 * 256 + 126 * 2);
  EXPECT_EQ(tavern.InteriorFamily, "TAVERN");
  // ((0x0404 ^ 0x0040) & 7) + 1.
  EXPECT_EQ(tavern.InteriorVariant, 5);
  // Ids pad the same coordinate differently: the transition has 10, while the surface binding
  // above and the interior map id use 010. Neither can be built by copying the other's suffix.
  EXPECT_EQ(tavern.EntranceTransitionId, parent + ":L000:transition:interior-enter:126:10");
  const auto& gate = slice.MenuSurfaces[2];
  // A gate is a menu surface without an interior behind it, so it has no variant and no map id.
  // That leaves five entrances among the six surfaces.
  EXPECT_EQ(gate.DispatchDisposition, "SOURCE_SPECIAL_GATE_ACTION");
  EXPECT_FALSE(gate.InteriorVariant.has_value());
  EXPECT_TRUE(gate.InteriorMapId.empty());

  // Two taverns, the palace shared by both its doors, and the equipment store.
  ASSERT_EQ(slice.InteriorInstances.size(), 4u);
  // The palace variant depends on the town's position and flags, not on the word of the door, so
  // both doors agree on one template.
  const auto palace_variant = ResolveTemplateVariant(
      town.plan.DistantLand.ContinentalX, town.plan.DistantLand.ContinentalY, town.plan.AuthoredFlags);
  const auto& palace = *std::ranges::find_if(slice.InteriorInstances,
                                             [](const auto& i) { return i.InteriorFamily == "TOWNPAL"; });
  EXPECT_EQ(palace.InteriorMapId, "VULDO-MAP-INTERIOR-P03-S14-PALACE");
  EXPECT_EQ(palace.SourceMifName, fmt::format("TOWNPAL{}.MIF", palace_variant));
  EXPECT_THAT(palace.EntranceTransitionIds, ElementsAre(parent + ":L000:transition:interior-enter:126:16",
                                                        parent + ":L000:transition:interior-enter:126:18"));
  const auto& inn = *std::ranges::find_if(
      slice.InteriorInstances, [&](const auto& i) { return i.InteriorMapId == tavern.InteriorMapId; });
  EXPECT_EQ(inn.InteriorMapId, "VULDO-MAP-INTERIOR-P03-S14-L000-X126-Y010");
  EXPECT_EQ(inn.SourceMifName, "TAVERN5.MIF");
  // The middle of cell 5 when a cell is 128 units wide: 640 + 64 = 704. It is the same column as
  // the exit in the transition id below.
  EXPECT_EQ(inn.EntryRawX, 5 * 128 + 64);
  EXPECT_EQ(inn.ReturnBinding.X, SettlementInstall::InteriorExit.X);
  EXPECT_EQ(inn.ReturnBinding.Y, SettlementInstall::InteriorExit.Y);
  EXPECT_EQ(inn.ReturnBinding.SourceAssetId, "TAV_DOOR.IMG");
  EXPECT_EQ(inn.ReturnBinding.TransitionId, inn.InteriorMapId + ":L000:transition:interior-exit:05:09");
  // The return target contains both ids, so each interior has its own way back to the parent.
  EXPECT_EQ(inn.ReturnBinding.DestinationId, parent + ":runtime-return:" + inn.InteriorMapId);
  // Four interiors need only three records, because both taverns use TAVERN5.MIF.
  EXPECT_EQ(slice.SourceRecords.size(), 3u);

  // A given variant replaces the computed one and is range-checked, not clamped: 3 is accepted,
  // while 0 and 4 throw.
  const auto retained =
      Interiors::BuildLocationSliceFromSession(*town.session, town.plan, town.install->Profile(), 3);
  EXPECT_EQ(std::ranges::find_if(retained.InteriorInstances,
                                 [](const auto& i) { return i.InteriorFamily == "TOWNPAL"; })
                ->SourceMifName,
            "TOWNPAL3.MIF");
  for (const auto variant : {0, 4})
    EXPECT_VULDO_ERROR(
        Interiors::BuildLocationSliceFromSession(*town.session, town.plan, town.install->Profile(), variant),
        ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(SettlementInteriorSlice, ValidationBindsTheSliceToItsPlanAndTemplates) {
  const Town town;
  const auto slice =
      Interiors::BuildLocationSliceFromSession(*town.session, town.plan, town.install->Profile(), {});
  auto other = town.plan;
  // Only the plan's map id differs, and the error names the plan that was passed in, not the
  // slice's own settlement.
  other.MapId = "VULDO-MAP-LOCATION-P03-S15";
  EXPECT_VULDO_ERROR(slice.Validate(other), ErrorKind::InvalidData,
                     "SETTLEMENT_LOCATION_INTERIOR_SLICE_INVALID:VULDO-MAP-LOCATION-P03-S15");
  // MIF names are compared without regard to case, but a changed hash below breaks the slice's
  // identity.
  auto lower = slice;
  lower.SourceRecords[0].MifName = ToLower(lower.SourceRecords[0].MifName);
  EXPECT_NO_THROW(lower.Validate(town.plan));
  auto changed = slice;
  changed.SourceRecords[0].MifSha256 = std::string(64, '0');
  EXPECT_VULDO_ERROR(changed.Validate(town.plan), ErrorKind::InvalidData,
                     "SETTLEMENT_LOCATION_INTERIOR_SOURCE_IDENTITY_INVALID:VULDO-MAP-LOCATION-P03-S14");
}

TEST(SettlementInteriorCatalogBuild, MeasuresTheWorldAndIsRefusedWithOneTotalChanged) {
  const auto registry = SettlementInstall({}).Registry();
  const SettlementInstall install(RequiredNames(registry, true));
  auto profile = install.Profile();
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(install.Path());
  const auto settlements = Compiler::BuildCatalog(install.Path(), install.Registry(), sources, profile);
  // The unchecked build is what makes measuring possible, since the checked one needs the totals
  // beforehand.
  const auto measured = Interiors::BuildCatalogUnchecked(install.Path(), settlements, sources, profile);
  const auto totals = Interiors::MeasureWorldTotals(measured);
  // Six surfaces and four interiors in each of the 257 settlements.
  EXPECT_EQ(totals.MenuSurfaces, 6 * 257);
  // Five entrances and one gate make up the six surfaces. Two entrances share the palace, so there
  // are four interiors, three of them ordinary.
  EXPECT_EQ(totals.Entrances, 5 * 257);
  EXPECT_EQ(totals.GateSurfaces, 257);
  EXPECT_EQ(totals.Interiors, 4 * 257);
  EXPECT_EQ(totals.OrdinaryInteriors, 3 * 257);
  // An absent total becomes 0 and fails. This is a lower bound because palace variants may differ
  // between settlements.
  EXPECT_GE(totals.TemplatesInUse.value_or(0), 3);

  // The profile has no world totals yet, and the error names the first one missing.
  EXPECT_VULDO_ERROR(Interiors::BuildCatalog(install.Path(), settlements, sources, profile),
                     ErrorKind::InvalidData,
                     "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:MenuSurfaces:--whole-world");
  profile.World = totals;
  const auto catalog = Interiors::BuildCatalog(install.Path(), settlements, sources, profile);
  // The checked build yields the same catalog as the unchecked one; the totals only decide whether
  // it is released.
  EXPECT_EQ(catalog, measured);
  const auto text = Interiors::SerializeCanonical(catalog, profile);
  EXPECT_TRUE(text.ends_with("]\n}\n"));
  // Lines end in a bare newline, so the text does not depend on the platform's line endings.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // One below the true count of 257. Unlike an absent total, a wrong one is reported without its
  // name.
  profile.World.GateSurfaces = 256;
  EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(catalog, profile.World), ErrorKind::InvalidData,
                     "Settlement interior-instance catalog identity or denominator is invalid.");
}

}  // namespace
}  // namespace vuldo
