/*
 * Turns a generation request into one prepared palace or tavern quest record whose type,
 * destination, deadline, reward and codes come from a single random generator seeded by the
 * request. PrepareFactory validates the request, draws the type, finds the matching registry
 * family and has ConstructTavern or ConstructPalace fill a Construction, which it then copies into
 * the record. The generator is passed by reference through the selectors, so the order and number
 * of draws are part of the result: adding, dropping or moving one changes what a given seed
 * yields. Empty candidate pools and unusable tables raise errors; there is no fallback quest.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "quests/generated/generated_quest_generator.h"

namespace vuldo::VuldoGeneratedQuestOfferGeneratorV01 {

namespace {

using Candidate = VuldoGeneratedQuestCandidateV01;
using Request = VuldoGeneratedQuestGenerationRequestV01;
using Family = VuldoGeneratedQuestFamilyDefinitionV01;

// SelectThresholdBand draws 0 to 19 against this table. Draws 0 and 1 give band 0, 3 to 6 give
// band 2 and 16 to 19 give band 7; the band then picks a row of PalaceOpponentCodes.
constexpr std::array<std::int32_t, 8> PalaceConstructorBandThresholds{1, 2, 6, 8, 10, 12, 15, 20};
// Read as rows of three codes, one row per constructor band. The size is tied to the literal 27 in
// SelectPalaceOpponentCode's range check.
constexpr std::array<std::int32_t, 27> PalaceOpponentCodes{6, 2, 1, 2, 4, 3, 4, 0, 6, 4, 6, 1, 3, 0,
                                                           7, 6, 7, 3, 7, 5, 4, 7, 6, 5, 4, 0, 0};
// Exclusive upper bounds for a draw of 0 to 19. The last entry here and in the next table must
// stay above 19, or the search runs past the columns.
constexpr std::array<std::int32_t, 5> LocalOpponentColumns{6, 12, 16, 18, 20};
constexpr std::array<std::int32_t, 3> RemoteOpponentColumns{12, 17, 20};
constexpr std::array<std::int32_t, 14> PalaceLocalTargetEntityCodes{8,  10, 11, 12, 14, 14, 15,
                                                                    16, 17, 18, 20, 21, 22, 23};
// Must stay ascending and parallel to PalaceLevelTargetEntityCodes, because an index found here is
// used there.
constexpr std::array<std::int32_t, 14> PalaceLevelTargetThresholds{3,  4,  5,  6,  7,  9,  10,
                                                                   11, 12, 13, 15, 17, 18, 20};
constexpr std::array<std::int32_t, 14> PalaceLevelTargetEntityCodes{8,  10, 11, 12, 14, 14, 15,
                                                                    16, 17, 18, 20, 21, 22, 23};

// What the constructor steps decide besides the candidate.
struct Construction {
  // Stays empty for palace types 4 to 6, which aim at a local target instead of a candidate.
  std::optional<Candidate> Chosen;
  std::int32_t Pool = 0;
  std::int32_t AuxiliaryRoll = 0;
  // Stays 0 for types that select no context, and PrepareFactory writes that 0 over the record's
  // own default of -1.
  std::int32_t ContextCoefficient = 0;
  // In this and the following codes, -1 means that the quest type did not set the value.
  std::int32_t GenderFlag = -1;
  std::int32_t Relation = -1;
  std::int32_t ConstructorBand = -1;
  std::int32_t RewardBand = -1;
  std::int32_t ClassCode = -1;
  std::int32_t Opponent = -1;
  std::int32_t TargetEntity = -1;
  std::int32_t LocalSubtype = -1;
  std::int32_t LocalVariant = -1;
  bool Eligible = false;
  std::int64_t Deadline = 0;
  std::int64_t Reward = 0;
  std::uint32_t Identity = 0;
};

std::int32_t Mod(std::uint16_t v, std::int32_t n) { return static_cast<std::int32_t>(v) % n; }

// Gives the selectors a fixed order, since they take the first candidate or index the list by a
// draw. The outcome then does not depend on how the request lists its candidates, unless all
// compared keys tie.
bool CandidateOrder(const Candidate* a, const Candidate* b, bool by_pool) {
  if (by_pool && a->SourcePoolIndex != b->SourcePoolIndex) return a->SourcePoolIndex < b->SourcePoolIndex;
  if (a->SourceTargetRowIndex != b->SourceTargetRowIndex)
    return a->SourceTargetRowIndex < b->SourceTargetRowIndex;
  if (a->TargetMapId != b->TargetMapId) return a->TargetMapId < b->TargetMapId;
  return a->TargetSpeakerName < b->TargetSpeakerName;
}

// The pointers refer into request.EligibleCandidates, so the request must outlive the list. The
// stable sort leaves full ties in request order, and an empty result is returned for the caller to
// reject.
std::vector<const Candidate*> Candidates(const Request& request,
                                         const std::function<bool(const Candidate&)>& keep,
                                         bool by_pool = false) {
  std::vector<const Candidate*> list;
  for (const auto& candidate : request.EligibleCandidates)
    if (keep(candidate)) list.push_back(&candidate);
  std::ranges::stable_sort(
      list, [&](const Candidate* a, const Candidate* b) { return CandidateOrder(a, b, by_pool); });
  return list;
}

// Scans the whole registry instead of stopping at the first match, so a second active, bindable
// definition of the same family and type fails just as a lacking one does.
const Family& FamilyFor(const VuldoQuestRegistryV01& registry, VuldoQuestFamilyV01 family,
                        std::int32_t type) {
  const Family* found = nullptr;
  for (const auto& f : registry.GeneratedFamilies) {
    if (f.Family != family || f.SourceTypeIndex != type || !f.ActiveOriginalFamily ||
        !f.ProductBindingAllowed)
      continue;
    RequireOperation(found == nullptr, "GENERATED_QUEST_FAMILY_NOT_UNIQUE:{}:{}", EnumName(family), type);
    found = &f;
  }
  RequireOperation(found != nullptr, "GENERATED_QUEST_FAMILY_NOT_UNIQUE:{}:{}", EnumName(family), type);
  return *found;
}

// Redraws both pool and candidate when the pick lies on the origin map, leaving in pool the value
// of the accepted attempt. An empty pool fails at once and causes no redraw. Pool 2 takes the
// first ordered candidate without a second draw and is exempt from the origin-map test.
const Candidate& SelectTavernCandidate(VuldoQuestRngV01& rng, const Request& request, std::int32_t& pool) {
  for (int attempt = 0; attempt < 256; ++attempt) {
    pool = Mod(rng.NextUInt16(), 4);
    const auto list = Candidates(request, [&](const Candidate& c) {
      return c.SourcePoolIndex == pool && c.SourceProvinceIndex == request.OriginProvinceIndex &&
             c.SourceDestinationSlot == request.OriginSourceSlot;
    });
    RequireData(!list.empty(), "TAVERN_QUEST_SOURCE_POOL_EMPTY:{}", pool);
    const Candidate* pick = pool == 2 ? list.front()
                                      : list[static_cast<std::size_t>(rng.NextOriginalRangeExclusive(
                                            0, static_cast<std::int32_t>(list.size())))];
    if (pool == 2 || pick->TargetMapId != request.OriginMapId) return *pick;
  }
  Throw(ErrorKind::InvalidData, "TAVERN_QUEST_TARGET_REJECTION_DID_NOT_TERMINATE");
}

// Draws a slot until it differs from the origin's, then the eligibility flag, the target pool and,
// for pools other than 2 and 6, a candidate.
const Candidate& SelectPalaceRemoteCandidate(VuldoQuestRngV01& rng, const Family& family,
                                             const Request& request, std::int32_t& pool, bool& eligible) {
  std::int32_t slot = -1;
  for (int draw = 0; draw < 64 && slot < 0; ++draw) {
    const std::int32_t value = Mod(rng.NextUInt16(), 32);
    if (value != request.OriginSourceSlot) slot = value;
  }
  RequireData(slot >= 0, "PALACE_QUEST_DESTINATION_SELECTION_DID_NOT_TERMINATE");
  const auto at_slot = [&](const Candidate& c) {
    return c.SourcePoolIndex != 7 && c.SourceProvinceIndex == request.OriginProvinceIndex &&
           c.SourceDestinationSlot == slot;
  };
  // Tested before the pool is drawn, so a slot with no remote candidate is reported apart from one
  // that merely lacks the chosen pool.
  RequireData(!Candidates(request, at_slot, true).empty(), "PALACE_QUEST_DESTINATION_SLOT_UNBOUND:{}", slot);
  // Level 10 gives 50 and passes for draws 0 to 50; from level 20 on, the test holds for any draw.
  // The flag does not steer the choice below, but its draw still advances the generator.
  eligible = std::int64_t{request.DisplayLevel} * 5 >= Mod(rng.NextUInt16(), 100);
  const std::int32_t r = Mod(rng.NextUInt16(), 25);
  const auto& thresholds = family.SelectionTargetPoolThresholds;
  // The first threshold not below r gives an index into the parallel SelectionTargetPoolValues. A
  // negative pool value there is rejected as unreachable.
  const auto band = std::ranges::find_if(thresholds, [&](std::int32_t t) { return t >= r; });
  const auto index = static_cast<std::size_t>(band - thresholds.begin());
  RequireData(band != thresholds.end() && index < family.SelectionTargetPoolValues.size() &&
                  family.SelectionTargetPoolValues[index] >= 0,
              "PALACE_QUEST_TARGET_POOL_SELECTION_UNREACHABLE");
  pool = family.SelectionTargetPoolValues[index];
  const auto list =
      Candidates(request, [&](const Candidate& c) { return at_slot(c) && c.SourcePoolIndex == pool; });
  RequireData(!list.empty(), "GENERATED_QUEST_SOURCE_POOL_EMPTY:{}:{}", family.SourceTypeIndex, pool);
  if (pool == 2 || pool == 6) return *list.front();
  const auto excluded = [&](const Candidate* c) {
    return std::ranges::find(family.ExcludedTargetTypeIds, c->SourceTargetTypeId) !=
           family.ExcludedTargetTypeIds.end();
  };
  // Pool 1 rerolls excluded target types. If the list holds nothing else, the exclusion is waived,
  // because rerolling could not succeed.
  const bool all_excluded = std::ranges::all_of(list, excluded);
  for (int attempt = 0; attempt < 256; ++attempt) {
    const Candidate* pick = list[static_cast<std::size_t>(
        rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(list.size())))];
    if (pool != 1 || all_excluded || !excluded(pick)) return *pick;
  }
  Throw(ErrorKind::InvalidData, "PALACE_QUEST_TARGET_REJECTION_DID_NOT_TERMINATE");
}

std::int32_t SelectPalaceOpponentCode(VuldoQuestRngV01& rng, std::int32_t band, std::int32_t pool) {
  const std::int32_t r = Mod(rng.NextUInt16(), 20);
  const std::span<const std::int32_t> columns = pool == 7
                                                    ? std::span<const std::int32_t>(LocalOpponentColumns)
                                                    : std::span<const std::int32_t>(RemoteOpponentColumns);
  // Pool 7 has five columns over a row stride of three, so columns 3 and 4 land in the following
  // row. Band 2 with a draw of 17 gives column 3 and index 9; the highest case, band 7 with column
  // 4, gives 25.
  const auto column = std::ranges::find_if(columns, [&](std::int32_t t) { return t > r; }) - columns.begin();
  const std::int64_t index = std::int64_t{band} * 3 + column;
  RequireData(index >= 0 && index < 27, "PALACE_QUEST_OPPONENT_TABLE_INDEX_INVALID");
  return PalaceOpponentCodes[static_cast<std::size_t>(index)];
}

// The drawn range rises and widens with the band: 100 to 150 for band 0, 500 to 650 for band 4.
// The coefficient is a fixed-point factor over 256, which the shift removes: a draw of 120 at
// level 5 with coefficient 256 gives 153600 >> 8, or 600.
std::int64_t RewardFromBand(VuldoQuestRngV01& rng, const Family& family, std::int32_t band,
                            std::int32_t level, std::int32_t context_index) {
  const std::int32_t a = rng.NextOriginalRangeExclusive(100 * band + 100, 125 * band + 151);
  RequireData(
      context_index >= 0 && static_cast<std::size_t>(context_index) < family.RewardContextCoefficients.size(),
      "PALACE_QUEST_STATIC_TABLES_INVALID:{}", family.FamilyId);
  const std::int64_t product = CheckedMultiply(
      CheckedMultiply(std::int64_t{a}, std::int64_t{level}),
      std::int64_t{family.RewardContextCoefficients[static_cast<std::size_t>(context_index)]});
  return product >> 8;
}

// Runs from high to low: level 15 and up is row 0 of LevelBandValues, level 3 and below is row 3.
std::int32_t LevelBand(std::int32_t level) { return level >= 15 ? 0 : level >= 9 ? 1 : level >= 4 ? 2 : 3; }

void SelectPalaceRelationContext(VuldoQuestRngV01& rng, const Family& family, std::int32_t level,
                                 Construction& c) {
  c.GenderFlag = Mod(rng.NextUInt16(), 100) > 29 ? 1 : 0;
  const std::int32_t band = LevelBand(level);
  const std::int32_t column = Mod(rng.NextUInt16(), 3);
  RequireData(
      static_cast<std::size_t>(band) < family.LevelBandValues.size() &&
          static_cast<std::size_t>(column) < family.LevelBandValues[static_cast<std::size_t>(band)].size(),
      "PALACE_QUEST_STATIC_TABLES_INVALID:{}", family.FamilyId);
  c.ContextCoefficient =
      family.LevelBandValues[static_cast<std::size_t>(band)][static_cast<std::size_t>(column)];
  // Packs the flag into the low bit and the table cell above it, giving 0 to 23. Level 10 is band
  // 1, so column 2 with flag 1 gives 1 + 2 * 5 = 11.
  c.Relation = c.GenderFlag + 2 * (3 * band + column);
}

// Local quests have no candidate to supply route days, so these come from the request and are
// range-checked here before use.
std::int64_t OriginalLocalFactoryDeadline(const Request& request, bool doubled) {
  RequireData(request.LocalRescueInitialRouteDays >= 1 && request.LocalRescueInitialRouteDays <= 2000,
              "PALACE_LOCAL_FACTORY_INITIAL_ROUTE_REQUIRED");
  return PalaceDeadline(request.WorldMinutes, request.DisplayLevel, request.LocalRescueInitialRouteDays,
                        doubled);
}

// The fixed variant makes no draw. In the random case the subtype comes from bit 1 of the state
// left by the variant draw, so the two lines cannot be swapped.
void SelectPalaceLocalConstruction(VuldoQuestRngV01& rng, bool random_variant, Construction& c) {
  c.Pool = 7;
  if (!random_variant) {
    c.LocalSubtype = 2;
    c.LocalVariant = 0;
    return;
  }
  c.LocalVariant = Mod(rng.NextUInt16(), 8);
  c.LocalSubtype = (rng.State & 2u) == 0 ? 1 : 0;
}

std::int32_t SelectPalaceLocalTargetEntity(VuldoQuestRngV01& rng) {
  return PalaceLocalTargetEntityCodes[static_cast<std::size_t>(Mod(rng.NextUInt16(), 14))];
}

void ConstructTavern(VuldoQuestRngV01& rng, const Request& request, std::int32_t type, Construction& c) {
  c.GenderFlag = Mod(rng.NextUInt16(), 100) < 41 ? 1 : 0;
  // Captured after the first draw and before type 3 redraws the flag, because Identity is built
  // from this early pair.
  const std::uint32_t s1 = rng.State;
  const std::int32_t first_flag = c.GenderFlag;
  if (type == 3) {
    c.GenderFlag = Mod(rng.NextUInt16(), 100) < 71 ? 1 : 0;
    c.Relation = 2 * Mod(rng.NextUInt16(), 12) + c.GenderFlag;
  }
  c.Chosen = SelectTavernCandidate(rng, request, c.Pool);
  if (type == 0 || type == 1) c.AuxiliaryRoll = Mod(rng.NextUInt16(), 10);
  c.Reward = CheckedMultiply(std::int64_t{request.DisplayLevel}, std::int64_t{Mod(rng.NextUInt16(), 6) + 15});
  // Noon of the next day, 36 hours after the current day began. At minute 5000 the day began at
  // 4320, so the deadline is 6480.
  c.Deadline = CheckedAdd(request.WorldMinutes / 1440 * 1440, std::int64_t{2160});
  // Unsigned arithmetic wraps here, dropping the top two bits of s1. The low two bits hold the
  // first flag, even where type 3 has since changed GenderFlag.
  c.Identity = 4u * s1 + static_cast<std::uint32_t>(first_flag);
}

// Types 0, 1 and 3 choose a remote candidate; types 4 to 6 set pool 7. The cases take their draws
// in different orders, type 3 drawing its relation before the band for instance, so calls that
// take rng cannot be sorted or merged. The deadline steps draw nothing.
void ConstructPalace(VuldoQuestRngV01& rng, const Family& family, const Request& request, std::int32_t type,
                     Construction& c) {
  const std::int32_t level = request.DisplayLevel;
  // Falls back to the request's state, not rng.State, which the type draw has already advanced.
  c.Identity = request.OriginalFactoryIdentitySeed.value_or(request.QuestRngState);
  const auto band = [&] { return SelectThresholdBand(rng, PalaceConstructorBandThresholds); };
  const auto bucket_rate = [&](std::int64_t high, std::int64_t mid, std::int64_t low) {
    const std::int32_t bucket = ClassBucket(request.PlayerClassCode);
    return bucket == 2 ? high : bucket == 1 ? mid : low;
  };
  switch (type) {
    case 0:
    case 1:
      c.ConstructorBand = band();
      c.Chosen = SelectPalaceRemoteCandidate(rng, family, request, c.Pool, c.Eligible);
      c.RewardBand = SelectThresholdBand(rng, family.RewardBandThresholds);
      c.Deadline = PalaceDeadline(request.WorldMinutes, level, c.Chosen->RouteDays, family.DoubleRouteDays);
      c.Opponent = SelectPalaceOpponentCode(rng, c.ConstructorBand, c.Pool);
      c.Reward = RewardFromBand(rng, family, c.RewardBand, level, request.RewardContextIndex);
      return;
    case 3: {
      SelectPalaceRelationContext(rng, family, level, c);
      c.ConstructorBand = band();
      c.Chosen = SelectPalaceRemoteCandidate(rng, family, request, c.Pool, c.Eligible);
      c.Deadline = PalaceDeadline(request.WorldMinutes, level, c.Chosen->RouteDays, family.DoubleRouteDays);
      c.Opponent = SelectPalaceOpponentCode(rng, c.ConstructorBand, c.Pool);
      c.Reward = PalaceDurationReward(request, *c.Chosen, family.DoubleRouteDays, c.ContextCoefficient);
      return;
    }
    case 4:
      c.ClassCode = Mod(rng.NextUInt16(), 18) + 24;
      SelectPalaceLocalConstruction(rng, true, c);
      c.Deadline = OriginalLocalFactoryDeadline(request, true);
      c.ConstructorBand = band();
      // At level 10 the three class buckets give 500, 400 or 300.
      c.Reward = CheckedMultiply(std::int64_t{level}, bucket_rate(50, 40, 30));
      c.TargetEntity = SelectPalaceLocalTargetEntity(rng);
      return;
    case 5: {
      SelectPalaceRelationContext(rng, family, level, c);
      SelectPalaceLocalConstruction(rng, true, c);
      c.ConstructorBand = band();
      c.Deadline = OriginalLocalFactoryDeadline(request, true);
      c.Opponent = SelectPalaceOpponentCode(rng, c.ConstructorBand, 7);
      c.TargetEntity = SelectPalaceLocalTargetEntity(rng);
      // Same formula as PalaceDurationReward with doubled days, fed from the request. Level 5, 3
      // route days and coefficient 20 give a span of 11 and a reward of 1100.
      const std::int64_t span =
          CheckedAdd(std::int64_t{level},
                     CheckedMultiply(std::int64_t{2}, std::int64_t{request.LocalRescueInitialRouteDays}));
      c.Reward =
          CheckedMultiply(CheckedMultiply(std::int64_t{c.ContextCoefficient}, span), std::int64_t{level});
      return;
    }
    case 6: {
      // Reads the state without drawing, so the entity hinges on what the type selection left
      // behind, and a type 6 quest spends no further draws.
      c.TargetEntity = SelectPalaceLevelTargetEntity(level, rng.State);
      SelectPalaceLocalConstruction(rng, false, c);
      c.Deadline = OriginalLocalFactoryDeadline(request, false);
      const std::int64_t multiplier = bucket_rate(100, 75, 50);
      // Keeps the doubled product below 2^31 so that it fits the 32-bit RewardGold. Level 10 in
      // the top bucket gives 2 * 10 * 100 = 2000.
      Require(std::int64_t{level} * multiplier < (std::int64_t{1} << 30), ErrorKind::Overflow,
              "ARITHMETIC_OVERFLOW");
      c.Reward = CheckedMultiply(std::int64_t{2} * level, multiplier);
      return;
    }
    default:
      Throw(ErrorKind::InvalidData, "PALACE_QUEST_REWARD_TYPE_UNKNOWN");
  }
}

// Rerolls type 2, leaving 0, 1 and 3 for tavern work and also 4, 5 and 6 for palace. Rerolls count
// towards the selector's draws.
std::int32_t SelectType(VuldoQuestRngV01& rng, VuldoQuestFamilyV01 family) {
  const std::int32_t limit = family == VuldoQuestFamilyV01::Palace ? 7 : 4;
  for (int draw = 0; draw < 64; ++draw) {
    const std::int32_t type = rng.NextOriginalRangeExclusive(0, limit);
    if (type != 2) return type;
  }
  Throw(ErrorKind::InvalidData, "GENERATED_QUEST_FAMILY_SELECTION_DID_NOT_TERMINATE");
}

}  // namespace

// Counts from noon of the current day and adds one day per level to the route days. Minute 5000, 3
// route days doubled and level 5 give 11 days: 5040 + 15840 = 20880.
std::int64_t PalaceDeadline(std::int64_t world_minutes, std::int32_t level, std::int32_t route_days,
                            bool doubled) {
  const std::int64_t days =
      CheckedAdd(CheckedMultiply(std::int64_t{route_days}, doubled ? 2 : 1), std::int64_t{level});
  return CheckedAdd(OriginalQuestStartNoon(world_minutes), CheckedMultiply(days, std::int64_t{1440}));
}

// The level enters twice, as a factor and as extra days, so the reward grows faster than in
// proportion to it.
std::int64_t PalaceDurationReward(const VuldoGeneratedQuestGenerationRequestV01& request,
                                  const VuldoGeneratedQuestCandidateV01& candidate, bool doubled,
                                  std::int32_t context_coefficient) {
  const std::int64_t days = CheckedAdd(CheckedMultiply(std::int64_t{candidate.RouteDays}, doubled ? 2 : 1),
                                       std::int64_t{request.DisplayLevel});
  return CheckedMultiply(
      CheckedMultiply(std::int64_t{request.DisplayLevel}, std::int64_t{context_coefficient}), days);
}

// Picks a cell the way SelectPalaceRelationContext does, but spends one draw, with no flag or
// relation code.
std::int32_t SelectLevelBandValue(VuldoQuestRngV01& rng, const VuldoGeneratedQuestFamilyDefinitionV01& family,
                                  std::int32_t level) {
  const auto band = static_cast<std::size_t>(LevelBand(level));
  const auto column = static_cast<std::size_t>(Mod(rng.NextUInt16(), 3));
  RequireData(band < family.LevelBandValues.size() && column < family.LevelBandValues[band].size(),
              "PALACE_QUEST_STATIC_TABLES_INVALID:{}", family.FamilyId);
  return family.LevelBandValues[band][column];
}

// Type 2 fails like an unknown type, in line with SelectType, which does not return it.
VuldoGeneratedQuestObjectiveKindV01 ObjectiveKindFor(std::int32_t source_type) {
  using enum VuldoGeneratedQuestObjectiveKindV01;
  switch (source_type) {
    case 0:
      return DeliverToTargetBuilding;
    case 1:
      return RetrieveFromTargetBuilding;
    case 3:
      return EscortToTargetBuilding;
    case 4:
      return CaptureTargetActor;
    case 5:
      return RescueTargetActor;
    case 6:
      return DefeatTargetActor;
    default:
      Throw(ErrorKind::InvalidData, "GENERATED_QUEST_OBJECTIVE_TYPE_UNREACHABLE");
  }
}

// The table must be ascending: its last entry bounds the single draw from above, and the first
// entry not below the draw names the band.
std::int32_t SelectThresholdBand(VuldoQuestRngV01& rng, std::span<const std::int32_t> thresholds) {
  RequireData(!thresholds.empty() && thresholds.back() > 0, "GENERATED_QUEST_THRESHOLD_TABLE_INVALID");
  const std::int32_t a = rng.NextOriginalRangeExclusive(0, thresholds.back());
  const auto found = std::ranges::find_if(thresholds, [&](std::int32_t t) { return t >= a; });
  RequireData(found != thresholds.end(), "GENERATED_QUEST_THRESHOLD_SELECTION_UNREACHABLE");
  return static_cast<std::int32_t>(found - thresholds.begin());
}

// The division drops the time of day, so a start in the afternoon counts from a noon already past.
std::int64_t OriginalQuestStartNoon(std::int64_t world_minutes) {
  return CheckedAdd(world_minutes / 1440 * 1440, std::int64_t{720});
}

// Codes 32 apart share a bucket. Remainder 8 gives 2, 9 gives 1 and 17 gives 0, and a higher
// bucket earns the higher rate in ConstructPalace.
std::int32_t ClassBucket(std::int32_t class_code) {
  const std::int32_t c = class_code % 32;
  return c <= 8 ? 2 : c <= 16 ? 1 : 0;
}

// Looks at the low byte alone: 0x07 has three bits set and gives true, while 0x103 has two in its
// low byte and gives false.
bool OddParity(std::uint32_t value) {
  const std::uint32_t low = value & 0xFFu;
  return low != 0 && std::popcount(low) % 2 == 1;
}

std::int32_t SelectPalaceLevelTargetEntity(std::int32_t level, std::uint32_t state) {
  // Levels from 19 up share the last row, since no threshold before it reaches 19.
  const std::int32_t l = std::min(level, 19);
  const std::size_t last = PalaceLevelTargetThresholds.size() - 1;
  std::size_t i = last;
  for (std::size_t k = 0; k < last; ++k)
    if (PalaceLevelTargetThresholds[k] >= l) {
      i = k;
      break;
    }
  // An exact threshold match moves one row up on odd parity. Level 9 matches index 5, code 14, and
  // may move to code 15; level 8 also finds index 5 but is no exact match, so it stays.
  if (PalaceLevelTargetThresholds[i] == l && OddParity(state) && i < last) ++i;
  return PalaceLevelTargetEntityCodes[i];
}

// Both parts wrap: province 8 becomes 0, and slot 20 becomes 21 % 16 = 5.
std::pair<std::int32_t, std::int32_t> LocalRescueInitialRouteTarget(std::int32_t province,
                                                                    std::int32_t slot) {
  RequireData(province >= 0 && province <= 8 && slot >= 0 && slot <= 31,
              "PALACE_LOCAL_RESCUE_INITIAL_CONTEXT_INVALID");
  return {province % 8, (slot + 1) % 16};
}

VuldoGeneratedQuestFactoryV01 PrepareFactory(const VuldoQuestRegistryV01& registry, const Request& request) {
  ValidateGenerationRequest(registry, request);
  VuldoQuestRngV01 rng(request.QuestRngState);
  const std::int32_t type = SelectType(rng, request.Family);
  // Must be read before the constructor runs, or the selector's share could not be told from the
  // total.
  const std::uint64_t selector_draws = rng.ConsumptionCount;
  const Family& family = FamilyFor(registry, request.Family, type);
  Construction c;
  if (request.Family == VuldoQuestFamilyV01::TavernWork)
    ConstructTavern(rng, request, type, c);
  else
    ConstructPalace(rng, family, request, type, c);

  VuldoGeneratedQuestFactoryV01 factory;
  factory.QuestInstanceId = request.QuestInstanceId;
  factory.DefinitionId = family.FamilyId;
  factory.Family = request.Family;
  factory.SourceTypeIndex = type;
  factory.OriginLocationId = request.OriginLocationId;
  factory.OriginMapId = request.OriginMapId;
  factory.OriginProvinceIndex = request.OriginProvinceIndex;
  factory.OriginSourceSlot = request.OriginSourceSlot;
  factory.WorldMinutes = request.WorldMinutes;
  factory.DisplayLevel = request.DisplayLevel;
  factory.SelectedCandidate = c.Chosen;
  factory.QuestRngPrestate = request.QuestRngState;
  // The generator is local and the request is const, so the advanced state reaches the caller
  // through this field.
  factory.QuestRngState = rng.State;
  factory.SelectorRngConsumptionCount = selector_draws;
  factory.ConstructorRngConsumptionCount = rng.ConsumptionCount;
  factory.SourceCandidatePoolIndex = c.Pool;
  factory.DeadlineWorldMinutes = c.Deadline;
  // Rewards are computed in 64 bits; one too large for the record fails here instead of wrapping.
  factory.RewardGold = CheckedNarrow<std::int32_t>(c.Reward);
  factory.AuxiliaryRoll = c.AuxiliaryRoll;
  factory.OriginalGeneratedIdentityCode = c.Identity;
  factory.OriginalGenderFlag = c.GenderFlag;
  factory.OriginalRelationCode = c.Relation;
  factory.OriginalContextCoefficient = c.ContextCoefficient;
  factory.OriginalConstructorBandIndex = c.ConstructorBand;
  factory.OriginalRewardBandIndex = c.RewardBand;
  factory.OriginalClassCode = c.ClassCode;
  factory.OriginalOpponentCode = c.Opponent;
  factory.OriginalTargetEntityId = c.TargetEntity;
  factory.OriginalLocalSubtype = c.LocalSubtype;
  factory.LocalDungeonVariant = c.LocalVariant;
  factory.OriginalDestinationEligibilityFlag = c.Eligible;
  return factory;
}

}  // namespace vuldo::VuldoGeneratedQuestOfferGeneratorV01
