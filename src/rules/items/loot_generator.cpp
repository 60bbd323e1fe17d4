/*
 * Rolls gold, a magic item, and plain and magic equipment for a container or corpse, then stores
 * them in it. One SourceRng made from the loot seed passes by reference through the helpers, so
 * adding, dropping or swapping a draw changes what follows it for the same seed. Items gather in a
 * result object first, and Finish copies them into the container as the last step, so an error
 * raised before then leaves the container untouched. The world compiler at the end checks the
 * zones, looks one up where needed, and forwards to the source compiler.
 */
#include "rules/items/loot_generator.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/random/rpg_rng.h"
#include "base/text/ordinal.h"
#include "rules/items/magic_forms.h"

namespace vuldo {

namespace {

using Compiler = VuldoSourceEquipmentLootCompilerV01;
using ZoneKind = VuldoSourceLootZoneKindV01;

constexpr int kEquipmentRetryCap = 200;
// TryGenerateEquipment recognises the two codes by comparing the whole message, so the text here
// must stay equal to what is thrown.
constexpr std::string_view kEquipmentRetryCapCode = "SOURCE_EQUIPMENT_RETRY_CAP_REACHED";
constexpr std::string_view kEffectRetryCapCode = "SOURCE_EFFECT_RETRY_CAP_REACHED";

// The roll is 1..100, so a chance of 0 never passes and 100 always does. The draw is spent
// whatever the chance, which keeps later draws in place.
bool RollChance(std::int32_t chance, Compiler::SourceRng& rng) {
  RequireOperation(chance >= 0 && chance <= 100, "LOOT_CHANCE_INVALID");
  return chance >= rng.Draw() % 100 + 1;
}

// Callers pass the number of items generated so far, so ids within one generation differ: the
// second item of "chest" is "chest:loot:1".
std::string LootId(const VuldoContainerInstanceV01& container, std::size_t ordinal) {
  return fmt::format("{}:loot:{}", container.StableInstanceId, ordinal);
}

// The draw gives 2..10. Difficulty 2 halves it, rounding down, to 1..5; difficulties 0 and 1
// double it to 4..20.
std::int32_t AdjustGenericGold(std::int32_t difficulty, Compiler::SourceRng& rng) {
  const std::int32_t n = rng.Draw() % 9 + 2;
  return difficulty == 2 ? n / 2 : n * 2;
}

// Palace gold is fixed by difficulty and takes no draw; the other kinds take one. Noble gold is
// ten times the generic amount, 10..50 or 40..200. Dungeons and crypt towers give the level
// squared plus 1..100, so level 5 gives 26..125.
std::int32_t GenerateGold(const VuldoSourceLootZoneV01& zone, std::int32_t level, std::int32_t difficulty,
                          Compiler::SourceRng& rng) {
  switch (zone.ZoneKind) {
    case ZoneKind::Generic:
      return AdjustGenericGold(difficulty, rng);
    case ZoneKind::Palace:
      return Compiler::PalaceGoldByDifficulty[static_cast<std::size_t>(difficulty)];
    case ZoneKind::Noble:
      return AdjustGenericGold(difficulty, rng) * 10;
    case ZoneKind::Dungeon:
    case ZoneKind::CryptTower:
      return CheckedAdd(CheckedMultiply(level, level), rng.Draw() % 100 + 1);
  }
  Throw(ErrorKind::InvalidOperation, "LOOT_ZONE_INVALID");
}

// Gives the level for the magic item roll alone; equipment uses the player level directly. Generic
// and noble zones draw 1..5 and 2..10 and ignore the player, while at player level 4 a dungeon
// gives 25 and a crypt tower 12.
std::int32_t SourceItemGenerationLevel(const VuldoSourceLootZoneV01& zone, std::int32_t level,
                                       std::int32_t difficulty, Compiler::SourceRng& rng) {
  constexpr std::int32_t kPalaceLevels[] = {16, 14, 12};
  switch (zone.ZoneKind) {
    case ZoneKind::Generic:
      return rng.Draw() % 5 + 1;
    case ZoneKind::Palace:
      // Indexing is unchecked here and relies on Generate having refused a difficulty outside
      // 0..2.
      return kPalaceLevels[difficulty];
    case ZoneKind::Noble:
      return rng.Draw() % 9 + 2;
    case ZoneKind::Dungeon:
      return CheckedAdd(CheckedMultiply(level, 5), 5);
    case ZoneKind::CryptTower:
      return CheckedMultiply(level, 3);
  }
  Throw(ErrorKind::InvalidOperation, "LOOT_ZONE_INVALID");
}

// Appends to whatever the container already holds, so it counts as looted only if it had nothing
// before and nothing was generated. The items are copied because the caller still returns the
// result.
void Finish(VuldoContainerInstanceV01& container, VuldoLootGenerationResultV01& result,
            const Compiler::SourceRng& rng) {
  for (const auto& item : result.Generated) container.Contents.push_back(item);
  container.LootGenerated = true;
  container.Looted = container.Contents.empty();
  result.FinalRngState = rng.State;
  result.RngConsumptionCount = rng.ConsumptionCount;
}

}  // namespace

// The product wraps modulo 2^64 and the draw is its bits 16 to 31. Those bits depend only on the
// low 32 bits of the state, so keeping the high half does not alter the draws. With no additive
// step a zero state would stay zero, which is why the constructor replaces a zero seed.
std::uint16_t Compiler::SourceRng::Draw() {
  State *= VuldoRpgRngV01::Multiplier;
  ++ConsumptionCount;
  return static_cast<std::uint16_t>(State >> 16);
}

std::int32_t Compiler::SourceRng::Next(std::int32_t bound) {
  RequireOperation(bound >= 1, "RNG_RANGE_INVALID");
  return Draw() % bound;
}

Compiler::VuldoSourceEquipmentLootCompilerV01(const VuldoItemCatalogV01& catalog) : catalog_(catalog) {
  catalog_.Validate();
}

// Scans the whole catalog instead of stopping at the first match, so that a duplicate is refused
// as well as a missing definition. The count check also guards the dereference below it.
const VuldoItemDefinitionV01& Compiler::GoldDefinition() const {
  const VuldoItemDefinitionV01* gold = nullptr;
  int count = 0;
  for (const auto& definition : catalog_.Definitions()) {
    if (definition.Family != VuldoItemFamilyV01::Gold) continue;
    gold = &definition;
    ++count;
  }
  RequireOperation(count == 1, "SOURCE_GOLD_DEFINITION_INVALID");
  return *gold;
}

const VuldoItemDefinitionV01& Compiler::PotionDefinition(std::int32_t potion_id) const {
  const VuldoItemDefinitionV01* potion = nullptr;
  int count = 0;
  for (const auto& definition : catalog_.Definitions()) {
    if (definition.Family != VuldoItemFamilyV01::Potion || definition.OriginalItemId != potion_id) continue;
    potion = &definition;
    ++count;
  }
  RequireOperation(count == 1, "SOURCE_POTION_DEFINITION_INVALID:{}", potion_id);
  return *potion;
}

// Applies no level test; GenerateEquipment does that on each pick. Callers choose by a drawn
// index, so the order of this list is part of what a seed means.
std::vector<const VuldoItemDefinitionV01*> Compiler::SelectLevelEligibleCandidates(bool weapon) const {
  std::vector<const VuldoItemDefinitionV01*> all;
  for (const auto& definition : catalog_.Definitions()) {
    const bool fits = weapon ? definition.Family == VuldoItemFamilyV01::Weapon
                             : definition.Family == VuldoItemFamilyV01::Armor ||
                                   definition.Family == VuldoItemFamilyV01::Shield;
    if (fits) all.push_back(&definition);
  }
  // Sorting by id and then material puts definitions of one id side by side, so the pass below
  // need only compare with the last one kept. Ids 4/"B", 2/"A", 4/"A" become 2/"A", 4/"A". The
  // stable sort leaves full ties in catalog order.
  std::stable_sort(all.begin(), all.end(), [](const auto* a, const auto* b) {
    if (a->OriginalItemId != b->OriginalItemId) return a->OriginalItemId < b->OriginalItemId;
    return CompareOrdinal(a->Material, b->Material) < 0;
  });
  std::vector<const VuldoItemDefinitionV01*> representatives;
  for (const auto* definition : all) {
    if (representatives.empty() || representatives.back()->OriginalItemId != definition->OriginalItemId)
      representatives.push_back(definition);
  }
  return representatives;
}

std::vector<const VuldoItemDefinitionV01*> Compiler::ArmorVariants(std::int32_t original_item_id) const {
  std::vector<const VuldoItemDefinitionV01*> variants;
  for (const auto& definition : catalog_.Definitions()) {
    if ((definition.Family == VuldoItemFamilyV01::Armor || definition.Family == VuldoItemFamilyV01::Shield) &&
        definition.OriginalItemId == original_item_id)
      variants.push_back(&definition);
  }
  std::stable_sort(variants.begin(), variants.end(),
                   [](const auto* a, const auto* b) { return CompareOrdinal(a->Material, b->Material) < 0; });
  return variants;
}

void Compiler::TryGenerateMagicItemAtSourceLevel(const VuldoContainerInstanceV01& container,
                                                 std::int32_t level, SourceRng& rng,
                                                 VuldoLootGenerationResultV01& result) const {
  const std::string id = LootId(container, result.Generated.size());
  // The low bit of the state picks the form without spending a draw: odd tries a constructed item,
  // even gives a potion. Below level 3 the odd case yields nothing, while the potion case ignores
  // the level.
  if (rng.State & 1) {
    if (level < 3) return;
    auto item = VuldoMagicItemFormsV01::GenerateConstructedMagicItem(catalog_, id, level, rng);
    if (item) result.Generated.push_back(std::move(item->Item));
    return;
  }
  // One drawn index serves three lookups: the potion's original item id in the catalog, its effect
  // id and its value. The two tables must therefore stay in the same order.
  const std::int32_t potion_id = rng.Next(static_cast<std::int32_t>(PotionEffectIds.size()));
  VuldoItemInstanceV01 potion;
  potion.ItemInstanceId = id;
  potion.ItemDefinitionId = PotionDefinition(potion_id).ItemDefinitionId;
  potion.MagicEffectId =
      fmt::format("SOURCE-EFFECT-{:03}", PotionEffectIds[static_cast<std::size_t>(potion_id)]);
  potion.GeneratedValue = PotionValues[static_cast<std::size_t>(potion_id)];
  result.Generated.push_back(std::move(potion));
}

// The draws come in a fixed order: weapon or armour, candidate picks, armour variant, condition,
// then the magic rolls. An empty candidate list makes Next refuse its bound, and
// TryGenerateEquipment lets that error through.
VuldoItemInstanceV01 Compiler::GenerateEquipment(const std::string& item_id, EquipmentRequest request,
                                                 SourceRng& rng) const {
  const bool weapon = rng.Draw() % 2 == 1;
  const auto candidates = SelectLevelEligibleCandidates(weapon);
  const VuldoItemDefinitionV01* chosen = nullptr;
  // Each attempt spends one draw, and a candidate without a minimum level is accepted at once. The
  // cap ends the loop when the level fits nothing or luck is poor.
  for (int attempt = 0; attempt < kEquipmentRetryCap && !chosen; ++attempt) {
    const auto* candidate =
        candidates[static_cast<std::size_t>(rng.Next(static_cast<std::int32_t>(candidates.size())))];
    if (!candidate->MinimumGenerationLevel || request.Level >= *candidate->MinimumGenerationLevel)
      chosen = candidate;
  }
  RequireOperation(chosen != nullptr, "{}", kEquipmentRetryCapCode);
  // The candidate list holds one material per id, so armour draws again among its materials.
  // Shields and weapons keep the representative and spend no draw. The variant list holds at least
  // the chosen piece, so the bound is valid.
  if (!weapon && chosen->Family == VuldoItemFamilyV01::Armor) {
    const auto variants = ArmorVariants(chosen->OriginalItemId);
    chosen = variants[static_cast<std::size_t>(rng.Next(static_cast<std::int32_t>(variants.size())))];
  }

  VuldoItemInstanceV01 item;
  item.ItemInstanceId = item_id;
  item.ItemDefinitionId = chosen->ItemDefinitionId;
  if (chosen->ConditionMaximum && *chosen->ConditionMaximum > 0) {
    // Favourable zones move the step up by one and stop at the last: 0, 1, 2 become 1, 2, 2.
    std::size_t step = rng.Draw() % 3;
    if (request.Favorable) step = std::min<std::size_t>(step + 1, 2);
    // Integer division can round a small maximum down to 0, so the result is held at 1 or more.
    item.CurrentCondition = std::max(1, *chosen->ConditionMaximum * ConditionPercentages[step] / 100);
  }
  item.MaximumCondition = chosen->ConditionMaximum;
  item.GeneratedValue = chosen->Value;
  if (!request.Magical) return item;

  // Of the ten values, 0..4 give a quality only, 5..7 an effect only, and 8..9 both.
  const std::int32_t c = rng.Draw() % 10;
  if (c < 5 || c > 7) {
    const std::int32_t q = rng.Draw() % 99 + 1;
    item.QualityId = QualityId(MaterialQualityIndex(q));
    if (c < 5) return item;
  }
  item.MagicEffectId = VuldoMagicItemFormsV01::EffectRowMagicEffectId(
      weapon, VuldoMagicItemFormsV01::SelectEffectRow(request.Level, rng, weapon));
  return item;
}

// The item is complete before it is appended, so a slot given up adds no item and uses no ordinal,
// though its draws stay spent. Errors other than the two retry codes pass on and end the
// generation.
void Compiler::TryGenerateEquipment(const VuldoContainerInstanceV01& container, EquipmentRequest request,
                                    SourceRng& rng, VuldoLootGenerationResultV01& result) const {
  try {
    result.Generated.push_back(GenerateEquipment(LootId(container, result.Generated.size()), request, rng));
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::InvalidOperation ||
        (error.Message() != kEquipmentRetryCapCode && error.Message() != kEffectRetryCapCode))
      throw;
    result.FailClosedSlots.push_back(error.Message());
  }
}

