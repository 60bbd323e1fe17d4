/*
 * Parses command numbers, turns the player by scripted input and looks up the game in play. A turn
 * is a feedback loop: the caller passes the current heading, Toward sends a mouse motion or a key,
 * and a later call compares the new heading with the stored one to correct how far, or which way,
 * input turns the view. Toward must therefore be called again until it returns true, and Release
 * must follow when a turn by keys is given up.
 */
#include "apps/game/journey_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/people/street.h"
#include "rules/combat/ai_geometry.h"
#include "scene/actors/citizen_runtime.h"
#include "shell/map_world_session.h"

namespace vuldo::journey {

std::vector<std::int32_t> Integers(std::string_view rest, std::size_t count, std::string_view usage) {
  const std::vector<std::string_view> words = Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
  std::vector<std::int32_t> values;
  for (const std::string_view word : words)
    if (const auto value = TryParseInteger<std::int32_t>(word)) values.push_back(*value);
  // Both counts matter: with two integers wanted, "3 x" has two words but one value, and "3 x 4"
  // two values but three words.
  RequireData(words.size() == count && values.size() == count, "SCRIPT_USAGE:{}", usage);
  return values;
}

bool Turner::Toward(engine::ScriptedInput& input, bool by_keys, std::int32_t heading, std::int32_t target,
                    std::int32_t tolerance) {
  if (by_keys) return TowardByKeys(input, heading, target, tolerance);
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  if (pending_ != 0) {
    const std::int32_t turned = TurnBetween(before_, heading);
    // Short motions teach nothing, since whole heading units are too coarse for them; 100 steps
    // that turned 28 give 0.28. Skipping a zero turn keeps the divisor below from becoming 0, and
    // a negative result reverses later motions.
    if (std::abs(pending_) >= 8 && turned != 0) per_step_ = static_cast<float>(turned) / pending_;
    pending_ = 0;
  }
  const std::int32_t turn = TurnBetween(heading, target);
  if (std::abs(turn) <= tolerance) return true;
  float steps = static_cast<float>(turn) / per_step_;
  steps = std::clamp(steps, -400.0f, 400.0f);
  const auto whole = static_cast<std::int32_t>(std::lround(steps));
  // A turn of 90 at 0.28 is 321 steps. One that rounds to 0 still moves a single step, or the turn
  // would never end.
  pending_ = whole != 0 ? whole : (turn > 0) == (per_step_ > 0) ? 1 : -1;
  before_ = heading;
  input.Look({static_cast<float>(pending_) * PixelsPerStep, 0.0f});
  settle_ = 2;
  return false;
}

void Turner::Release(engine::ScriptedInput& input) {
  if (held_ != nullptr) input.Key(held_, false);
  held_ = nullptr;
}

bool Turner::TowardByKeys(engine::ScriptedInput& input, std::int32_t heading, std::int32_t target,
                          std::int32_t tolerance) {
  // A key that turned the other way than it was taken to: the sides are the other way round.
  if (held_ != nullptr) {
    const std::int32_t turned = TurnBetween(before_, heading);
    const bool right = std::string_view(held_) == "Right";
    if (turned != 0 && (turned > 0) != (right == (right_sign_ > 0))) right_sign_ = -right_sign_;
  }
  before_ = heading;
  const std::int32_t turn = TurnBetween(heading, target);
  if (std::abs(turn) <= tolerance) {
    Release(input);
    return true;
  }
  const char* key = (turn > 0) == (right_sign_ > 0) ? "Right" : "Left";
  const bool tap = std::abs(turn) <= 8;
  // Within 8 units the key goes down in one call and up in the next; changing sides also spends a
  // call on the release.
  if (held_ != nullptr && (tap || std::string_view(held_) != key)) {
    Release(input);
    return false;
  }
  if (held_ == nullptr) {
    input.Key(key, true);
    held_ = key;
  }
  return false;
}

const GameplayParts* PlayOf(const std::shared_ptr<VuldoMapWorldSessionV01>& world) {
  return world ? world->Gameplay() : nullptr;
}

const BoundMap* BoundMapOf(const std::shared_ptr<VuldoMapWorldSessionV01>& world) {
  const GameplayParts* play = PlayOf(world);
  return play != nullptr ? play->Map() : nullptr;
}

const GameplayParts& RequirePlay(const std::shared_ptr<VuldoMapWorldSessionV01>& world) {
  const BoundMap* map = BoundMapOf(world);
  RequireOperation(map != nullptr && map->Package, "SCRIPT_JOURNEY_GAME_REQUIRED");
  // The map was reached through PlayOf, so its result is not null here.
  return *PlayOf(world);
}

const VuldoCitizenStateV01* FindCitizen(const GameplayParts& play, std::string_view id, std::int32_t range) {
  const Street* street = play.Citizens();
  if (street == nullptr) return nullptr;
  const VuldoPoint2 at = play.View->PlayerPoint();
  const VuldoCitizenStateV01* nearest = nullptr;
  // One past the range, so a citizen exactly at `range` passes the strict test; among equals the
  // first stays.
  std::int32_t nearest_distance = range + 1;
  for (const VuldoCitizenRuntimeV01* citizen : street->Citizens()) {
    if (citizen->State == nullptr || !citizen->IsAlive()) continue;
    if (!id.empty()) {
      // A match by id ignores the range.
      if (citizen->StableCitizenId() == id) return citizen->State.get();
      continue;
    }
    const std::int32_t distance =
        VuldoOriginalAiMath::ApproximateDistance(at, {citizen->State->X, citizen->State->Y});
    if (distance >= nearest_distance) continue;
    nearest = citizen->State.get();
    nearest_distance = distance;
  }
  return nearest;
}

}  // namespace vuldo::journey
