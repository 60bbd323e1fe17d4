/*
 * Checks how quests from older saves are brought into line with the building names and giver
 * identities of a compiled settlement. The fixture builds a settlement index from a test install
 * and looks up a real tavern in it. One test stores quests with an outdated name and expects the
 * repair to change just the matching quest and its journal entry. The other gives a quest an
 * origin that isn't a tavern and expects a warning and no change.
 */
#include "quests/legacy_building_names.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "maps/settlements/location_compiler.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Legacy = VuldoLegacyQuestBuildingNamesV01;
using testing::SettlementInstall;

// Province 3, slot 14. The quests below repeat these numbers in their source indexes and location
// ids, so they have to agree.
constexpr const char* Town = "VULDO-MAP-LOCATION-P03-S14";

class LegacyBuildingNames : public ::testing::Test {
 protected:
  // The install is made twice. The first serves only to supply the registry that tells which MIF
  // files the town needs; the second contains those files and is what the index is built from.
  LegacyBuildingNames() {
    const auto registry = SettlementInstall({}).Registry();
    install_ =
        std::make_unique<SettlementInstall>(VuldoSettlementLocationCompilerV01::ResolveRequiredSourceMifNames(
            registry.Require("VULDO-LOCATION-P03-S14")));
    index_ = VuldoSettlementExactSourceIndexV01::Build(install_->Session(), install_->Profile());
    catalog_.NameChunks.assign(58, {"Ar", "Bel", "Cor"});
  }

  // A tavern of the town, its interior and the name the settlement gives it.
  std::pair<VuldoSettlementInteriorInstanceV01, VuldoSettlementBuildingNameBindingV01> Tavern() const {
    // Names are keyed by surface binding id, so each menu surface is matched to its name before
    // the family is tested. Throwing when no tavern is found stops the test before it can check
    // the wrong building.
    const auto names = index_->RequireBuildingNames(Town);
    const auto slice = index_->RequireInteriorSlice(Town);
    for (const auto& surface : slice->InteriorSlice.MenuSurfaces) {
      const auto name = names.find(surface.SurfaceBindingId);
      if (name != names.end() && name->second.BuildingFamily == "TAVERN")
        return {index_->RequireInterior(surface.InteriorMapId), name->second};
    }
    throw std::logic_error("no tavern");
  }

  // Declared before the index, so it is destroyed after it.
  std::unique_ptr<SettlementInstall> install_;
  std::shared_ptr<VuldoSettlementExactSourceIndexV01> index_;
  VuldoCitizenDialogueCatalogV01 catalog_;
};

TEST_F(LegacyBuildingNames, RenameTheTargetTavernInTheQuestAndItsJournalOnly) {
  const auto [interior, binding] = Tavern();
  VuldoQuestRuntimeStateV01 state;
  VuldoQuestInstanceRuntimeStateV01 quest;
  quest.QuestInstanceId = "T";
  quest.Family = VuldoQuestFamilyV01::TavernWork;
  quest.Lifecycle = VuldoQuestLifecycleV01::Active;
  quest.OriginalDosRecordSha256 = std::string(64, 'a');
  quest.SourceCandidatePoolIndex = 0;
  quest.SourceProvinceIndex = 3;
  quest.SourceDestinationSlot = 14;
  // Row and type come from the binding just found, so the quest points at the very tavern whose
  // name is expected.
  quest.SourceTargetRowIndex = binding.SourceRowIndex;
  quest.SourceTargetTypeId = binding.FirstIndex;
  quest.TargetMapId = interior.InteriorMapId;
  quest.TargetBuildingInstanceId = interior.InteriorMapId;
  quest.DestinationLocationId = interior.InteriorLocationId;
  quest.DialogueContext->PlayerFullName = "Aldra Venn";
  quest.DialogueContext->Values = {{"%tl", "The Old Sign"}};
  state.QuestInstances.insert({"T", quest});
  // Same building and same old name, but palace work from pool 2: the repair must pass it over.
  auto skipped = quest;
  skipped.QuestInstanceId = "P";
  skipped.Family = VuldoQuestFamilyV01::Palace;
  skipped.SourceCandidatePoolIndex = 2;
  state.QuestInstances.insert({"P", skipped});
  VuldoJournalStateV01 journal;
  journal.Entries.push_back(
      {"VULDO-JOURNAL-T", VuldoJournalStatusV01::Active, "Go to The Old Sign.", 0, {"T"}});
  // Contains the same old name but belongs to quest X, so replacing the name across the whole
  // journal would be caught here.
  journal.Entries.push_back(
      {"VULDO-JOURNAL-X", VuldoJournalStatusV01::Active, "The Old Sign too.", 0, {"X"}});
  std::vector<std::string> warnings;
  // The return type is spelled out because a plain lambda would return a copy of the catalog.
  const auto catalog = [&]() -> const VuldoCitizenDialogueCatalogV01& { return catalog_; };

  EXPECT_EQ(Legacy::Repair(state, journal, *index_, index_->WorldRegistry(), catalog,
                           [&](const std::string& w) { warnings.push_back(w); }),
            1u);
  const std::string renamed = state.QuestInstances.at("T").DialogueContext->Values.at("%tl");
  EXPECT_NE(renamed, "The Old Sign");
  EXPECT_EQ(renamed.find('%'), std::string::npos);
  EXPECT_EQ(journal.Entries[0].Text, "Go to " + renamed + ".");
  EXPECT_EQ(journal.Entries[1].Text, "The Old Sign too.");
  EXPECT_EQ(state.QuestInstances.at("P").DialogueContext->Values.at("%tl"), "The Old Sign");
  EXPECT_TRUE(warnings.empty());
  // Once in line, nothing is rewritten again.
  EXPECT_EQ(Legacy::Repair(state, journal, *index_, index_->WorldRegistry(), catalog), 0u);
}

TEST_F(LegacyBuildingNames, AGiverInAnotherBuildingThanATavernIsReportedAndLeftAlone) {
  VuldoQuestRuntimeStateV01 state;
  VuldoQuestInstanceRuntimeStateV01 quest;
  quest.QuestInstanceId = "G";
  quest.Family = VuldoQuestFamilyV01::TavernWork;
  quest.Lifecycle = VuldoQuestLifecycleV01::Offered;
  quest.OriginMapId = "VULDO-MAP-INTERIOR-P03-S14-PALACE";
  quest.OriginLocationId = "VULDO-LOCATION-P03-S14";
  state.QuestInstances.insert({"G", quest});
  std::vector<std::string> warnings;
  // The count covers bound quests only. A mismatch adds nothing to it and goes to the warning
  // callback with the quest id and the reason.
  EXPECT_EQ(Legacy::BindOriginalCityGiverIdentities(state, *index_,
                                                    [&](const std::string& w) { warnings.push_back(w); }),
            0u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Quest giver identity repair deferred for G: LEGACY_CITY_GIVER_SOURCE_IDENTITY_MISMATCH");
  EXPECT_FALSE(state.QuestInstances.at("G").OriginalGiverBuildingIdentity.has_value());
}

}  // namespace
}  // namespace vuldo
