// Where the quests are played: the game session the quest flow is bound to and the shell's links to the
// world, the frame and the gameplay controller, with what they say of the player's map and place now.
//
// The quest flow owns one and its collaborators read it; every query gives nothing before the flow is bound
// or the shell attached. Main thread only.
#pragma once

#include <string>

#include "shell/session_interfaces.h"

namespace vuldo {

class Conversation;
class QuestProjection;
struct Session;
struct VuldoPalaceDefinitionV01;
class VuldoStartingDungeonPlayableController;

struct QuestScene {
  GameSession* Session = nullptr;
  WorldShellLinks Links;

  VuldoStartingDungeonPlayableController* Controller() const;
  // The gameplay runtime's record, its citizen conversation and its projection of quest people; each null
  // without a world.
  vuldo::Session* PlayRecord() const;
  Conversation* Talk() const;
  QuestProjection* Projection() const;
  // Sets the status line; nothing before the flow is bound.
  void SetStatus(std::string status) const;
  // The loaded map's id, else the map the world last committed; empty without either.
  std::string CurrentMapId() const;
  // The loaded map's family; empty without a loaded map.
  std::string LoadedMapFamily() const;
  // The location the player is at: the loader's, else the world map's; empty without either.
  std::string CurrentLocationId() const;
  // The palace of the location the player is at, if any.
  const VuldoPalaceDefinitionV01* CurrentPalace() const;
};

}  // namespace vuldo
