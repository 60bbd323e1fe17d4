// The player's side of physical combat: a swing or bow shot started, advanced by elapsed time, and at the
// impact moment resolved against the live actors the caller names, by the classic rules: weapon material
// against golems, daemons and the undead, critical strikes, the racial and ranger damage additions, and the
// 16-bit damage word that may wrap and heal.
//
// The controller owns one runtime, calls `Request` when the player attacks and `TickMany` every frame until
// `State` is ReadyIdle again. For a bow it passes no targets to `TickMany` and takes a snapshot when the
// arrow is released, which must happen before the impact commits, or the arrow never hits; the snapshot
// resolves the arrow once when it reaches an actor. The snapshot shares the presentation events and the
// artifact check with its runtime, so the check must not capture anything that dies before the arrow lands.
//
// Draws per actor reached: one for a miss or a material block, two for a hit, three when a critical strike
// is possible, always hit, critical, damage; the actors share the generator in the order of the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "rules/combat/ai_geometry.h"
#include "rules/combat/attack_families.h"
#include "rules/play/player_state.h"

namespace vuldo {

enum class VuldoAnimationEventKind : std::int32_t {
  AnimationStarted = 0,
  WindupEntered = 1,
  AttackImpactPresentation = 2,
  RecoveryEntered = 3,
  AnimationCompleted = 7,
};
VULDO_ENUM(VuldoAnimationEventKind, AnimationStarted, WindupEntered, AttackImpactPresentation,
           RecoveryEntered, AnimationCompleted)

struct VuldoOriginalPhysicalWeaponAdmissionResultV01 {
  // The target's type is one that only some materials hurt.
  bool Restricted = false;
  bool Admitted = true;
  // -1 when not restricted.
  std::int32_t RequiredMaterialIndex = -1;
  // -1 when no material is known.
  std::int32_t EquippedMaterialIndex = -1;
  // Admitted only because silver hurts a vampire.
  bool SilverAlternative = false;

  bool operator==(const VuldoOriginalPhysicalWeaponAdmissionResultV01&) const = default;
};

namespace VuldoOriginalPhysicalWeaponAdmissionRuntimeV01 {

inline constexpr std::int32_t Iron = 0, Steel = 1, Silver = 2, Elven = 3, Dwarven = 4, Mithril = 5;
inline constexpr std::uint8_t IceGolemType = 16, StoneGolemType = 17, IronGolemType = 18, FireDaemonType = 19,
                              MedusaType = 20, VampireType = 21, LichType = 22;

// Types 16..22 need at least their material; a vampire yields to silver too. No material (unarmed) never
// hurts them.
VuldoOriginalPhysicalWeaponAdmissionResultV01 Resolve(std::uint8_t target_type,
                                                      std::optional<std::int32_t> equipped_material_index);

}  // namespace VuldoOriginalPhysicalWeaponAdmissionRuntimeV01

struct VuldoOriginalCriticalStrikeResultV01 {
  bool Eligible = false;
  std::int32_t Threshold = 0;
  // -1 when nothing was rolled.
  std::int32_t PercentRoll = -1;
  std::int32_t DamageMultiplier = 1;
  bool CriticalStrike = false;

