/*
 * Copies rule and player state into a flat HUD snapshot, turns vitals into bar lengths and text,
 * and decides which player messages are queued. Project leaves fatigue in stored units; the
 * fatigue functions convert it for display, while FilledPixels needs no conversion because it
 * works on a ratio. The vital registry is a fixed table that Validate checks and ById searches.
 * The message queue keeps changing state: TryEnqueue adds, Expire drops by tick and
 * ResetForSession clears.
 */
#include "classic_ui/hud/hud_projection.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/text/strings.h"

namespace vuldo {

VuldoHudProjectionV01 VuldoHudRuntimeV01::Project(const VuldoGlobalRpgStateV01& rpg,
                                                  const VuldoPlayerStateV01& player,
                                                  VuldoHudProfileV01 profile,
                                                  std::vector<std::string> messages) {
  VuldoHudProjectionV01 projection;
  projection.Health = rpg.Health;
  projection.MaximumHealth = rpg.Derived.MaximumHealth;
  projection.Magicka = rpg.Magicka;
  projection.MaximumMagicka = rpg.Derived.MaximumMagicka;
  projection.Fatigue = rpg.FatigueStored;
  projection.MaximumFatigue = rpg.Derived.MaximumFatigueStored;
  projection.EquippedWeaponId = player.EquippedWeaponId;
  projection.WeaponState = player.WeaponState;
  projection.ActiveSpellIds.assign(rpg.Spellbook.begin(), rpg.Spellbook.end());
  projection.Messages = std::move(messages);
  projection.Profile = profile;
  return projection;
}

std::int32_t VuldoHudBarProjectionV02::FilledPixels(std::int32_t current, std::int32_t maximum,
                                                    std::int32_t extent) {
  if (maximum < 1 || extent < 1) return 0;
  // Dividing in double keeps the fraction: 25 of 100 over an extent of 26 gives 6.5 and rounds to
  // 7, where integer division would give 0. The limits on the ratio hold an overfull vital at the
  // full extent and a negative one at 0.
  double ratio = static_cast<double>(current) / maximum;
  if (ratio < 0.0) ratio = 0.0;
  if (ratio > 1.0) ratio = 1.0;
  return std::clamp(static_cast<std::int32_t>(RoundHalfAwayFromZero(ratio * extent)), 0, extent);
}

namespace VuldoVitalChannelRegistryV03 {

const std::vector<VuldoVitalChannelBindingV03>& Channels() {
  // Built on the first call and kept for the rest of the process, so references returned by ById
  // stay valid. The order differs from the enum's values, so an id must not be used as an index
  // here.
  static const std::vector<VuldoVitalChannelBindingV03> channels{
      {VuldoVitalIdV03::Fatigue,
       {57, 168, 4, 26},
       26,
       "PAL.COL[26] GREEN",
       "FatigueStored",
       "MOVEMENT/ACTION"},
      {VuldoVitalIdV03::Health, {67, 168, 4, 26}, 159, "PAL.COL[159] RED", "Health", "DAMAGE/DEATH"},
      {VuldoVitalIdV03::MagickaOrSpellPoints,
       {77, 168, 4, 26},
       223,
       "PAL.COL[223] YELLOW",
       "Magicka",
       "SPELL CASTING"},
  };
  return channels;
}

namespace {
const VuldoVitalChannelBindingV03& Find(const std::vector<VuldoVitalChannelBindingV03>& channels,
                                        VuldoVitalIdV03 id) {
  // Counting first makes a duplicate id fail just like a missing one, and guarantees that the
  // search below finds an element. The result refers into the given vector and must not outlive
  // it.
  const auto count =
      std::count_if(channels.begin(), channels.end(), [id](const auto& b) { return b.VitalId == id; });
  RequireOperation(count == 1, "HUD_VITAL_CHANNEL_NOT_UNIQUE:{}", static_cast<std::int32_t>(id));
  return *std::find_if(channels.begin(), channels.end(), [id](const auto& b) { return b.VitalId == id; });
}
}  // namespace

const VuldoVitalChannelBindingV03& ById(VuldoVitalIdV03 id) { return Find(Channels(), id); }

void Validate(const std::vector<VuldoVitalChannelBindingV03>& channels) {
  std::set<VuldoVitalIdV03> ids;
  for (const auto& binding : channels) ids.insert(binding.VitalId);
  // Must run before the comparisons below, which index elements 0 to 2 without a bounds check.
  RequireData(channels.size() == 3 && ids.size() == 3,
              "HUD vital registry must contain three unique semantic channels.");
  const bool distinct = !(channels[0].HudBarRectangle == channels[1].HudBarRectangle) &&
                        !(channels[0].HudBarRectangle == channels[2].HudBarRectangle) &&
                        !(channels[1].HudBarRectangle == channels[2].HudBarRectangle);
  RequireData(distinct, "HUD vital channels may not share a bar rectangle.");
  RequireData(Find(channels, VuldoVitalIdV03::Health).Consumer == "DAMAGE/DEATH",
              "Death must consume only the canonical Health channel.");
}

void Validate() { Validate(Channels()); }

}  // namespace VuldoVitalChannelRegistryV03

bool VuldoPlayerMessageQueueV03::TryEnqueue(const VuldoPlayerMessageEventV03& message,
                                            std::int64_t active_game_session_generation) {
  if (message.OwningGameSessionGenerationId != active_game_session_generation) return false;
  if (IsBlank(message.Text)) return false;
  // Checked last, so a message refused for its session or blank text leaves no record, and a later
  // valid one of the same action and type is still accepted.
  if (message.OwningActionTransactionId != 0) {
    const bool fresh = emitted_
                           .emplace(message.OwningGameSessionGenerationId, message.OwningActionTransactionId,
                                    message.MessageType)
                           .second;
    if (!fresh) return false;
  }
  events_.push_back(message);
  return true;
}

void VuldoPlayerMessageQueueV03::Expire(std::int64_t tick) {
  // An event with ExpirationTick 100 goes at tick 100, not 101. The record in emitted_ stays,
  // which is what keeps an expired message from being queued again.
  std::erase_if(events_, [tick](const auto& event) { return event.ExpirationTick <= tick; });
}

void VuldoPlayerMessageQueueV03::ResetForSession() {
  events_.clear();
  emitted_.clear();
}

std::int32_t VuldoFatiguePresentationV01::ToDisplay(std::int32_t stored) {
  // Multiplying in double avoids 32-bit overflow, which stored × 100 would reach above 21,474,836.
  // For example, 8,192 gives 50 and 82 gives 0.5005, shown as 1.
  return static_cast<std::int32_t>(
      RoundHalfAwayFromZero(static_cast<double>(stored) * 100.0 / StoredOneHundred));
}

std::string VuldoFatiguePresentationV01::CurrentAndMaximum(std::int32_t current_stored,
                                                           std::int32_t maximum_stored) {
  return fmt::format("{}/{}", ToDisplay(current_stored), ToDisplay(maximum_stored));
}

}  // namespace vuldo
