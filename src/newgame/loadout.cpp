/*
 * Checks the table of starting kits and turns a finished character draft into the first game
 * state. Validate compares each record with the fixed rules, so a validated table holds at most
 * one kit per race and class. Commit passes one rule state and one random generator through its
 * helpers: gold, gate and weather are drawn in that order, the kit goes into both the rule state
 * and the dungeon's inventory, and the generator's final position is copied to the game's streams.
 * Commit changes the draft in place and accepts it only once.
 */
#include "newgame/loadout.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "maps/state/shift_gate.h"
#include "rules/commerce/service_prices.h"
#include "rules/play/first_person.h"
#include "rules/play/map_state.h"
#include "rules/rpg/character_runtime.h"
#include "world/calendar/world_clock.h"
#include "world/weather/weather.h"

namespace vuldo {

namespace VuldoStartingLoadoutAuthorityV01 {

std::uint8_t StartingWeaponType(std::int32_t class_id) {
  // The bands have no lower or upper check, so a negative id counts as the first band; Validate
  // tests the class id before it asks for the type.
  if (class_id <= 5) return 1;
  if (class_id <= 11) return 2;
  return 3;
}

std::uint16_t StartingWeaponCondition(std::int32_t weapon_type) {
  switch (weapon_type) {
    case 1:
      return 50;
    case 2:
      return 300;
    case 3:
      return 600;
    default:
      // The requirement fails here, so the return after it only completes the function. Validate
      // passes types 1 to 3 and does not get this far.
      RequireOperation(false, "Unsupported original starting weapon type.");
      return 0;
  }
}

}  // namespace VuldoStartingLoadoutAuthorityV01

VuldoStartingLoadoutRegistryV01 VuldoStartingLoadoutRegistryV01::Read(std::string_view json_text) {
  // Reading into an optional lets the JSON text null be told apart from a document. The contents
  // of the records are left to Validate.
  const auto registry = json::Read<std::optional<VuldoStartingLoadoutRegistryV01>>(
      json_text, {.IgnoreCase = true, .Names = json::KeyCase::Camel});
  RequireData(registry.has_value(), "Loadout registry is empty.");
  return *registry;
}

const VuldoStartingLoadoutDefinitionV01& VuldoStartingLoadoutRegistryV01::Resolve(
    std::int32_t race_id, std::int32_t class_id) const {
  // The search takes the first match, so it relies on Validate having refused duplicates. The
  // result refers into Records and lasts only while that vector is unchanged.
  const auto found = std::find_if(Records.begin(), Records.end(), [&](const auto& record) {
    return record.RaceId == race_id && record.ClassId == class_id;
  });
  RequireOperation(found != Records.end(), "No authoritative starting loadout exists for race {}, class {}.",
                   race_id, class_id);
  return *found;
}

void VuldoStartingLoadoutRegistryV01::Validate(const VuldoGlobalRpgRegistryV01& registry,
                                               bool require_all_creation_families) const {
  namespace Authority = VuldoStartingLoadoutAuthorityV01;
  for (const auto& record : Records) {
    // An empty item list passes this test, since all_of is true for no elements; the weapon check
    // below refuses it.
    const bool itemsOk = std::all_of(record.Items.begin(), record.Items.end(), [](const auto& item) {
      return !IsBlank(item.ItemId) && item.Quantity >= 1;
    });
    RequireData(!IsBlank(record.VectorId) && itemsOk, "Starting loadout registry has an invalid record.");
  }
  // Inserting a pair that is already present returns false, which exposes the duplicate. The
  // coverage count at the end depends on this uniqueness.
  std::set<std::pair<std::int32_t, std::int32_t>> identities;
  for (const auto& record : Records)
    RequireData(identities.emplace(record.RaceId, record.ClassId).second,
                "Starting loadout registry contains duplicate identity vectors.");

  for (const auto& record : Records) {
    RequireData(
        VuldoCharacterRuntimeV01::ValidateRaceClassCombination(registry, record.RaceId, record.ClassId),
        "Starting loadout references an unknown race/class identity.");
    RequireData(
        std::all_of(record.SpellIds.begin(), record.SpellIds.end(), [](std::uint8_t id) { return id <= 63; }),
        "Starting loadout references an unknown spell.");
    for (const auto& item : record.Items)
      RequireData(item.CurrentCondition <= item.MaximumCondition && !item.ExplicitQualityId,
                  "Random/explicit magic quality is forbidden in production starting loadouts.");

    // A kit of anything but one weapon fails here too.
    const std::uint8_t type = Authority::StartingWeaponType(record.ClassId);
    // The size is compared first, so Items[0] is not touched in an empty kit. For class 7 the type
    // is 2, so the kit must hold one unequipped weapon of type 2 with condition 300 of 300.
    const bool weaponOk = record.Items.size() == 1 &&
                          record.Items[0].Category == VuldoRpgItemCategoryV01::Weapon &&
                          record.Items[0].OriginalTypeId == type && !record.Items[0].Equipped &&
                          record.Items[0].CurrentCondition == Authority::StartingWeaponCondition(type) &&
                          record.Items[0].MaximumCondition == record.Items[0].CurrentCondition;
    RequireData(weaponOk, "Starting weapon does not match the accepted original class-band rule.");

    // The comparison covers order as well as content: a spell-capable class needs exactly 61, 62,
    // while 62, 61 fails, and a class without spells needs an empty list.
    const std::deque<std::uint8_t> spells =
        registry.Class(record.ClassId).SpellCapable
            ? std::deque<std::uint8_t>{Authority::FirstStartingSpell, Authority::SecondStartingSpell}
            : std::deque<std::uint8_t>{};
    RequireData(record.SpellIds == spells,
                "Starting spells do not match the frozen class capability and IDs 61/62.");
    RequireData(record.GoldMinimum == Authority::GoldMinimum &&
                    record.GoldMaximumExclusive == Authority::GoldMaximumExclusive &&
                    record.InitialExperience == Authority::InitialExperience,
                "Starting resources do not match the accepted original initialization contract.");
  }
  if (require_all_creation_families) {
    // With unique records that each name a known combination, equal counts mean that no family is
    // left out. Two races and three classes, for instance, would need six records.
    const std::size_t families = registry.Races.size() * registry.Classes.size();
    RequireData(Records.size() == families, "Starting loadout coverage is {}/{} race/class families.",
                Records.size(), families);
  }
}

namespace VuldoNewGameLoadoutResolverV01 {

namespace {

// The caller must already have checked that the candidate exists, because it is dereferenced here
// without a test.
void RequireSessionRng(const VuldoCharacterCreationDraftV01& draft,
                       const VuldoStartingLoadoutDefinitionV01& kit) {
  RequireOperation(draft.SessionRng.has_value(),
                   "Character creation commit requires its canonical session RNG stream.");
  const VuldoRpgRngV01& rng = *draft.SessionRng;
  const VuldoGlobalRpgStateV01& candidate = *draft.CandidateRpgState;
  // The candidate carries a copy of the generator's position. Both the state and the draw count
  // must agree, or the coming draws would not continue from the point where the candidate stands.
  RequireOperation(rng.State == candidate.RngState && rng.ConsumptionCount == candidate.RngConsumptionCount,
                   "Character creation candidate and canonical session RNG diverged before commit.");
  // The gold roll takes only a random word and not the kit's range, so a kit with other limits is
  // refused rather than silently ignored.
  RequireOperation(kit.GoldMinimum == VuldoStartingLoadoutAuthorityV01::GoldMinimum &&
                       kit.GoldMaximumExclusive == VuldoStartingLoadoutAuthorityV01::GoldMaximumExclusive,
                   "STARTING_GOLD_AUTHORITY_RANGE_MISMATCH");
}

// Rolls the starting gold and preselects the shift gate's destination, in that order from the session stream.
VuldoStartingDungeonShiftGateStateV01 RollStart(VuldoGlobalRpgStateV01& candidate,
                                                const VuldoStartingLoadoutDefinitionV01& kit,
                                                std::int32_t race_id, VuldoRpgRngV01& rng) {
  // Gold must stay the first draw, because StartingGold predicts it from a copy of the same
  // generator. Drawing the gate first would make the displayed purse wrong.
  candidate.Gold = VuldoP27ServiceAuthorityV01::GenerateStartingGold(rng.NextUInt16());
  auto gate = VuldoStartingDungeonShiftGateRuntimeV01::Preselect(race_id, rng);
  // The candidate follows the generator past both draws; SeedRandomStreams updates it again once
  // the weather has been drawn.
  candidate.RngState = rng.State;
  candidate.RngConsumptionCount = rng.ConsumptionCount;
  candidate.Experience = kit.InitialExperience;
  // The attributes as raised are the ceilings that rest restores, so that a rest keeps the bonus points.
  candidate.AttributeRecoveryCeilingsEncoded = candidate.AttributesEncoded;
  return gate;
}

void GiveKit(VuldoGlobalRpgStateV01& candidate, const VuldoStartingLoadoutDefinitionV01& kit) {
  // The set sorts the ids and drops repeats, so 62, 61, 61 becomes 61, 62. Commit selects the
  // front entry, which is therefore the lowest id.
  std::set<std::uint8_t> spells(kit.SpellIds.begin(), kit.SpellIds.end());
  candidate.Spellbook.assign(spells.begin(), spells.end());
  candidate.Items.clear();
  // One rule item is added per kit item in the same order, so an index into kit.Items also fits
  // candidate.Items. EquipStartingWeapon depends on this.
  for (const auto& item : kit.Items) {
    VuldoRpgItemStateV01 rule;
    rule.StableInstanceId = item.StableInstanceId;
    rule.ItemId = item.ItemId;
    rule.CurrentCondition = item.CurrentCondition;
    rule.MaximumCondition = item.MaximumCondition;
    rule.Equipped = item.Equipped;
    rule.OriginalCategory = item.Category;
    rule.OriginalTypeId = item.OriginalTypeId;
    rule.Hands = item.Hands;
    rule.Charges = item.Charges;
    candidate.Items.push_back(std::move(rule));
  }
}

void PackInventory(VuldoStartingDungeonStateV01& dungeon, const VuldoStartingLoadoutDefinitionV01& kit) {
  auto& player = dungeon.Player;
  player.Inventory.clear();
  for (const auto& item : kit.Items) {
    VuldoInventoryStackV01 stack;
    stack.ItemId = item.ItemId;
    stack.Quantity = item.Quantity;
    // An item with a maximum of 0 leaves the stack's condition at its default instead of storing a
    // current value of 0.
    if (item.MaximumCondition != 0) stack.Condition = item.CurrentCondition;
    player.Inventory.push_back(std::move(stack));
  }
}

void EquipStartingWeapon(VuldoStartingDungeonStateV01& dungeon, VuldoGlobalRpgStateV01& candidate,
                         const VuldoStartingLoadoutDefinitionV01& kit) {
  // The pointers refer to the kit's own items, which stay in place because the kit is constant
  // here.
  std::vector<const VuldoStartingLoadoutItemV01*> equippedWeapons;
  for (const auto& item : kit.Items)
    if (item.Equipped && item.Category == VuldoRpgItemCategoryV01::Weapon) equippedWeapons.push_back(&item);
  // The kits keep their one weapon unequipped, which sent every new character into its first fight with bare
  // fists and the blade in the pack: a kit without an equipped weapon puts its single weapon in the hand.
  if (equippedWeapons.empty()) {
    const auto is_weapon = [](const auto& item) { return item.Category == VuldoRpgItemCategoryV01::Weapon; };
    const auto weapon = std::find_if(kit.Items.begin(), kit.Items.end(), is_weapon);
    // Only a count of exactly one goes on, so the iterator is not dereferenced when the kit has no
    // weapon, and a kit with several is not decided by guesswork.
    if (std::count_if(kit.Items.begin(), kit.Items.end(), is_weapon) == 1) {
      equippedWeapons.push_back(&*weapon);
      // The iterator's distance from the start gives the matching rule item: a weapon at position
      // 0 marks candidate.Items[0]. The kit itself keeps its unequipped flag.
      candidate.Items[static_cast<std::size_t>(weapon - kit.Items.begin())].Equipped = true;
    }
  }
  // If the kit marks two or more weapons as equipped, none of them is put in the hand here.
  if (equippedWeapons.size() == 1) dungeon.Player.EquipWeapon(equippedWeapons[0]->ItemId);
}

// The starting dungeon with the new character at its entrance, its pools, its kit and its weapon in hand.
VuldoStartingDungeonStateV01 StartingDungeon(VuldoGlobalRpgStateV01& candidate,
                                             const VuldoStartingLoadoutDefinitionV01& kit) {
  auto dungeon = VuldoStartingDungeonTestFixtureV01::Create(false);
  auto& player = dungeon.Player;
  player.ProfileId = PlayerProfileId;
  player.NoncanonicalTemporaryCharacter = false;
  // The pools are copies of the candidate's values, so Commit synchronizes the candidate's current
  // pools before it builds the dungeon.
  player.MaximumHealth = candidate.Derived.MaximumHealth;
  player.Health = candidate.Health;
  player.MaximumMagicka = candidate.Derived.MaximumMagicka;
  player.Magicka = candidate.Magicka;
  player.MaximumFatigue = candidate.Derived.MaximumFatigueStored;
  player.Fatigue = candidate.FatigueStored;
  PackInventory(dungeon, kit);
  // GiveKit must have run before this call, since the candidate's item list is indexed by kit
  // position.
  EquipStartingWeapon(dungeon, candidate, kit);
  dungeon.ReviewOnlyLoadoutEnabled = false;
  return dungeon;
}

// The clock at its classic start, the shift gate and the first weather.
void StartWorld(VuldoNewGameStateV01& game, VuldoStartingDungeonShiftGateStateV01 gate, VuldoRpgRngV01& rng) {
  auto& universal = game.Universal;
  // The world map and the rest camp start at the same minute, so neither clock is ahead before the
  // first rest.
  universal.WorldMap.WorldMinutes = VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes;
  game.Dungeon.RestCamp.WorldMinutes = VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes;
  universal.ShiftGate = std::move(gate);
  VuldoOriginalWeatherRuntimeV01::Initialize(universal.WorldMap, rng);
}

// Every random stream of the game continues from where character creation left the session stream.
void SeedRandomStreams(VuldoNewGameStateV01& game, VuldoGlobalRpgStateV01& candidate,
                       const VuldoRpgRngV01& rng) {
  // Each holder gets its own copy of the position, so a later draw from one does not move the
  // others.
  candidate.RngState = rng.State;
  candidate.RngConsumptionCount = rng.ConsumptionCount;
  game.Dungeon.RngState = rng.State;
  game.Dungeon.RngConsumptionCount = rng.ConsumptionCount;
  game.Dungeon.ItemRuntime.RngState = rng.State;
  game.Dungeon.ItemRuntime.RngConsumptionCount = rng.ConsumptionCount;
  for (auto& container : game.Dungeon.ItemRuntime.Containers) {
    // The session state makes the container seeds differ between games. A seed equal to the state,
    // such as 5 with 5, mixes to 0 and becomes 1; 5 with 3 gives 6, which is multiplied. The
    // product wraps modulo 2^64 and cannot become 0, because the multiplier is odd.
    const std::uint64_t mixed = container.LootSeed ^ rng.State;
    container.LootSeed = mixed == 0 ? 1 : mixed * 1099511628211ull;
  }
}

void BindFirstPerson(VuldoNewGameStateV01& game, const VuldoGameSettingsV01& settings) {
  auto& universal = game.Universal;
  universal.Audio.Apply(settings);
  // The weapon and the selected spell are read from the game, so both must be set before this
  // function runs.
  universal.FirstPerson.EquippedItemDefinitionId = game.Dungeon.Player.EquippedWeaponId;
  universal.FirstPerson.Family =
      VuldoFirstPersonEquipmentResolverV01::Resolve(universal.FirstPerson.EquippedItemDefinitionId);
  universal.FirstPerson.SelectedSpellId = game.SelectedSpellId;
}

}  // namespace

VuldoNewGameStateV01 Commit(VuldoCharacterCreationDraftV01& draft,
                            const VuldoStartingLoadoutRegistryV01& loadouts,
                            const VuldoGameSettingsV01& settings) {
  RequireOperation(!draft.Committed, "Character creation was already committed.");
  // Unspent attribute points block the commit, as does a draft without confirmation or without a
  // rolled candidate.
  RequireOperation(draft.Confirmed && draft.CandidateRpgState.has_value() && draft.AttributePool == 0,
                   "Character creation is not ready to commit.");
  // The kit is looked up before the candidate is changed, so a missing race and class pair leaves
  // the draft untouched.
  const auto& kit = loadouts.Resolve(draft.Choice.RaceId, draft.Choice.ClassId);
  auto& candidate = *draft.CandidateRpgState;
  VuldoCharacterCreationRuntimeV01::SynchronizeCurrentPoolsForCreation(candidate);
  RequireSessionRng(draft, kit);
  auto& rng = *draft.SessionRng;

  auto gate = RollStart(candidate, kit, draft.Choice.RaceId, rng);
  GiveKit(candidate, kit);
  auto dungeon = StartingDungeon(candidate, kit);
  settings.Validate();
  // The flag is set before the candidate is moved into the game below, so a second call is refused
  // instead of reading a moved-from state.
  draft.Committed = true;

  VuldoNewGameStateV01 game;
  game.CharacterName = std::string(Trim(draft.Choice.Name));
  game.SexVariant = draft.Choice.SexVariant;
  game.PortraitId = draft.Choice.PortraitId;
  game.Dungeon = std::move(dungeon);
  game.Settings = settings;
  // A character with an empty spellbook starts with no selected spell; with the validated kit of a
  // caster the selection is 61.
  if (!candidate.Spellbook.empty()) game.SelectedSpellId = candidate.Spellbook.front();
  StartWorld(game, std::move(gate), rng);
  // This must follow StartWorld, whose weather setup takes the generator; copying the position
  // earlier would let the game's streams repeat those draws.
  SeedRandomStreams(game, candidate, rng);
  BindFirstPerson(game, settings);
  // The candidate is moved last because the helpers above still read or write it; the draft is
  // left without a usable rule state.
  game.Rpg = std::move(candidate);
  return game;
}

std::uint32_t StartingGold(const VuldoCharacterCreationDraftV01& draft) {
  RequireOperation(draft.SessionRng.has_value(),
                   "Character creation commit requires its canonical session RNG stream.");
  // The draw is made on a copy, so repeated calls give the same amount, and the position check in
  // Commit still holds afterwards.
  VuldoRpgRngV01 rng = *draft.SessionRng;
  return VuldoP27ServiceAuthorityV01::GenerateStartingGold(rng.NextUInt16());
}

}  // namespace VuldoNewGameLoadoutResolverV01
}  // namespace vuldo
