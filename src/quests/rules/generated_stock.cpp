#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using enum VuldoQuestLifecycleV01;
using Quest = VuldoQuestInstanceRuntimeStateV01;
namespace Generator = VuldoGeneratedQuestOfferGeneratorV01;

void ValidateRefreshContext(const VuldoGeneratedQuestStockRefreshRequestV01& r, const Event& event) {
  std::set<std::string> maps;
  std::set<std::uint32_t> identities;
  bool ok = !IsBlank(r.OriginLocationId) && !IsBlank(r.RoyalMapId) &&
            r.OriginLocationId == event.LocationId && r.OriginProvinceIndex >= 0 &&
            r.OriginProvinceIndex <= 8 && r.OriginSourceSlot >= 0 && r.OriginSourceSlot <= 31 &&
            event.DisplayLevel >= 1;
  for (const auto& inn : r.Inns)
    ok = ok && !IsBlank(inn.MapId) && maps.insert(inn.MapId).second &&
         identities.insert(inn.SourceBuildingIdentity).second;
  RequireData(ok, "GENERATED_QUEST_STOCK_SOURCE_CONTEXT_INVALID");
}

// The inns whose tavern work is under way.
std::set<std::uint32_t> BusyInns(const State& state, const VuldoGeneratedQuestStockRefreshRequestV01& r,
                                 std::int64_t world_minutes) {
  std::set<std::uint32_t> busy;
  for (const auto& [id, quest] : state.QuestInstances) {
    if (quest.Family != VuldoQuestFamilyV01::TavernWork || !OccupiesGeneratedQuestSlot(quest, world_minutes))
      continue;
    if (quest.OriginalGiverBuildingIdentity) {
      busy.insert(*quest.OriginalGiverBuildingIdentity);
    } else if (quest.OriginLocationId == r.OriginLocationId) {
      const auto inn = std::ranges::find(r.Inns, quest.OriginMapId, &VuldoGeneratedQuestStockInnV01::MapId);
      if (inn != r.Inns.end()) busy.insert(inn->SourceBuildingIdentity);
    }
  }
  return busy;
}

std::string NextStockInstanceId(State& state, VuldoQuestFamilyV01 family) {
  std::string id;
  do {
    state.GeneratedQuestStockSequence = CheckedAdd(state.GeneratedQuestStockSequence, std::uint64_t{1});
    id = fmt::format("VULDO-GENERATED-STOCK-{:016X}-{}", state.GeneratedQuestStockSequence, EnumName(family));
  } while (state.QuestInstances.contains(id));
  return id;
}

void RequireTemplate(const VuldoGeneratedQuestGenerationRequestV01& t, const std::string& id,
                     VuldoQuestFamilyV01 family, const VuldoGeneratedQuestStockRefreshRequestV01& r,
                     const std::string& origin_map, const Event& event) {
  RequireData(t.QuestInstanceId == id && t.Family == family && t.OriginLocationId == r.OriginLocationId &&
                  t.OriginMapId == origin_map && t.OriginProvinceIndex == r.OriginProvinceIndex &&
                  t.OriginSourceSlot == r.OriginSourceSlot && t.WorldMinutes == event.WorldMinutes &&
                  t.DisplayLevel == event.DisplayLevel,
              "GENERATED_QUEST_STOCK_TEMPLATE_MISMATCH");
}

// The giver's own quest that still binds him, Offered and Active ones first, then the latest id.
Quest* CurrentGiverQuest(State& state, const VuldoGeneratedQuestGenerationRequestV01& q,
                         std::int64_t world_minutes) {
  Quest* best = nullptr;
  const auto rank = [](const Quest& quest) {
    return quest.Lifecycle == Offered || quest.Lifecycle == Active ? 0 : 1;
  };
  for (auto& [id, quest] : state.QuestInstances) {
    const bool giver =
        q.UsePreparedOriginalStock ? quest.OriginalStockManaged : quest.GiverRoleId == q.GiverRoleId;
    if (quest.Family != q.Family || quest.OriginLocationId != q.OriginLocationId ||
        quest.OriginMapId != q.OriginMapId || !giver || !IsCurrentGeneratedGiverQuest(quest, world_minutes))
      continue;
    if (best == nullptr || rank(quest) < rank(*best) ||
        (rank(quest) == rank(*best) && quest.QuestInstanceId > best->QuestInstanceId))
      best = &quest;
  }
  return best;
}

