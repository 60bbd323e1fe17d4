// The development review of any registered map, for the atlas browser of the development build. While the
// review window is open the world stands paused and the in-game frame does nothing but keep the player's
// state in step; a new session closes it. A review load is only a look: it tells the quests nothing.
//
// The development build's arrival is the other way to a registered map: a journey without the road, which
// arrives as travel does, so that the game goes on there as if the player had come.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "maps/state/destinations.h"

namespace vuldo {

class IAtlasReview {
 public:
  virtual ~IAtlasReview() = default;
  // Opens or closes the review window; "ATLAS_REVIEW_DEVELOPMENT_BUILD_REQUIRED" outside the development
  // build, "ATLAS_REVIEW_GAMEPLAY_STATE_REQUIRED" when opening out of play.
  virtual void SetAtlasReviewInterfaceOpen(bool open) = 0;
  virtual bool AtlasReviewInterfaceOpen() const = 0;
  // Loads a map for review; false with the reason in `result`.
  virtual bool TryLoadAtlasReviewMap(std::string_view map_id, std::optional<std::string_view> level_id,
                                     std::optional<std::string_view> arrival_id,
                                     std::optional<VuldoMapPositionV01> explicit_point,
                                     std::string& result) = 0;
  // Arrives at a registered map at its own arrival, with no time passing: the world's current location
  // becomes the map's location (a settlement's for one of its interiors), the departed map's sounds stop,
  // the quests hear of the arrival and a main-quest location shows its introduction. Needs play, no
  // transition and the review window closed; false with the reason in `result`, the old map kept when the
  // load fails.
  virtual bool TryArriveAtMap(std::string_view map_id, std::string& result) = 0;
};

}  // namespace vuldo