  bool operator==(const VuldoOriginalCriticalStrikeResultV01&) const = default;
};

namespace VuldoOriginalCriticalStrikeRuntimeV01 {

inline constexpr std::uint8_t EligibilityMask = 0x40;
inline constexpr std::uint8_t ClassIndexMask = 0x1F;
inline constexpr std::uint8_t ThiefClassIndex = 10;
inline constexpr std::uint8_t AssassinFullClassCode = 203, MonkFullClassCode = 76, ArcherFullClassCode = 77;
inline constexpr std::int32_t CriticalDamageMultiplier = 3, NoncriticalDamageMultiplier = 1;
// Shown after a critical strike, for this many ticks.
inline constexpr std::string_view Message = "Critical strike...";
inline constexpr std::int32_t MessageDurationTicks = 15;
inline constexpr std::int32_t DaggerOriginalWeaponId = 1, ShortBowOriginalWeaponId = 16,
                              LongBowOriginalWeaponId = 17;

// A dagger, short bow or long bow.
bool WeaponPredicateCarry(std::optional<std::int32_t> weapon_id);
// Bit 0x40 of the class code, and the archer with exactly those weapons, every other such class without them.
bool IsEligible(std::uint8_t full_class_code, std::optional<std::int32_t> weapon_id);
// The thief's index doubles the level, the monk takes half the level times 3, the archer and the assassin
// three times the level; anyone else the level.
std::int32_t Threshold(std::uint8_t full_class_code, std::uint8_t stored_level);
VuldoOriginalCriticalStrikeResultV01 NotEligible(std::uint8_t full_class_code);
// The roll is the random word mod 100; a critical strike when it is below the threshold.
VuldoOriginalCriticalStrikeResultV01 ResolveEligible(std::uint8_t full_class_code, std::uint8_t stored_level,
                                                     std::optional<std::int32_t> weapon_id,
                                                     std::uint16_t random_word);

}  // namespace VuldoOriginalCriticalStrikeRuntimeV01

namespace VuldoOriginalPlayerPhysicalDamageRuntimeV01 {

// Duskkin (race 3) add (level >> 2) & 63 with any weapon; Sarrak (1) add level / 3 with a dagger or bow,
// Fernkin (5) with any other weapon. Unarmed adds nothing.
std::int32_t RacialWeaponDamageAddend(std::int32_t race_id, std::uint8_t stored_level,
                                      std::optional<std::int32_t> weapon_id);
// A ranger (class code 14) adds level + 1 to the low byte, without carry, except against a creature when the
// low byte is at most 23 and its bit of 0xC0B480 is set.
std::uint16_t WithRangerClassDamage(std::uint16_t damage_word, std::uint8_t full_class_code,
                                    std::uint8_t stored_level, bool target_is_creature);
std::uint16_t WithStrength(std::int32_t base_damage, std::int32_t strength_addend, std::int32_t multiplier);
// max(0, the signed 16-bit value of health - word): a word beyond the health can wrap and heal.
std::int32_t HealthAfterDamageWord(std::int32_t health_before, std::uint16_t damage_word);

}  // namespace VuldoOriginalPlayerPhysicalDamageRuntimeV01

// Asked with each hit's damage word whether an artifact weapon is still there after that hit's wear.
using VuldoArtifactAvailabilityCheckV01 = std::function<bool(std::int32_t)>;

// What `VuldoPlayerAttackRuntimeV01::Request` starts.
struct VuldoPlayerAttackRequestV01 {
  VuldoAttackFamilyV02 Family = VuldoAttackFamilyV02::ForwardThrust;
  // Blank means "UNARMED".
  std::string WeaponDefinitionId;
  std::int32_t DamageMinimumInclusive = 1;
  std::int32_t DamageMaximumExclusive = 9;
  // Stored world units: 170 for melee, 1536 for a bow.
  std::int32_t MaximumRangeStored = 170;
  std::uint8_t PlayerFullClassCode = 0;
  std::uint8_t PlayerStoredLevel = 0;
  std::optional<std::int32_t> EquippedOriginalWeaponId;
  // 1, or 3 for an artifact weapon that triples damage.
  std::int32_t OriginalArtifactDamageMultiplier = 1;
  VuldoArtifactAvailabilityCheckV01 ArtifactAvailabilityCheck;
  std::optional<std::int32_t> EquippedMaterialIndex;
  // Never below 0.3125 s; a bow passes `BowRecoverySeconds`.
  std::optional<double> RecoverySeconds;
  std::int32_t StrengthAddend = 0;
  std::int32_t RacialAddend = 0;
};

class VuldoPlayerAttackRuntimeV01 {
 public:
  // One classic animation frame; the impact falls after two and the attack completes after five.
  static constexpr double FrameSeconds = 0.0625;
  static constexpr double ImpactSeconds = 0.125;
  static constexpr double CompletionSeconds = 0.3125;
  // The hit threshold of the bounded model: level 1 against level 1, no armour.
  static constexpr std::int32_t BoundedHitThreshold = 128;
  static constexpr std::int32_t BoundedPlayerLevel = 1;
  static constexpr std::int32_t BoundedTargetLevel = 1;
  static constexpr std::int32_t NoArmorIdentityClass = 0;
  static constexpr std::int32_t BoundedChanceOne = 128;
  static constexpr std::int32_t BoundedChanceTwo = 53;

