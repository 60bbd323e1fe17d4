/*
 * Keeps the playable record, the generator and the bound character in step with each other. The
 * item runtime is the source for the record's stacks, its equipped weapon and the character's item
 * effects. Vitals run both ways: the character's values and maxima go onto the map's player, and
 * only current values come back. Some methods throw without a record or character, while others
 * quietly do nothing or give a default. The free functions at the end supply generation numbers,
 * loot seeds and headings.
 */
#include "gameplay/controller/session.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/error.h"
#include "base/text/utf.h"
#include "newgame/universal_state.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_registry_loader.h"
#include "rules/movement/movement.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

VuldoStartingDungeonStateV01& Session::RequireState() const {
  RequireOperation(State != nullptr, "PLAYABLE_RUNTIME_STATE_NOT_INITIALIZED");
  return *State;
}

// The span views the record's own item list, so it must not be kept across a change to the
// inventory or a replacement of the record.
std::span<const VuldoItemInstanceV01> Session::CanonicalInventory() const {
  if (!HasState()) return {};
  return State->ItemRuntime.Inventory.Items;
}

// Without a record the generator still advances; with one, both copies of the state move together,
// as ReseedFromState relies on the record being current.
void Session::Commit(const VuldoRuntimeRng& drawn) {
  Rng = drawn;
  if (State == nullptr) return;
  State->RngState = drawn.State;
  State->RngConsumptionCount = drawn.ConsumptionCount;
}

void Session::ReseedFromState() {
  VuldoStartingDungeonStateV01& state = RequireState();
  Rng = VuldoRuntimeRng{state.RngState, state.RngConsumptionCount};
}

// With the sequence at 4 and numbers 5 and 6 taken, the answer is 7 and the sequence becomes 7. An
// empty `taken` accepts the first number.
std::int64_t Session::NextGuardEventId(const std::function<bool(std::int64_t)>& taken) {
  std::int64_t next = GuardEventSequence + 1;
  while (taken && taken(next)) ++next;
  GuardEventSequence = next;
  return next;
}

void EffectIdSource::FixSeed(std::uint64_t seed) { seeded_ = std::make_unique<SeededIdSource>(seed); }

Guid EffectIdSource::NewId() {
  // The source is chosen at each call, so a seed fixed later governs the ids from then on.
  IdSource& source = seeded_ ? static_cast<IdSource&>(*seeded_) : random_;
  Guid id = source.NewId();
  while (Held(id)) id = source.NewId();
  return id;
}

// Looks through the character's effects first, then those of each actor in the engine state;
// whichever of the two is not bound is skipped.
bool EffectIdSource::Held(const Guid& id) const {
  const auto holds = [&id](const VuldoGlobalRpgStateV01& record) {
    return std::ranges::any_of(record.ActiveEffects,
                               [&id](const auto& effect) { return effect.InstanceId == id; });
  };
  if (session_.Rpg != nullptr && holds(*session_.Rpg)) return true;
  if (session_.Engines == nullptr) return false;
  return std::ranges::any_of(session_.Engines->ActorRpgStates,
                             [&holds](const auto& entry) { return holds(entry.second); });
}

void ProjectCanonicalVitals(const VuldoGlobalRpgStateV01& rpg, VuldoPlayerStateV01& player) {
  player.MaximumHealth = rpg.Derived.MaximumHealth;
  player.Health = rpg.Health;
  player.MaximumMagicka = rpg.Derived.MaximumMagicka;
  player.Magicka = rpg.Magicka;
  player.MaximumFatigue = rpg.Derived.MaximumFatigueStored;
  player.Fatigue = rpg.FatigueStored;
  player.Alive = rpg.Health > 0;
}

void Session::ProjectCanonicalVitalsToPlayable() {
  if (Rpg == nullptr || State == nullptr) return;
  ProjectCanonicalVitals(*Rpg, State->Player);
}

// Maxima stay as the character derives them. Calling this before the character's newer vitals were
// projected would overwrite them with the player's older ones.
void Session::SynchronizeCanonicalVitals() {
  if (Rpg == nullptr || State == nullptr) return;
  const VuldoPlayerStateV01& player = State->Player;
  Rpg->Health = player.Health;
  Rpg->Magicka = player.Magicka;
  Rpg->FatigueStored = player.Fatigue;
}