Result& PresentExistingQuest(const Registry& registry, State& state, Journal& journal, const Event& event,
                             const VuldoGeneratedQuestGenerationRequestV01& q, Quest& x, Result& result) {
  const auto& family = RequireFamily(registry, x.DefinitionId);
  if (x.Family == VuldoQuestFamilyV01::Palace && x.SourceTypeIndex == 6 && x.OriginalTargetEntityId >= 1 &&
      x.OriginalTargetEntityId <= 24 && q.OriginalCreatureSpeciesName && x.DialogueContext)
    Generator::SetOriginalCreatureSpeciesValue(*x.DialogueContext, x.OriginalTargetEntityId,
                                               q.OriginalCreatureSpeciesName);
  const std::string id = x.QuestInstanceId;
  if (x.Lifecycle == Active && x.ObjectiveComplete) {
    Event turn_in;
    turn_in.EventId = event.EventId;
    turn_in.TransactionId = event.TransactionId;
    turn_in.Kind = VuldoQuestEventKindV01::GeneratedQuestTurnedIn;
    turn_in.WorldMinutes = event.WorldMinutes;
    turn_in.DisplayLevel = event.DisplayLevel;
    turn_in.QuestId = id;
    turn_in.LocationId = q.OriginLocationId;
    turn_in.MapId = q.OriginMapId;
    turn_in.BuildingInstanceId = q.OriginMapId;
    turn_in.RoleId = x.GiverRoleId;
    return TurnInGeneratedQuest(registry, state, journal, turn_in, result);
  }
  result.QuestId = id;
  if (x.Lifecycle == Offered || x.Lifecycle == Declined) {
    x.Lifecycle = Offered;
    result.DialogueRequests.push_back(DialogueFromBranch(
        "VULDO-QUEST-DIALOGUE-REPEATED-OFFER-" + id, x.SpeakerName, id, x.StageId,
        family.DialogueBranches.at("OFFER"), *x.DialogueContext, x.OfferEntryOrdinal, ChoiceSet::Offer));
    return Commit(result, "GENERATED_QUEST_EXISTING_OFFER_REOPENED_WITH_FROZEN_CONTEXT");
  }
  const bool failed = x.Lifecycle == Failed || x.Lifecycle == Expired;
  const std::string branch = failed && FindBranch(family, "FAILURE") ? "FAILURE" : "JOURNAL";
  result.DialogueRequests.push_back(
      DialogueFromBranch("VULDO-QUEST-DIALOGUE-" + branch + "-" + id, x.SpeakerName, id, x.StageId,
                         family.DialogueBranches.at(branch), *x.DialogueContext, 0, ChoiceSet::Continue));
  return Commit(result, "GENERATED_QUEST_EXISTING_STATE_DIALOGUE_PRESENTED");
}

const VuldoGeneratedQuestStockEntryV01* StockEntryFor(const State& state,
                                                      const VuldoGeneratedQuestGenerationRequestV01& q,
                                                      std::int64_t world_minutes) {
  const VuldoGeneratedQuestStockEntryV01* found = nullptr;
  for (const auto& entry : state.GeneratedQuestStock) {
    const auto& f = entry.Factory;
    if (f.Family != q.Family || f.OriginLocationId != q.OriginLocationId || f.OriginMapId != q.OriginMapId ||
        HasDeadlinePassed(f.Family, f.DeadlineWorldMinutes, world_minutes))
      continue;
    RequireOperation(found == nullptr, "GENERATED_QUEST_STOCK_ENTRY_NOT_UNIQUE:{}", q.OriginMapId);
    found = &entry;
  }
  return found;
}

