// What the journey commands share: reading a command's numbers, the parts of the game being played, the
// turner that turns the player the way the control profile does, and finding a street citizen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/platform/input_script.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

class VuldoMapWorldSessionV01;
struct BoundMap;
struct GameplayParts;
struct VuldoCitizenStateV01;

namespace journey {

using engine::ScriptCommandResult;
constexpr std::int32_t UnitsPerCell = VuldoCoordinateBridgeV01::VuldoUnitsPerCell;

// The turn from one heading to another, -256 to 255.
constexpr std::int32_t TurnBetween(std::int32_t from, std::int32_t to) {
  return ((to - from) % 512 + 768) % 512 - 256;
}

// The `count` integers of a command's arguments; "SCRIPT_USAGE:" with `usage` for any other words.
std::vector<std::int32_t> Integers(std::string_view rest, std::size_t count, std::string_view usage);

// Turns the player the way the control profile turns: by relative mouse motion, or under the classic profile,
// where the mouse does not look, with the turning keys. The mouse moves in steps of `PixelsPerStep`, a
// fifth of a degree each at the default sensitivity. How far a step turns follows the player's settings, so
// the turner learns it from what each motion did, and gives the view two frames to follow before it looks
// again. A key is held while the turn is long and tapped a frame at a time near the end.
class Turner {
 public:
  static constexpr float PixelsPerStep = 1.0f;

  // Moves towards `target`; true once the player faces it within `tolerance`.
  bool Toward(engine::ScriptedInput& input, bool by_keys, std::int32_t heading, std::int32_t target,
              std::int32_t tolerance);

  // Lets go of a turning key still held.
  void Release(engine::ScriptedInput& input);

 private:
  bool TowardByKeys(engine::ScriptedInput& input, std::int32_t heading, std::int32_t target,
                    std::int32_t tolerance);

  // Heading units a step turns, until the first long motion says.
  float per_step_ = 0.28f;
  // The steps of the last motion.
  std::int32_t pending_ = 0;
  std::int32_t before_ = 0;
  int settle_ = 0;
  // The turning key held, and whether the right one raises the heading (1) or lowers it (-1).
  const char* held_ = nullptr;
  int right_sign_ = 1;
};

// Whether the turners turn with the keys.
using TurnByKeys = std::function<bool()>;

// The parts of the game being played, null without a world.
const GameplayParts* PlayOf(const std::shared_ptr<VuldoMapWorldSessionV01>& world);
// The map being played, null without one.
const BoundMap* BoundMapOf(const std::shared_ptr<VuldoMapWorldSessionV01>& world);
// The parts of the game being played on a map with its package; "SCRIPT_JOURNEY_GAME_REQUIRED" without one.
const GameplayParts& RequirePlay(const std::shared_ptr<VuldoMapWorldSessionV01>& world);

// The living street citizen of that id, or with `id` empty the nearest within `range` units of the player;
// null for none.
const VuldoCitizenStateV01* FindCitizen(const GameplayParts& play, std::string_view id, std::int32_t range);

}  // namespace journey
}  // namespace vuldo