bool Session::SynchronizeProductProjection() {
  VuldoStartingDungeonStateV01& state = RequireState();
  VuldoPlayerStateV01& player = state.Player;
  // Taken by value, because the field is cleared below and the change is judged only at the end.
  const std::string previous_weapon = player.EquippedWeaponId;
  if (Rpg != nullptr && ItemCatalog != nullptr) {
    // The maxima are read before the projection, which may alter them through the character it is
    // given.
    const std::int32_t magicka = Rpg->Derived.MaximumMagicka;
    const std::int32_t fatigue = Rpg->Derived.MaximumFatigueStored;
    VuldoItemPrismAdapterV01::ProjectToAcceptedRpg(state.ItemRuntime, *ItemCatalog, *Rpg);
    if (Rpg->Derived.MaximumMagicka != magicka || Rpg->Derived.MaximumFatigueStored != fatigue)
      ProjectCanonicalVitalsToPlayable();
  }
  const VuldoItemRuntimeStateV01& items = state.ItemRuntime;
  // Rebuilt from nothing with one stack for each instance, so two instances of one definition stay
  // two stacks.
  player.Inventory.clear();
  for (const VuldoItemInstanceV01& item : items.Inventory.Items) {
    VuldoInventoryStackV01 stack;
    stack.ItemId = item.ItemDefinitionId;
    stack.Quantity = item.Quantity;
    stack.Condition = item.CurrentCondition;
    player.Inventory.push_back(std::move(stack));
  }
  // Cleared first, so an empty hand, or a slot whose instance is not in the inventory, leaves no
  // weapon id.
  player.EquippedWeaponId.clear();
  const auto slot = items.Equipment.EquippedInstanceBySlot.find(VuldoEquipmentSlotV01::WeaponHand);
  if (slot != items.Equipment.EquippedInstanceBySlot.end()) {
    if (const VuldoItemInstanceV01* weapon = items.Inventory.Find(slot->second))
      player.EquippedWeaponId = weapon->ItemDefinitionId;
  }
  // Definition ids are compared, not instances: swapping a weapon for another of the same
  // definition keeps its readiness.
  if (player.EquippedWeaponId == previous_weapon) return false;
  player.WeaponState = VuldoWeaponState::Sheathed;
  return true;
}

std::int32_t Session::CurrentCarriedWeightSourceUnits() const {
  if (State == nullptr || ItemCatalog == nullptr) return 0;
  std::int32_t total = 0;
  for (const VuldoItemInstanceV01& item : State->ItemRuntime.Inventory.Items) {
    const VuldoItemDefinitionV01* definition = ItemCatalog->Find(item.ItemDefinitionId);
    if (definition == nullptr) continue;
    total += VuldoSourceMovementAuthorityV03::SourceWholeWeightUnits(definition->WeightRaw.value_or(0),
                                                                     item.Quantity);
  }
  return total;
}

std::int32_t Session::EncodedAttribute(std::string_view name) const {
  if (Rpg == nullptr) return 128;
  const auto found = Rpg->AttributesEncoded.find(std::string(name));
  return found == Rpg->AttributesEncoded.end() ? 0 : found->second;
}

VuldoGameplayStatusProjectionV02 Session::CurrentGameplayStatus() const {
  RequireOperation(Rpg != nullptr, "UNIVERSAL_PRODUCT_STATE_NOT_BOUND");
  return VuldoGameplayStatusProductProjectionV02::Project(*Rpg);
}

bool Session::LevitationActive() const {
  if (Rpg == nullptr) return false;
  return std::any_of(
      Rpg->ActiveEffects.begin(), Rpg->ActiveEffects.end(),
      [](const VuldoActiveSpellEffectV01& e) { return e.EffectId == 16 && e.RemainingTicks > 0; });
}

bool Session::PlayerActionsSuppressed() const {
  return Rpg != nullptr && VuldoConditionIdentityV01::HasActive(*Rpg, VuldoConditionIdentityV01::Paralysis);
}

std::int64_t NextWorldGeneration() {
  static std::atomic<std::int64_t> last{0};
  // fetch_add returns the value before the addition, so the one added here gives each caller its
  // own number, starting at 1.
  return last.fetch_add(1) + 1;
}

std::uint64_t StableSeed(std::string_view value, std::int64_t generation, std::uint64_t character_rng_state) {
  constexpr std::uint64_t Basis = 0x14650FB0739D0383ULL;
  constexpr std::uint64_t Prime = 0x100000001B3ULL;
  std::uint64_t h = Basis;
  // Unsigned arithmetic wraps at 64 bits by design of the hash. A character outside the basic
  // plane adds two units.
  for (const char16_t unit : ToUtf16(value)) h = (h ^ unit) * Prime;
  h = (h ^ static_cast<std::uint64_t>(generation)) * Prime;
  // A zero state skips the multiplication too, so the result is the hash of the text and
  // generation alone.
  if (character_rng_state != 0) h = (h ^ character_rng_state) * Prime;
  return h <= 1 ? 1 : h;
}

std::int32_t HeadingFromYawDegrees(double yaw_degrees) {
  if (!std::isfinite(yaw_degrees)) return 0;
  // Floor brings negative yaws into the circle: -90 becomes 270, which is step 384. A tiny
  // negative yaw can round to exactly 360.
  double reduced = yaw_degrees - std::floor(yaw_degrees / 360.0) * 360.0;
  if (reduced < 0.0) reduced = 0.0;
  if (reduced > 360.0) reduced = 360.0;
  const double steps = std::nearbyint(reduced * 512.0 / 360.0);  // the default mode: ties to even
  // The mask folds step 512 onto 0: 359.9 degrees is about 511.86 steps, rounds to 512 and gives
  // heading 0.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(steps) & 511);
}

// The heading is not reduced first: 384 gives 270, and 512 would give 360.
double YawDegreesFromHeading(std::int32_t heading) { return heading * (360.0 / 512.0); }

}  // namespace vuldo