Result& SayNoWork(const Registry& registry, const VuldoGeneratedQuestGenerationRequestV01& q,
                  Result& result) {
  if (q.Family == VuldoQuestFamilyV01::TavernWork)
    return Reject(result, "GENERATED_QUEST_SOURCE_NO_OFFER_PRESENTED");
  const VuldoGeneratedQuestFamilyDefinitionV01* first = nullptr;
  for (const auto& family : registry.GeneratedFamilies)
    if (family.Family == q.Family && (first == nullptr || family.SourceTypeIndex < first->SourceTypeIndex))
      first = &family;
  RequireOperation(first != nullptr, "GENERATED_QUEST_DEFINITION_UNKNOWN:{}", EnumName(q.Family));
  const auto* branch = FindBranch(*first, "NO_OFFER");
  if (branch == nullptr) branch = FindBranch(*first, "PREFACE");
  RequireData(branch != nullptr, "QUEST_DIALOGUE_BRANCH_INVALID:{}:NO_OFFER", first->FamilyId);
  result.DialogueRequests.push_back(DialogueFromBranch(
      fmt::format("VULDO-QUEST-DIALOGUE-NO-OFFER-{}-{}", EnumName(q.Family), q.OriginLocationId),
      q.SpeakerName, "", "", *branch, q.DialogueContext, 0, ChoiceSet::Continue));
  return Commit(result, "GENERATED_QUEST_SOURCE_NO_OFFER_PRESENTED");
}

}  // namespace

Result& RefreshGeneratedQuestStock(const Registry& registry, State& state, const Event& event,
                                   Result& result) {
  const auto& r = *event.GeneratedStockRequest;
  ValidateRefreshContext(r, event);
  const auto phase = static_cast<std::uint16_t>((event.WorldMinutes / 1440) & 31);
  if (state.OriginalGeneratedQuestRefreshPhase == phase)
    return Reject(result, "GENERATED_QUEST_STOCK_PHASE_UNCHANGED");
  std::vector<std::string> stale;
  for (const auto& [id, quest] : state.QuestInstances)
    if (quest.OriginalStockManaged && quest.ObjectivePhase == VuldoGeneratedQuestObjectivePhaseV01::None &&
        !quest.RewardCommitted &&
        (quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Expired))
      stale.push_back(id);
  for (const auto& id : stale) state.QuestInstances.erase(id);
  state.GeneratedQuestStock.clear();
  state.OriginalGeneratedQuestRefreshPhase = phase;
  if (r.OriginProvinceIndex == 8) return Commit(result, "GENERATED_QUEST_ARRIVAL_STOCK_REFRESHED");

  VuldoQuestRngV01 rng(r.FactorySeed);
  const std::uint16_t v = rng.NextUInt16();
  const auto occupying = [&](VuldoQuestFamilyV01 family) {
    return static_cast<std::int32_t>(std::ranges::count_if(state.QuestInstances, [&](const auto& entry) {
      return entry.second.Family == family && OccupiesGeneratedQuestSlot(entry.second, event.WorldMinutes);
    }));
  };
  const std::int32_t palace_busy = occupying(VuldoQuestFamilyV01::Palace);
  const std::int32_t tavern_busy = occupying(VuldoQuestFamilyV01::TavernWork);
  const bool palace = palace_busy < 4 && v % 20 < event.DisplayLevel - 1;
  const auto family = palace ? VuldoQuestFamilyV01::Palace : VuldoQuestFamilyV01::TavernWork;
  const std::int32_t inns = static_cast<std::int32_t>(r.Inns.size());
  const std::int32_t offers = palace ? 1 : std::max(0, std::min(4 - tavern_busy, inns - tavern_busy));
  auto busy = BusyInns(state, r, event.WorldMinutes);

  for (std::int32_t n = 0; n < offers; ++n) {
    const VuldoGeneratedQuestStockInnV01* inn = nullptr;
    if (!palace) {
      for (int pick = 0; pick < 1024 && inn == nullptr; ++pick) {
        const auto& candidate = r.Inns[static_cast<std::size_t>(rng.NextOriginalRangeExclusive(0, inns))];
        if (busy.insert(candidate.SourceBuildingIdentity).second) inn = &candidate;
      }
      RequireData(inn != nullptr, "GENERATED_QUEST_STOCK_INN_SELECTION_DID_NOT_TERMINATE");
    }
    const std::string id = NextStockInstanceId(state, family);
    const std::string origin_map = inn ? inn->MapId : r.RoyalMapId;
    const std::optional<std::uint32_t> giver =
        inn ? std::optional(inn->SourceBuildingIdentity) : std::nullopt;
    const auto found = r.Templates.find(id);
    if (found == r.Templates.end()) {
      result.RequiredGeneratedStockSource =
          VuldoGeneratedQuestStockSourceRequestV01{id, family, origin_map, giver};
      return Reject(result, GeneratedQuestStockSourceRequired);
    }
    RequireTemplate(found->second, id, family, r, origin_map, event);
    auto request = found->second;
    request.QuestRngState = rng.State;
    request.OriginalFactoryIdentitySeed = r.FactorySeed;
    auto factory = Generator::PrepareFactory(registry, request);
    factory.Validate();
    rng = VuldoQuestRngV01(factory.QuestRngState);
    state.GeneratedQuestStock.push_back({std::move(factory), giver});
  }
  return Commit(result, "GENERATED_QUEST_ARRIVAL_STOCK_REFRESHED");
}

