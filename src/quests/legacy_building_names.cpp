/*
 * Repairs the quests of a loaded save in two passes that share the same helpers. Repair first lets
 * BindOriginalCityGiverIdentities give open tavern work its giver's building identity, then runs
 * RepairOne over the eligible artifact, palace and tavern quests. Both passes find the building
 * through NameOf and run each quest inside Guard, which turns an exception into a warning and
 * counts the steps that return true. RepairOne finishes its checks and works out the new name
 * before its first write, so a quest that fails a check keeps its old name, references and journal
 * text.
 */
#include "quests/legacy_building_names.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/settlements/building_names.h"
#include "population/dialogue/citizen_names.h"

namespace vuldo::VuldoLegacyQuestBuildingNamesV01 {

namespace {

using enum VuldoQuestLifecycleV01;
using Quest = VuldoQuestInstanceRuntimeStateV01;
namespace Names = VuldoSettlementBuildingNameAuthorityV01;

// An interior with the plan of its parent exterior and the name binding of the entrance chosen for
// it. All three are held by value, so the result outlives the binding map that NameOf builds
// locally.
struct Named {
  VuldoSettlementInteriorInstanceV01 Interior;
  VuldoSettlementLocationPlanV01 Plan;
  VuldoSettlementBuildingNameBindingV01 Binding;
};

// The first entrance (by Y, X, id) into the interior that has a name, optionally of one family.
std::optional<Named> NameOf(const VuldoSettlementExactSourceIndexV01& index,
                            const VuldoSettlementInteriorInstanceV01& interior, std::string_view family) {
  const auto plan = index.RequireExterior(interior.ParentMapId);
  const auto slice = index.RequireInteriorSlice(interior.ParentMapId);
  const auto& surfaces = slice->InteriorSlice.MenuSurfaces;
  const auto bindings = Names::BuildBindings(plan, surfaces);
  std::vector<const VuldoSettlementMenuSurfaceBindingV01*> entrances;
  for (const auto& surface : surfaces) {
    if (surface.InteriorMapId != interior.InteriorMapId) continue;
    const auto binding = bindings.find(surface.SurfaceBindingId);
    // A surface without a binding is passed over, not treated as an error, and an empty family
    // accepts every family.
    if (binding == bindings.end() || (!family.empty() && binding->second.BuildingFamily != family)) continue;
    entrances.push_back(&surface);
  }
  if (entrances.empty()) return std::nullopt;
  // Y decides, then X, then the id, so the choice does not depend on the order of the surfaces: of
  // entrances at (Y 4, X 9) and (Y 5, X 1) the first is taken.
  const auto first = std::ranges::min(
      entrances, {}, [](const auto* s) { return std::tie(s->Y, s->X, s->SurfaceBindingId); });
  return Named{interior, plan, bindings.at(first->SurfaceBindingId)};
}

void Guard(const Quest& quest, const char* what, const WarningSink& warnings,
           const std::function<bool()>& step, std::size_t& count) {
  try {
    if (step()) ++count;
  } catch (const std::exception& error) {
    // Calling an empty std::function would itself throw out of this handler, so the sink is tested
    // first.
    if (warnings) warnings(std::string(what) + quest.QuestInstanceId + ": " + error.what());
  }
}

std::string DisplayName(const Named& named, const Quest& quest, const VuldoWorldLocationRegistryV02& world,
                        const std::function<const VuldoCitizenDialogueCatalogV01&()>& catalog) {
  const std::string& name_template = named.Binding.DisplayNameTemplate;
  // A template without a '%' is already a finished name; the catalog is asked for only when an
  // owner has to be generated.
  if (name_template.find('%') == std::string::npos) return name_template;
  const auto& location = world.Require(named.Interior.ParentLocationId);
  const std::uint32_t seed = location.SourceSeed() + static_cast<std::uint32_t>(named.Binding.SourceRowIndex);
  // The lowest bit of the seed picks the gender: location seed 1000 and row 3 give 1003, which is
  // odd and so female.
  const auto gender =
      (seed & 1u) == 0 ? VuldoCitizenDialogueGenderV01::Male : VuldoCitizenDialogueGenderV01::Female;
  // As the quest candidates name it: race 7 in the central province, where directions use local race 0.
  const std::string owner = VuldoCitizenNameRuntimeV01::GenerateHumanName(
      std::clamp(location.ProvinceIndex, 0, 7), gender,
      seed + static_cast<std::uint32_t>(quest.SourceCandidatePoolIndex) * 16777216u, catalog().NameChunks);
  return Names::ResolveDisplayName(name_template, owner, Names::CityTypeWord(location.LocationClass));
}

// Returns false when nothing differs and true after a rewrite. Mismatches are thrown, so that
// Guard reports them for this quest and the loop goes on with the next.
bool RepairOne(Quest& quest, VuldoJournalStateV01& journal, const VuldoSettlementExactSourceIndexV01& index,
               const VuldoWorldLocationRegistryV02& world,
               const std::function<const VuldoCitizenDialogueCatalogV01&()>& catalog) {
  const bool artifact = quest.Family == VuldoQuestFamilyV01::Artifact;
  // An artifact quest names the building it came from, the other families the building they send
  // the player to.
  const std::string& target = artifact ? quest.OriginMapId : quest.TargetMapId;
  const std::string token = artifact ? "%nt" : "%tl";
  const auto interior = index.TryGetInterior(target);
  // The map id alone is not enough: the interior must also belong to the location, and for
  // generated work be the very building, that the quest recorded. Otherwise the name of a
  // different building could be written into the quest.
  const bool bound = interior && (artifact ? interior->ParentLocationId == quest.OriginLocationId
                                           : interior->InteriorLocationId == quest.DestinationLocationId &&
                                                 interior->InteriorMapId == quest.TargetBuildingInstanceId);
  RequireOperation(bound, "LEGACY_QUEST_BUILDING_IDENTITY_MISMATCH");
  const auto named = NameOf(index, *interior, "");
  RequireOperation(named.has_value(), "LEGACY_QUEST_BUILDING_NAME_UNAVAILABLE");
  const auto& binding = named->Binding;
  bool context_ok = true;
  if (artifact) {
    context_ok = binding.BuildingFamily == "TAVERN";
  } else {
    // The entry cell packed into one number, Y times 128 plus X: Y 10 and X 5 give 1285. A quest
    // may hold this number in place of the binding's row.
    const std::int32_t row = interior->EntryRawY * 128 + interior->EntryRawX;
    // Pool, province and slot must agree exactly, while the row is accepted in either form; the
    // packed form is replaced by the binding's row further down.
    context_ok = Names::SourcePoolForFamily(binding.BuildingFamily) == quest.SourceCandidatePoolIndex &&
                 named->Plan.ProvinceIndex == quest.SourceProvinceIndex &&
                 named->Plan.SourceSlot == quest.SourceDestinationSlot &&
                 (quest.SourceTargetRowIndex == binding.SourceRowIndex || quest.SourceTargetRowIndex == row);
  }
  const std::string* old = nullptr;
  if (quest.DialogueContext)
    if (const auto found = quest.DialogueContext->Values.find(token);
        found != quest.DialogueContext->Values.end())
      old = &found->second;
  // A non-null `old` also proves that DialogueContext is set, which the writes below rely on.
  RequireOperation(context_ok && old != nullptr && !IsBlank(*old), "LEGACY_QUEST_BUILDING_CONTEXT_MISMATCH");
  // A copy, because `old` points at the very value that is overwritten below, while the old name
  // is still needed for comparing "%tl".
  const std::string old_name = *old;
  const std::string new_name = DisplayName(*named, quest, world, catalog);
  // Generated work can carry the right name and still hold a packed row or another type id, so the
  // name alone does not decide whether there is work to do.
  const bool references_differ = !artifact && (quest.SourceTargetRowIndex != binding.SourceRowIndex ||
                                               quest.SourceTargetTypeId != binding.FirstIndex);
  if (new_name == old_name && !references_differ) return false;
  // Only entries that refer to this quest are touched, so another quest's entry that mentions the
  // same old name keeps its text.
  for (auto& entry : journal.Entries)
    if (std::ranges::find(entry.SemanticReferences, quest.QuestInstanceId) != entry.SemanticReferences.end())
      entry.Text = ReplaceAll(entry.Text, old_name, new_name);
  auto& values = quest.DialogueContext->Values;
  values[token] = new_name;
  if (artifact) {
    // "%tl" follows only if it held the same old name; one that names another place is left alone.
    const auto tl = values.find(std::string("%tl"));
    if (tl != values.end() && tl->second == old_name) tl->second = new_name;
  } else {
    quest.SourceTargetRowIndex = binding.SourceRowIndex;
    quest.SourceTargetTypeId = binding.FirstIndex;
  }
  return true;
}

}  // namespace

// Skips quests that already have an identity or a DOS record hash, so a second run changes nothing
// for a quest bound by the first.
std::size_t BindOriginalCityGiverIdentities(VuldoQuestRuntimeStateV01& state,
                                            const VuldoSettlementExactSourceIndexV01& index,
                                            const WarningSink& warnings) {
  std::size_t count = 0;
  for (auto& [id, quest] : state.QuestInstances) {
    const bool open = quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Active;
    if (quest.Family != VuldoQuestFamilyV01::TavernWork || quest.OriginalGiverBuildingIdentity ||
        !quest.OriginalDosRecordSha256.empty() || !open)
      continue;
    Guard(
        quest, "Quest giver identity repair deferred for ", warnings,
        [&] {
          const auto interior = index.TryGetInterior(quest.OriginMapId);
          RequireOperation(interior && interior->ParentLocationId == quest.OriginLocationId &&
                               interior->SourceMifName == "TAVERN4.MIF",
                           "LEGACY_CITY_GIVER_SOURCE_IDENTITY_MISMATCH");
          // The family filter keeps an entrance of another family from supplying the identity,
          // even when it comes first by position.
          const auto named = NameOf(index, *interior, "TAVERN");
          RequireOperation(named.has_value(), "LEGACY_CITY_GIVER_SOURCE_BINDING_UNAVAILABLE");
          quest.OriginalGiverBuildingIdentity = Names::SourceBuildingRecordDword(named->Binding);
          return true;
        },
        count);
  }
  return count;
}

std::size_t Repair(VuldoQuestRuntimeStateV01& state, VuldoJournalStateV01& journal,
                   const VuldoSettlementExactSourceIndexV01& index,
                   const VuldoWorldLocationRegistryV02& world,
                   const std::function<const VuldoCitizenDialogueCatalogV01&()>& catalog,
                   const WarningSink& warnings) {
  // The number of bound givers is dropped here; the result counts the second pass alone.
  BindOriginalCityGiverIdentities(state, index, warnings);
  std::size_t count = 0;
  for (auto& [id, quest] : state.QuestInstances) {
    const bool artifact = quest.Family == VuldoQuestFamilyV01::Artifact &&
                          (quest.Lifecycle == Offered || quest.Lifecycle == Declined ||
                           quest.Lifecycle == Active || quest.Lifecycle == Rumored);
    // Unlike artifact quests, generated work is not repaired while Rumored, and only for candidate
    // pools 0, 1 and 3.
    const bool generated =
        (quest.Family == VuldoQuestFamilyV01::Palace || quest.Family == VuldoQuestFamilyV01::TavernWork) &&
        (quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Active) &&
        (quest.SourceCandidatePoolIndex == 0 || quest.SourceCandidatePoolIndex == 1 ||
         quest.SourceCandidatePoolIndex == 3);
    if (!artifact && !generated) continue;
    Guard(
        quest, "Quest directions repair deferred for ", warnings,
        [&] { return RepairOne(quest, journal, index, world, catalog); }, count);
  }
  return count;
}

}  // namespace vuldo::VuldoLegacyQuestBuildingNamesV01
