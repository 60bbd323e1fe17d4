// What the gallery and the diagnostic room are built of: the catalog of the run's copy, exhibit objects made
// from its asset records, previews loaded for the page that shows, and the report of what a room built.
//
// A room is built at load from the catalog and `DevRoomGenerationSettings`: a floor, signs and exhibits,
// each exhibit an object with a `DevRoomStableIdentity` and a `DevRoomExhibitPresentation` filled from its
// asset record. The room's `DevRoomValidationReport` counts what was built against the catalog's contract
// and is logged as one "DEV_ROOM_GENERATION_VALIDATION " line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tools/dev_rooms/catalog_records.h"
#include "tools/dev_rooms/catalog_runtime.h"
#include "tools/dev_rooms/room_events.h"
#include "tools/dev_scenes.h"

namespace vuldo::dev_room_catalog {

class DevRoomPageController;

namespace DevRoomExhibitRooms {

// The catalog of the run's copy on the room's root, made in the user folder on first use.
DevRoomCatalogRuntimeAccess& AttachCatalog(engine::Node& root, const VuldoDevSceneOptions& options);

enum class ExhibitStance : std::uint8_t { Standing, Lying, Slot };

// An exhibit object for `asset` under `parent` at `position`: a picture (a quad that its preview fills once
// loaded) for a ready asset, a box coloured by its reason for a placeholder, and a label under it.
engine::Node& CreateExhibit(engine::Scene& scene, engine::Node& parent, const DevRoomAssetRecord& asset,
                            engine::Vec3 position, ExhibitStance stance, float preview_scale);

// Counts the exhibits under `root` against what the catalog expects the room to show, fills the report and
// logs it.
DevRoomValidationReport Validate(const engine::Scene& scene, const engine::Node& root,
                                 const DevRoomRegistryContract& contract, std::int32_t expected_exhibits,
                                 const std::vector<engine::Handle<engine::Node>>& pages);

}  // namespace DevRoomExhibitRooms

// Loads the previews of the exhibits on the page controller's current page, once each, from the catalog's
// folder; the other pages' pictures stay unloaded until they show.
class DevRoomPreviewLoader : public engine::Component {
 public:
  ~DevRoomPreviewLoader() override;

  // Scene data.
  engine::Handle<DevRoomPageController> pageController;
  engine::Handle<DevRoomCatalogRuntimeAccess> catalog;

  void LoadVisiblePreviews();
  std::int32_t LoadedCount() const { return loaded_; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  DevRoomListenerId listener_ = 0;
  std::int32_t loaded_ = 0;
};

// The report of the room that was built, kept on its root.
class DevRoomGeneratedRoom : public engine::Component {
 public:
  DevRoomValidationReport Report;
};

}  // namespace vuldo::dev_room_catalog
