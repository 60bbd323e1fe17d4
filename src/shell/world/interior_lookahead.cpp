/*
 * Keeps at most one interior product in the making, chosen anew each frame from the door ahead of
 * the player. Frame lists the doors again when the loader's count of completed loads has changed,
 * picks one with DoorAhead, and starts a worker task when the interior differs from the one held.
 * The map id and the task belong together: both are replaced for a new interior and both are
 * cleared by Drop. Product waits for the task, so it can block its caller.
 */
#include "shell/world/interior_lookahead.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/error.h"
#include "base/workers/worker_pool.h"
#include "maps/model/transitions.h"
#include "maps/state/destinations.h"
#include "rules/combat/ai_geometry.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/map_loader.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;

constexpr std::int32_t UnitsPerCell = 128;

}  // namespace

InteriorLookahead::InteriorLookahead(std::shared_ptr<const IVuldoRuntimeMapProviderV01> provider,
                                     WorkerPool& pool)
    : provider_(std::move(provider)), pool_(pool) {
  RequireArgument(provider_ != nullptr, "provider");
}

const InteriorLookahead::Door* InteriorLookahead::DoorAhead(const std::vector<Door>& doors,
                                                            std::string_view level_id,
                                                            const VuldoLoaderPlayerPoseV01& pose) {
  const std::int32_t x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(pose.Position.X);
  const std::int32_t y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(pose.Position.Y);
  const Door* nearest = nullptr;
  std::int32_t best = 0;
  for (const Door& door : doors) {
    const std::int32_t dx = door.X - x;
    const std::int32_t dy = door.Y - y;
    // The larger of the two offsets counts, so the reach is a square: with a Reach of 2, a door at
    // offsets 2 and -2 is kept, and one at 3 and 0 is skipped.
    if (door.LevelId != level_id || std::max(std::abs(dx), std::abs(dy)) > Reach) continue;
    // The heading is taken to the middle of the door's cell: cell 3 begins at unit 384, and its
    // centre is 448.
    const VuldoPoint2 centre{door.X * UnitsPerCell + UnitsPerCell / 2,
                             door.Y * UnitsPerCell + UnitsPerCell / 2};
    const std::int32_t toward = VuldoOriginalAiMath::Heading({pose.Position.X, pose.Position.Y}, centre);
    // Folds the difference into -256 to 255, the shorter way round the circle. C++ keeps the sign
    // of a remainder, hence the added 512. With a door at heading 10 and the player at 500, -490
    // becomes 278 and then 22, which is within the tolerance.
    const std::int32_t turn = ((toward - pose.FacingHeading) % 512 + 512 + 256) % 512 - 256;
    if (std::abs(turn) > FacingTolerance) continue;
    const std::int32_t distance = dx * dx + dy * dy;
    if (nearest == nullptr || distance < best) {
      nearest = &door;
      best = distance;
    }
  }
  return nearest;
}

void InteriorLookahead::ListDoors(const VuldoProductionMapLoaderV01& loader) {
  // Noted before the early return below, so a map without transitions is not searched again each
  // frame.
  listed_load_ = loader.CompletedLoads();
  doors_.clear();
  NormalizedMapPrismGenerator* generator = loader.CurrentGenerator();
  const NormalizedMapTransitionSet* transitions =
      generator != nullptr ? TransitionSetOf(*generator) : nullptr;
  if (transitions == nullptr) return;
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions()) {
    const VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
    if (runtime == nullptr || runtime->Binding().Kind != Vocabulary::InteriorEnter) continue;
    const VuldoMapTransitionTriggerBindingV01& binding = runtime->Binding();
    std::string map_id;
    try {
      map_id = VuldoMapTransitionDestinationRuntimeV01::ParseMapArrival(binding.DestinationId).MapId;
    } catch (const Error&) {
      // A door that names no map is refused when it is used, and has nothing to make ahead.
      continue;
    }
    // The interiors behind wilderness entrances are compiled from their window, not provided.
    if (provider_->CanProvide(map_id))
      doors_.push_back({binding.LevelId, binding.SourceX, binding.SourceY, std::move(map_id)});
  }
}

void InteriorLookahead::Frame(const VuldoProductionMapLoaderV01& loader,
                              const std::optional<VuldoLoaderPlayerPoseV01>& pose,
                              const VuldoWorldRuntimeStateV01& world) {
  if (loader.CompletedLoads() != listed_load_) ListDoors(loader);
  const Door* door = pose ? DoorAhead(doors_, loader.CurrentLevelId(), *pose) : nullptr;
  if (door == nullptr) {
    Drop();
    return;
  }
  // While the interior ahead stays the same, its task is kept, even if it has failed. Two doors
  // into the same interior also share one task.
  if (door->MapId == map_id_) return;
  map_id_ = door->MapId;
  // The load asks with the interior's saved state when it has one; the worker asks with a copy of it.
  std::optional<VuldoPersistentMapStateV01> saved;
  // Copied here on the main thread, because the world state can change while the worker is
  // running.
  if (const auto found = world.Maps.find(map_id_); found != world.Maps.end()) saved = found->second;
  // The task owns its provider pointer, id and saved state, so it stays valid after Drop or after
  // a later door replaces it. The pointer passed to Require is to the task's own copy.
  product_ = pool_.Run([provider = provider_, map_id = map_id_, saved = std::move(saved)] {
    return VuldoRuntimeMapPersistenceV01::Require(*provider, map_id, saved ? &*saved : nullptr);
  });
}

void InteriorLookahead::Drop() {
  // With the id cleared, facing the same door again starts a new task.
  map_id_.clear();
  product_ = {};
}

void InteriorLookahead::Reset() {
  Drop();
  // No count of completed loads is -1, so the next Frame lists the doors again.
  listed_load_ = -1;
  doors_.clear();
}

VuldoRuntimeMapProductPtr InteriorLookahead::Product() const {
  if (!product_.IsValid()) return nullptr;
  // Blocks until the worker is done, so that the error and the result are read from finished work.
  product_.Wait();
  return product_.Error() ? nullptr : product_.Get();
}

}  // namespace vuldo