  VuldoAttackFamilyV02 AttackFamily = VuldoAttackFamilyV02::ForwardThrust;
  // 0..256, against the low byte of the hit draw.
  std::int32_t EffectiveHitThreshold = BoundedHitThreshold;
  std::int32_t EffectiveDamageModifier = 0;
  std::int32_t OriginalStrengthDamageAddend = 0;
  std::int32_t OriginalRacialDamageAddend = 0;
  VuldoWeaponState State = VuldoWeaponState::ReadyIdle;
  double Elapsed = 0;
  double RecoveryCompletionSeconds = CompletionSeconds;
  bool ImpactCommitted = false;
  std::string WeaponDefinitionId = "UNARMED";
  std::int32_t DamageMinimumInclusive = 1;
  std::int32_t DamageMaximumExclusive = 9;
  std::int32_t MaximumRangeStored = 170;
  std::uint8_t PlayerFullClassCode = 0;
  std::uint8_t PlayerStoredLevel = 0;
  std::optional<std::int32_t> EquippedOriginalWeaponId;
  std::optional<std::int32_t> EquippedMaterialIndex;
  std::int32_t OriginalArtifactDamageMultiplier = 1;

  // The swing intent of the family, and its table entry.
  std::int32_t Intent() const;
  const VuldoAttackFamilyAuthorityV02& FamilyAuthority() const;

  // Appended in order for the presentation; cleared when a request is accepted.
  const std::vector<VuldoAnimationEventKind>& PresentationEvents() const { return *events_; }

  // Refused (false, nothing changes) unless the player is alive, the player's weapon is ReadyIdle and no
  // attack runs; only then is a damage range with a negative minimum or no width an argument-out-of-range
  // error ("damageMaximumExclusive"), and a multiplier other than 1 and 3 another
  // ("originalArtifactDamageMultiplier").
  bool Request(VuldoPlayerStateV01& player, const VuldoPlayerAttackRequestV01& request);
  // An unarmed attack in the family of the legacy intent.
  bool Request(VuldoPlayerStateV01& player, std::int32_t legacy_intent);
  bool Request(VuldoPlayerStateV01& player, std::int32_t legacy_intent, std::string_view weapon_definition_id,
               std::int32_t damage_minimum_inclusive, std::int32_t damage_maximum_exclusive,
               std::int32_t maximum_range_stored);

  // Advances the running attack; the impacts of the call that commits the impact, else none.
  std::vector<VuldoPlayerAttackImpactV01> TickMany(VuldoPlayerStateV01& player,
                                                   const std::vector<VuldoActorRuntimeStatePtr>& targets,
                                                   double seconds, IVuldoRuntimeCollision& collision,
                                                   VuldoRuntimeRng& rng);
  // The damage of the first impact, or 0.
  std::int32_t Tick(VuldoPlayerStateV01& player, const VuldoActorRuntimeStatePtr& target, double seconds,
                    IVuldoRuntimeCollision& collision, VuldoRuntimeRng& rng);

  // (((256 - speed) >> 4) + 4) / 12 seconds.
  static double BowRecoverySeconds(std::uint8_t encoded_speed);
  VuldoPlayerAttackRuntimeV01 CreateProjectileSnapshot() const { return *this; }
  // On a snapshot: the arrow reaches `target`. It hits at most once, with no range or line-of-effect test.
  std::vector<VuldoPlayerAttackImpactV01> ResolveProjectileCollision(VuldoPlayerStateV01& player,
                                                                     const VuldoActorRuntimeStatePtr& target,
                                                                     VuldoRuntimeRng& rng);
  // Each living actor once, in list order. Without physical contact, actors out of reach or out of the line
  // of effect are skipped without a draw.
  std::vector<VuldoPlayerAttackImpactV01> ResolveTargets(
      VuldoPlayerStateV01& player, const std::vector<VuldoActorRuntimeStatePtr>& targets,
      IVuldoRuntimeCollision& collision, VuldoRuntimeRng& rng, bool physical_contact);

  // The artifact weapon broke in mid-swing: the player's weapon goes to Sheathed at impact and completion.
  void MarkWeaponUnavailable() { weapon_unavailable_ = true; }

 private:
  VuldoPlayerAttackImpactV01 Resolve(const VuldoActorRuntimeStatePtr& actor, VuldoRuntimeRng& rng);

  std::shared_ptr<const VuldoArtifactAvailabilityCheckV01> availability_check_;
  bool weapon_unavailable_ = false;
  std::shared_ptr<std::vector<VuldoAnimationEventKind>> events_ =
      std::make_shared<std::vector<VuldoAnimationEventKind>>();
};

}  // namespace vuldo
