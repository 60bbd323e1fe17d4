// A journey across the world map: planned by the classic travel rules, offered to a story event first,
// fatal on the road when the character's effects kill them, otherwise ending on the destination's map with
// the clock moved on and the classic arrival notice shown.
//
// A plan changes nothing until it is committed; the destination map is loaded between the two, so a failed
// load leaves the player where they were. An error after the load leaves the destination loaded with the
// journey not committed. Errors inside a journey become "Travel could not be completed." with the error on
// the status line; a missing game, loader or travel terrain is thrown to the caller. Travel never takes the
// transition flag. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/panels/story_intro_panel.h"

namespace vuldo {

class GameSession;
class IQuestEvents;
class IShellAudio;
class IWorldFlowHost;
class MapRouter;
class PlayerPlacing;
class Rest;
class VuldoFileProvider;
class VuldoOriginalTravelTerrainV01;
class VuldoProductionMapLoaderV01;
class VuldoWorldLocationRegistryV02;
struct Session;
struct VuldoQuestStageDefinitionV01;
struct VuldoWorldLocationDefinitionV02;

// The introduction of a main-quest stage's location on arrival: none when the stage has no arrival text or
// its location no classic picture. The title is the stage's location name; the lore is that location's in
// the player's `files`, or, without them, the stage's arrival text.
std::optional<StoryLocationIntro> StoryLocationIntroOf(const VuldoQuestStageDefinitionV01& stage,
                                                       const VuldoFileProvider* files);

class WorldTravel {
 public:
  static constexpr std::string_view AlreadyHere = "You are already here.";
  static constexpr std::string_view TravelFailed = "Travel could not be completed.";
  static constexpr std::string_view DestinationUnavailable = "That destination is not available.";
  static constexpr std::string_view DiedOnTheRoad = "You did not survive the journey.";
  // Each arrival line stays 15 seconds.
  static constexpr std::int64_t ArrivalMessageTicks = 240;

  // The classic arrival lines for a destination's name, the arrival's time and date text and the days.
  using ArrivalNotice = std::function<std::vector<std::string>(
      std::string_view destination, std::string_view formatted_date, std::int32_t days)>;

  // What travel reaches; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
    MapRouter* Router = nullptr;
    // The running game's player, record and the day's effects of the road; all three or none.
    PlayerPlacing* Player = nullptr;
    vuldo::Session* Record = nullptr;
    vuldo::Rest* Rests = nullptr;
    IWorldFlowHost* Host = nullptr;
    // Never null: a shell without quests or sound lends do-nothing ones.
    IQuestEvents* Quests = nullptr;
    IShellAudio* Audio = nullptr;
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    // Null when the copy has no travel terrain: journeys then fail to the caller.
    const VuldoOriginalTravelTerrainV01* Terrain = nullptr;
    ArrivalNotice Arrival;
    // A story event intercepts the journey: true when it takes it over (it is run again, uninterrupted, once
    // the event has played).
    std::function<bool(std::string_view location_id)> InterceptTravel;
    // Opens the story intro of a main-quest location when it has one; empty until the quests are wired.
    std::function<void(std::string_view location_id)> TryBeginStoryLocationIntro;
  };

  explicit WorldTravel(Services services);

  void ExecuteWorldTravel(const VuldoWorldLocationDefinitionV02& destination, bool allow_quest_interception);
  // The pending arrival lines as messages and one notice; nothing while none wait or the story intro shows.
  void PresentTravelArrivalMessages();

  // A journey a story event deferred; empty when none.
  const std::string& DeferredQuestTravelLocationId() const { return deferred_location_id_; }
  // Runs the deferred journey, with no interception; false when none was deferred.
  bool RunDeferredQuestTravel();
  const std::optional<std::vector<std::string>>& PendingArrivalMessages() const { return pending_arrival_; }

  void ResetForSession();

 private:
  void Journey(const VuldoWorldLocationDefinitionV02& destination);
  void RefreshWorldClockPresentation();

  Services services_;
  std::string deferred_location_id_;
  std::optional<std::vector<std::string>> pending_arrival_;
};

}  // namespace vuldo