VuldoLootGenerationResultV01 Compiler::Generate(VuldoContainerInstanceV01& container,
                                                const VuldoSourceLootZoneV01& zone, std::int32_t player_level,
                                                std::int32_t difficulty_index) const {
  RequireOperation(!container.LootGenerated, "LOOT_ALREADY_GENERATED");
  RequireOperation(player_level >= 1, "PLAYER_LEVEL_INVALID");
  RequireOperation(difficulty_index >= 0 && difficulty_index <= 2, "DIFFICULTY_INDEX_INVALID");
  SourceRng rng(container.LootSeed);
  VuldoLootGenerationResultV01 result;
  if (RollChance(zone.GoldChancePercent, rng)) {
    const std::int32_t amount = GenerateGold(zone, player_level, difficulty_index, rng);
    VuldoItemInstanceV01 gold;
    // Gold is the first item rolled, so its ordinal is 0.
    gold.ItemInstanceId = LootId(container, 0);
    gold.ItemDefinitionId = GoldDefinition().ItemDefinitionId;
    gold.Quantity = amount;
    gold.GeneratedValue = amount;
    result.Generated.push_back(std::move(gold));
  }
  if (RollChance(zone.MagicItemChancePercent, rng)) {
    const std::int32_t level = SourceItemGenerationLevel(zone, player_level, difficulty_index, rng);
    TryGenerateMagicItemAtSourceLevel(container, level, rng, result);
  }
  if (RollChance(zone.MundaneEquipmentChancePercent, rng))
    TryGenerateEquipment(container, {player_level, false, zone.UsesFavorableConditionPercentages}, rng,
                         result);
  if (RollChance(zone.MagicEquipmentChancePercent, rng))
    TryGenerateEquipment(container, {player_level, true, zone.UsesFavorableConditionPercentages}, rng,
                         result);
  Finish(container, result, rng);
  return result;
}

