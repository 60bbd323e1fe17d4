// The model side of the gameplay HUD: what it shows of the running game, the rule that fills a bar, the
// three vital bars with their classic rectangles and palette colours, the player's messages and which of
// them are accepted, and fatigue as the player reads it. No drawing; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/geometry/native_rect.h"
#include "rules/play/player_state.h"
#include "rules/rpg/rule_state.h"
#include "settings/game_settings.h"

namespace vuldo {

struct VuldoHudProjectionV01 {
  std::int32_t Health = 0;
  std::int32_t MaximumHealth = 0;
  std::int32_t Magicka = 0;
  std::int32_t MaximumMagicka = 0;
  // Stored units: 16,384 display as 100.
  std::int32_t Fatigue = 0;
  std::int32_t MaximumFatigue = 0;
  std::string EquippedWeaponId;
  VuldoWeaponState WeaponState = VuldoWeaponState::Sheathed;
  // The spellbook, in its order.
  std::vector<std::uint8_t> ActiveSpellIds;
  // Oldest first.
  std::vector<std::string> Messages;
  VuldoHudProfileV01 Profile = VuldoHudProfileV01::ClassicVuldo;

  bool operator==(const VuldoHudProjectionV01&) const = default;
};

namespace VuldoHudRuntimeV01 {
VuldoHudProjectionV01 Project(const VuldoGlobalRpgStateV01& rpg, const VuldoPlayerStateV01& player,
                              VuldoHudProfileV01 profile, std::vector<std::string> messages);
}  // namespace VuldoHudRuntimeV01

namespace VuldoHudBarProjectionV02 {
// Current over maximum, limited to 0..1, times the extent, halves away from zero; 0 for a maximum or extent
// below 1.
std::int32_t FilledPixels(std::int32_t current, std::int32_t maximum, std::int32_t extent);
}  // namespace VuldoHudBarProjectionV02

enum class VuldoVitalIdV03 : std::int32_t { Health = 0, Fatigue = 1, MagickaOrSpellPoints = 2 };

struct VuldoVitalChannelBindingV03 {
  VuldoVitalIdV03 VitalId = VuldoVitalIdV03::Health;
  VuldoNativeRectV01 HudBarRectangle;
  // Into the default palette PAL.COL.
  std::uint8_t SourcePaletteIndex = 0;
  std::string SourceColorName;
  std::string SaveField;
  std::string Consumer;

  bool operator==(const VuldoVitalChannelBindingV03&) const = default;
};

namespace VuldoVitalChannelRegistryV03 {
// Fatigue, health and magicka, in that order.
const std::vector<VuldoVitalChannelBindingV03>& Channels();
// Invalid operation when not exactly one binding has the id.
const VuldoVitalChannelBindingV03& ById(VuldoVitalIdV03 id);
// Invalid data "HUD vital registry must contain three unique semantic channels.", "HUD vital channels may
// not share a bar rectangle." or "Death must consume only the canonical Health channel.".
void Validate(const std::vector<VuldoVitalChannelBindingV03>& channels);
void Validate();
}  // namespace VuldoVitalChannelRegistryV03

enum class VuldoPlayerMessageTypeV03 : std::int32_t {
  Session = 0,
  RubyAcquired = 1,
  RubyRequired = 2,
  RubyUnlocksDoor = 3,
  PlayerAttack = 4,
  PlayerHit = 5,
  PlayerMiss = 6,
  EnemyAttack = 7,
  EnemyDamagesPlayer = 8,
  PlayerDeath = 9,
  Item = 10,
  Save = 11,
  Load = 12,
  Spell = 13,
};

struct VuldoPlayerMessageEventV03 {
  std::int64_t MessageEventId = 0;
  std::int64_t OwningGameSessionGenerationId = 0;
  // 0: no action; such messages are never deduplicated.
  std::int64_t OwningActionTransactionId = 0;
  VuldoPlayerMessageTypeV03 MessageType = VuldoPlayerMessageTypeV03::Session;
  std::string SourceActorId;
  std::string TargetActorId;
  std::int64_t CreationTick = 0;
  // Expired at or after this tick.
  std::int64_t ExpirationTick = 0;
  std::string Text;

  bool operator==(const VuldoPlayerMessageEventV03&) const = default;
};

// The shell's queue of shown messages. A message of another game session or without text is refused, and
// so is a second message of the same action and type, until the next session, even after the first expired.
class VuldoPlayerMessageQueueV03 {
 public:
  const std::vector<VuldoPlayerMessageEventV03>& Events() const { return events_; }
  bool TryEnqueue(const VuldoPlayerMessageEventV03& message, std::int64_t active_game_session_generation);
  void Expire(std::int64_t tick);
  void ResetForSession();

 private:
  std::vector<VuldoPlayerMessageEventV03> events_;
  std::set<std::tuple<std::int64_t, std::int64_t, VuldoPlayerMessageTypeV03>> emitted_;
};

namespace VuldoFatiguePresentationV01 {
inline constexpr std::int32_t StoredOneHundred = 16384;
// Stored × 100 / 16,384, halves away from zero.
std::int32_t ToDisplay(std::int32_t stored);
// "<current>/<maximum>" in display units.
std::string CurrentAndMaximum(std::int32_t current_stored, std::int32_t maximum_stored);
}  // namespace VuldoFatiguePresentationV01

}  // namespace vuldo