Result& InteractGeneratedQuestGiver(const Registry& registry, State& state, Journal& journal,
                                    const Event& event, Result& result) {
  auto q = *event.GeneratedQuestRequest;
  const bool ok = (q.Family == VuldoQuestFamilyV01::Palace || q.Family == VuldoQuestFamilyV01::TavernWork) &&
                  !IsBlank(q.OriginLocationId) && !IsBlank(q.GiverRoleId) && !IsBlank(q.OriginMapId) &&
                  !IsBlank(q.SpeakerName) && q.WorldMinutes == event.WorldMinutes &&
                  q.DisplayLevel == event.DisplayLevel;
  RequireData(ok, "GENERATED_QUEST_NATURAL_INTERACTION_CONTEXT_INVALID");
  q.DialogueContext.Validate();
  if (Quest* current = CurrentGiverQuest(state, q, event.WorldMinutes))
    return PresentExistingQuest(registry, state, journal, event, q, *current, result);

  const VuldoGeneratedQuestStockEntryV01* entry =
      q.UsePreparedOriginalStock ? StockEntryFor(state, q, event.WorldMinutes) : nullptr;
  const auto bound = std::ranges::count_if(state.QuestInstances, [&](const auto& e) {
    const Quest& quest = e.second;
    return quest.Family == q.Family &&
           (quest.Lifecycle == Active || (quest.Family == VuldoQuestFamilyV01::Palace &&
                                          (quest.Lifecycle == Failed || quest.Lifecycle == Expired) &&
                                          IsCurrentGeneratedGiverQuest(quest, event.WorldMinutes)));
  });
  const bool possible =
      q.QuestAvailable && (entry != nullptr || !q.UsePreparedOriginalStock) &&
      (q.Family != VuldoQuestFamilyV01::Palace || (q.OriginProvinceIndex != 8 && event.DisplayLevel > 1)) &&
      bound < 4;
  if (!possible) return SayNoWork(registry, q, result);
  if (entry != nullptr) q.QuestInstanceId = entry->Factory.QuestInstanceId;
  if (q.EligibleCandidates.empty()) return Reject(result, GeneratedQuestCandidatesRequired);
  q.QuestRngState = state.QuestRngState;
  VuldoGeneratedQuestOfferV01 offer;
  if (entry != nullptr) {
    offer = Generator::PreviewPreparedFactory(registry, q, entry->Factory, state.QuestRngState);
    offer.OriginalStockManaged = true;
    offer.OriginalGiverBuildingIdentity = entry->GiverBuildingIdentity;
  } else {
    offer = Generator::Generate(registry, q);
  }
  OfferGeneratedQuest(registry, state, event, offer, result);
  if (!result.Committed) return result;
  if (entry != nullptr) {
    const std::string id = entry->Factory.QuestInstanceId;
    std::erase_if(state.GeneratedQuestStock, [&](const auto& e) { return e.Factory.QuestInstanceId == id; });
  }
  state.QuestRngState = offer.QuestRngState;
  state.QuestRngConsumptionCount =
      AddQuestRngConsumption(state.QuestRngConsumptionCount, offer.QuestRngConsumptionCount);
  result.Code = "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED";
  return result;
}

}  // namespace vuldo::VuldoQuestRuntimeV01