VuldoLootGenerationResultV01 Compiler::GenerateCreature(VuldoContainerInstanceV01& corpse,
                                                        const VuldoCreatureLootProfileV01& profile) const {
  RequireOperation(!corpse.LootGenerated, "LOOT_ALREADY_GENERATED");
  RequireOperation(profile.StandardPathApplicable, "CREATURE_STANDARD_LOOT_INAPPLICABLE");
  SourceRng rng(corpse.LootSeed);
  VuldoLootGenerationResultV01 result;
  // As in the classic game, a gold chance of 100 almost never gives gold: the second draw must reach it.
  if (RollChance(profile.GoldPercent, rng) && rng.Draw() % 101 >= profile.GoldPercent) {
    // At a gold percent of 60 the first roll passes 60 times in 100 and the second 41 in 101,
    // about 24 percent together. The amount is 1..10 times the level plus one, so level 4 gives
    // 5..50.
    const std::int32_t amount = CheckedMultiply(rng.Draw() % 10 + 1, CheckedAdd(profile.RuntimeLevel, 1));
    VuldoItemInstanceV01 gold;
    gold.ItemInstanceId = corpse.StableInstanceId + ":gold";
    gold.ItemDefinitionId = GoldDefinition().ItemDefinitionId;
    gold.Quantity = amount;
    result.Generated.push_back(std::move(gold));
  }
  // The roll stands before the level test so that its draw is spent at low levels too; swapping
  // them would shift later draws. The magic equipment roll below follows the same rule.
  if (RollChance(profile.MagicItemPercent, rng) && profile.RuntimeLevel > 2)
    TryGenerateMagicItemAtSourceLevel(corpse, profile.RuntimeLevel, rng, result);
  if (RollChance(profile.NonMagicEquipmentPercent, rng))
    TryGenerateEquipment(corpse, {std::max(1, profile.RuntimeLevel), false, false}, rng, result);
  if (RollChance(profile.MagicEquipmentPercent, rng) && profile.RuntimeLevel > 6)
    TryGenerateEquipment(corpse, {profile.RuntimeLevel, true, false}, rng, result);
  // The condition was still rolled, which keeps the draw sequence the same as for containers, and
  // is overwritten here. Items without a maximum are left alone.
  for (auto& item : result.Generated) {
    if (item.MaximumCondition) item.CurrentCondition = item.MaximumCondition;
  }
  Finish(corpse, result, rng);
  return result;
}

