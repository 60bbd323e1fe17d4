// What the game keeps for the whole session, whichever map is current: the playable state record and the
// one generator of the bound map, the status line, the frozen flag, the world minute, the open container,
// the universal product binding, the item catalogs, the shell's callbacks, the guard event sequence and the
// receipts of noticed thefts. The controller owns one; its collaborators are given it.
//
// The generator. `State.RngState` and `RngConsumptionCount` are the one state of the bound map's generator,
// and `Rng` is that generator. A consumer takes a copy (`DrawCopy`), draws from it and commits it with
// `Commit` only when its work succeeded, so that a failed encounter or answer does not advance the stream;
// the bound map's persistent state mirrors the record at capture.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/containers/ordered_set.h"
#include "base/ids/guid.h"
#include "gameplay/controller/status_texts.h"
#include "gameplay/quests/quest_interactions.h"
#include "rules/combat/ai_geometry.h"
#include "rules/play/map_state.h"
#include "rules/play/universal/progression.h"

namespace vuldo {

struct VuldoGlobalRpgStateV01;
struct VuldoGlobalRpgRegistryV01;
struct VuldoUniversalEngineStateV01;
class VuldoItemCatalogV01;
class VuldoWorldLootCompilerV02;
struct VuldoCreatureLootProfileRegistryV01;

struct Session;

// Ids of new timed effects: casts, potions and creatures' conditions. They come from the system's entropy,
// or, once the run's seed is fixed, from that seed's one sequence, so that the same seed and input give the
// same ids and the same save. An id that a live effect of the character or of a creature already holds, as
// those of a loaded save do, is passed over.
class EffectIdSource final : public IdSource {
 public:
  explicit EffectIdSource(const Session& session) : session_(session) {}
  EffectIdSource(const EffectIdSource&) = delete;
  EffectIdSource& operator=(const EffectIdSource&) = delete;

  void FixSeed(std::uint64_t seed);
  Guid NewId() override;

 private:
  bool Held(const Guid& id) const;

  const Session& session_;
  RandomIdSource random_;
  std::unique_ptr<SeededIdSource> seeded_;
};

// A semantic sound event leaving the game: "ENEMY_HIT", "DOOR_OPEN" and the like.
using GameplayAudioEventHandler = std::function<void(std::string_view event_id)>;

// The character's vitals and their maxima onto the map's player, who lives while health remains.
void ProjectCanonicalVitals(const VuldoGlobalRpgStateV01& rpg, VuldoPlayerStateV01& player);

struct Session {
  // The seed of a fresh generator and of a fresh item runtime.
  static constexpr std::uint32_t InitialRngState = 0x13579BDF;
  // The world minute before the shell hands over its clock.
  static constexpr std::int64_t InitialWorldMinutes = 346320;

  // Shared with the shell's game record; empty until the first reset or load.
  std::shared_ptr<VuldoStartingDungeonStateV01> State;
  VuldoRuntimeRng Rng{InitialRngState, 0};
  std::string Status = std::string(GameplayStatus::Initializing);
  // How many times `Answer` has set the status.
  std::int64_t AnswerCount = 0;
  bool SimulationFrozen = false;
  std::int64_t CanonicalWorldMinutes = InitialWorldMinutes;
  // The weather display code of the last clock step; the citizens' garments follow it.
  std::int32_t CitizenWeatherDisplayCode = 0;
  std::string ActiveContainerId;

  // The universal product binding; the shell owns all three.
  VuldoGlobalRpgStateV01* Rpg = nullptr;
  const VuldoGlobalRpgRegistryV01* Registry = nullptr;
  VuldoUniversalEngineStateV01* Engines = nullptr;

  std::shared_ptr<const VuldoItemCatalogV01> ItemCatalog;
  std::shared_ptr<const VuldoWorldLootCompilerV02> LootCompiler;
  std::shared_ptr<const VuldoCreatureLootProfileRegistryV01> CreatureLootProfiles;

