// The quests at every committed map load: the settlement's stock of generated quests refreshed, the arrival
// dispatched, the quests' items and actors put onto the new map and the quest items the player already
// holds taken off it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/time/clock.h"
#include "quests/generated/generated_quest_offer.h"
#include "quests/quest_requests.h"
#include "source/world/world_locations.h"

namespace vuldo {

class GeneratedQuestLookups;
class QuestNarrative;
struct QuestScene;
class QuestSpeakers;
struct VuldoPalaceDefinitionV01;

class QuestArrivals {
 public:
  // `clock` gives the local time of day that seeds a settlement's stock; the system's when null.
  QuestArrivals(const QuestScene& scene, const QuestSpeakers& speakers, QuestNarrative& narrative,
                GeneratedQuestLookups& lookups, std::shared_ptr<const WallClock> clock)
      : scene_(scene),
        speakers_(speakers),
        narrative_(narrative),
        lookups_(lookups),
        clock_(std::move(clock)) {}

  // A committed load put the player on `map_id`'s level `level_id` at `location_id`: the settlement's stock
  // is refreshed (not for a restored save), the arrival dispatched, the quests' items and actors projected
  // onto the map and the quest items already taken removed from it. A projection failure passes on.
  std::optional<VuldoQuestTransactionResultV01> DispatchQuestLocationArrivalCore(std::string_view map_id,
                                                                                 std::string_view location_id,
                                                                                 std::string_view level_id,
                                                                                 bool restoring);
  // Refills the generated quests of a settlement entered from outside in a new day phase; a failure is
  // logged only.
  void RefreshOriginalGeneratedQuestStockOnArrival(std::string_view map_id);
  // The classic PC clock ticks since midnight of a local time of day in ticks; out of range
  // ("localTimeOfDay") outside one day.
  static std::uint32_t OriginalGeneratedQuestClockSeed(std::int64_t local_time_of_day);

 private:
  // The quest items and actors the arrival asked for, put onto the loaded map.
  void ProjectQuestSpawns(const VuldoQuestTransactionResultV01& result, std::string_view level_id);
  // The quest items the player holds stay off the map, the inactive anchors too.
  void RemoveHeldQuestItems(std::string_view map_id);
  // The settlement a stock is refreshed for, as it stood when the refresh began.
  struct StockOrigin {
    std::string LocationId;
    std::string Name;
    std::int32_t Province = -1;
    std::int32_t Slot = -1;
  };

  // The settlement's own exterior the player arrived on, from outside; null for any other map.
  const VuldoWorldLocationDefinitionV02* ArrivedSettlement(std::string_view map_id) const;
  // The stock refresh as the rules first see it: the settlement, its palace and inns, and the day's seed.
  VuldoGeneratedQuestStockRefreshRequestV01 StockRequest(const StockOrigin& origin,
                                                         const VuldoPalaceDefinitionV01& palace);
  // The template of one more stock quest that the rules asked for, offered in the building it names.
  VuldoGeneratedQuestGenerationRequestV01 StockSourceRequest(
      const VuldoGeneratedQuestStockSourceRequestV01& source, const StockOrigin& origin,
      const VuldoPalaceDefinitionV01& palace);

  const QuestScene& scene_;
  const QuestSpeakers& speakers_;
  QuestNarrative& narrative_;
  GeneratedQuestLookups& lookups_;
  std::shared_ptr<const WallClock> clock_;
};

}  // namespace vuldo