// Returns its argument so that it can run inside the constructor's initializer, which checks the
// zones before the source compiler is built and validates the catalog.
const VuldoItemCatalogV01& VuldoWorldLootCompilerV02::ValidatedZones(const VuldoItemCatalogV01& catalog) {
  VuldoSourceLootAuthorityV02::Validate();
  return catalog;
}

VuldoWorldLootCompilerV02::VuldoWorldLootCompilerV02(const VuldoItemCatalogV01& catalog)
    : source_compiler_(ValidatedZones(catalog)) {}

VuldoLootGenerationResultV01 VuldoWorldLootCompilerV02::GenerateContainer(
    VuldoContainerInstanceV01& container, std::int32_t player_level, std::int32_t difficulty_index) const {
  return GenerateContainer(container, VuldoSourceLootAuthorityV02::RequireZone(container.LootTableId),
                           player_level, difficulty_index);
}

VuldoLootGenerationResultV01 VuldoWorldLootCompilerV02::GenerateContainer(
    VuldoContainerInstanceV01& container, const VuldoSourceLootZoneV01& zone, std::int32_t player_level,
    std::int32_t difficulty_index) const {
  return source_compiler_.Generate(container, zone, player_level, difficulty_index);
}

VuldoLootGenerationResultV01 VuldoWorldLootCompilerV02::GenerateCreature(
    VuldoContainerInstanceV01& corpse, const VuldoCreatureLootProfileV01& profile) const {
  return source_compiler_.GenerateCreature(corpse, profile);
}

}  // namespace vuldo