  // Set by the shell; each may be empty.
  GameplayAudioEventHandler SpellAudioEventHandler;
  GameplayAudioEventHandler GuardResponseAudioEventHandler;
  GameplayAudioEventHandler CombatAudioEventHandler;
  GameplayAudioEventHandler DoorAudioEventHandler;
  QuestInteractionHandlers Quests;

  EffectIdSource EffectIds{*this};

  // Ids of transient guards; kept across binds and never saved (see `NextGuardEventId`).
  std::int64_t GuardEventSequence = 0;
  OrderedSet<std::string> NoticedTheftGuardReceipts;

  bool HasState() const { return State != nullptr; }
  // Sets the status to the answer to something the player just did, and counts it. The answer is told
  // though the one before left the same status, so that a lock tried again, or a locked door, says so again.
  void Answer(std::string_view status) {
    Status = std::string(status);
    ++AnswerCount;
  }
  // The record; "PLAYABLE_RUNTIME_STATE_NOT_INITIALIZED" without one.
  VuldoStartingDungeonStateV01& RequireState() const;
  // The item instances of the record's item runtime inventory; empty without a record.
  std::span<const VuldoItemInstanceV01> CanonicalInventory() const;

  // A generator to draw from, at the committed state.
  VuldoRuntimeRng DrawCopy() const { return Rng; }
  // Takes the draws of `drawn` into `Rng` and the record.
  void Commit(const VuldoRuntimeRng& drawn);
  // A generator at the record's state, after the record was replaced.
  void ReseedFromState();

  // The next guard event number whose id `make_id` gives is not already taken (`taken`), and advances the
  // sequence past it. Guard ids are not saved, so after a load the engine state may already hold ids that
  // the sequence will give again; those are skipped.
  std::int64_t NextGuardEventId(const std::function<bool(std::int64_t)>& taken);

  // Vitals between the record's player and the bound character; nothing without one.
  void ProjectCanonicalVitalsToPlayable();
  void SynchronizeCanonicalVitals();

  // After every item, service or spell operation that changes the inventory or equipment: the item runtime
  // into the character (and the vitals when a maximum moved), the record's stacks from the item runtime's
  // inventory, and the equipped weapon from the weapon hand. A weapon that changed is sheathed; the answer
  // says so, so that the caller hides the weapon view.
  bool SynchronizeProductProjection();
  // Whole weight units of the item runtime's inventory; items the catalog does not know weigh nothing.
  std::int32_t CurrentCarriedWeightSourceUnits() const;
  // The character's encoded attribute, 0 when it has none; 128 without a character.
  std::int32_t CurrentStrengthEncoded() const { return EncodedAttribute("Strength"); }
  std::int32_t CurrentSpeedEncoded() const { return EncodedAttribute("Speed"); }
  // "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without a character.
  VuldoGameplayStatusProjectionV02 CurrentGameplayStatus() const;
  // An active effect 16 with time left.
  bool LevitationActive() const;
  // An active paralysis; false without a character.
  bool PlayerActionsSuppressed() const;

 private:
  std::int32_t EncodedAttribute(std::string_view name) const;
};

// The process-wide counter of state generations: 1 first, then one more at each call, from any thread.
std::int64_t NextWorldGeneration();

// A 64-bit FNV-style hash over the UTF-16 units of `value`, the generation and, when not 0, the character's
// generator state, from the basis 0x14650FB0739D0383; 0 and 1 both give 1. Loot seeds of containers.
std::uint64_t StableSeed(std::string_view value, std::int64_t generation, std::uint64_t character_rng_state);

// A yaw in degrees as a heading of the 512-step circle: ties round to even and 360 degrees is 0; a
// non-finite yaw gives 0.
std::int32_t HeadingFromYawDegrees(double yaw_degrees);
// The yaw in degrees of a heading: 0.703125 a step.
double YawDegreesFromHeading(std::int32_t heading);

}  // namespace vuldo
