// The engine-free half of a map load: proves that a package, its manifest, a load request and the world state
// belong together, chooses the level and the arrival point, decides between a fresh start and a restore, and
// returns the load plan with a fingerprint of its inputs. It touches no scene object.
//
// The map loader calls `Prepare` before it prepares a map and again when it commits it; its placement and
// the shell use the four arrival tests. The only write is the rebind of a saved map state to a package whose
// digest changed but which still holds everything the state refers to: the saved digest becomes the new one
// and its change counter grows by 1. A rebind whose last identity check fails keeps that change, so a caller
// that must undo it restores its copy of the world state. Stateless apart from a memo of packages whose
// manifest already passed; any thread, but never beside another writer of the same world state.
#pragma once

#include <string_view>

#include "maps/model/package.h"
#include "maps/providers/manifest.h"
#include "maps/state/load_plan.h"
#include "maps/state/world_state.h"

namespace vuldo::VuldoProductionMapLoaderRuntimeV01 {

inline constexpr std::string_view LoaderId = VuldoProductionMapLoaderId;

// The plan, or an invalid-operation failure with the code of the first check that fails.
VuldoProductionMapLoadPlanV01 Prepare(const VuldoNormalizedMapPackage& package,
                                      const VuldoMapPackageManifestV01& manifest,
                                      const VuldoProductionMapLoadRequestV01& request,
                                      VuldoWorldRuntimeStateV01& world);

// The package and manifest belong together (the manifest's contract, counts and stable ids); remembered for
// the last packages that passed, so that a check made ahead, on any thread, spares `Prepare` its walk.
void ValidatePackageManifest(const VuldoNormalizedMapPackage& package,
                             const VuldoMapPackageManifestV01& manifest);

// A cell whose one classic wall the player can stand in: an edge or transparent wall without collision over
// a walkable floor.
bool IsSourceNonCollidingArrivalCell(const VuldoNormalizedMapPackage& package,
                                     const VuldoNormalizedCell& cell);
// The saved position of `saved`, in a chasm the player may occupy.
bool IsSavedChasmArrivalCell(const VuldoNormalizedMapPackage& package, const VuldoNormalizedCell& cell,
                             VuldoMapPositionV01 point, const VuldoPersistentMapStateV01& saved);
// The raised block whose top the saved position of `saved` stands on, or null. A block of height 0 counts:
// its top is the floor, and the player steps onto it.
const VuldoNormalizedSurfaceDescriptor* SavedRaisedArrivalSupport(const VuldoNormalizedMapPackage& package,
                                                                  const VuldoNormalizedCell& cell,
                                                                  VuldoMapPositionV01 point,
                                                                  const VuldoPersistentMapStateV01& saved);
// The saved position of `saved`, in the cell of a diagonal wall or of a colliding edge. The colliders leave
// part of such a cell open, and a save made there must load again.
bool IsSavedPartialWallArrivalCell(const VuldoNormalizedMapPackage& package, const VuldoNormalizedCell& cell,
                                   VuldoMapPositionV01 point, const VuldoPersistentMapStateV01& saved);

}  // namespace vuldo::VuldoProductionMapLoaderRuntimeV01
