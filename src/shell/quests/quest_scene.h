// Where the quests are played: the game session the quest flow is bound to, the shell's links to the world
// and the frame, and the parts of the gameplay runtime the quests reach, with what they say of the player's
// map and place now.
//
// The quest flow owns one and its collaborators read it; every query gives nothing before the flow is bound
// or the shell attached. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/session_interfaces.h"

namespace vuldo {

class Conversation;
class QuestProjection;
struct Session;
struct VuldoPalaceDefinitionV01;
class VuldoSettlementExactSourceIndexV01;

struct QuestScene {
  // The parts of the gameplay runtime the quests reach; each null or unset while the world has none.
  struct Runtime {
    vuldo::Session* Record = nullptr;
    Conversation* Talk = nullptr;
    QuestProjection* Projection = nullptr;
    // The settlement index of the copy, null without one.
    std::function<std::shared_ptr<const VuldoSettlementExactSourceIndexV01>()> Settlements;
    // The bound map's id, empty unbound.
    std::function<std::string()> ActiveMapId;
  };

  GameSession* Session = nullptr;
  WorldShellLinks Links;
  Runtime Play;

  // Takes the shell's links and, from their world, the gameplay runtime's parts.
  void Attach(const WorldShellLinks& links);
  // The gameplay runtime's record, its citizen conversation and its projection of quest people; each null
  // without a world.
  vuldo::Session* PlayRecord() const { return Play.Record; }
  Conversation* Talk() const { return Play.Talk; }
  QuestProjection* Projection() const { return Play.Projection; }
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
