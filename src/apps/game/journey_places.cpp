// The `places` command: the world's places and what the map being played holds, written to a file.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "apps/game/journey_families.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/text/strings.h"
#include "gameplay/controller/bound_map.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/model/transitions.h"
#include "maps/settlements/location_compiler.h"
#include "rules/combat/actor_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "shell/map_world_session.h"
#include "shell/wilderness/wilderness_director.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"

namespace vuldo::journey {

// Finishes in a single call: it checks the argument and the session, builds the whole text in
// memory and then writes it out. The lambda keeps a reference to the caller's shared_ptr, not a
// copy, so it sees whichever session is set when the command runs, and that pointer must outlive
// the registration.
void RegisterPlacesCommand(engine::InputScript& script,
                           const std::shared_ptr<VuldoMapWorldSessionV01>& world) {
  script.Register("places", [&world](std::string_view rest) {
    // Everything after the command word is the path, so spaces inside it are kept.
    const std::string_view file = Trim(rest);
    RequireData(!file.empty(), "SCRIPT_USAGE:places FILE");
    RequireOperation(world != nullptr && world->Locations() != nullptr, "SCRIPT_JOURNEY_GAME_REQUIRED");
    const VuldoWorldLocationRegistryV02& registry = *world->Locations();
    const VuldoOriginalTravelTerrainV01* terrain = world->Terrain();
    std::string text;
    for (const VuldoWorldLocationDefinitionV02& place : registry.Locations) {
      if (!place.Active() || place.DestinationMapId.empty()) continue;
      // The line is left open here and ended below. A dungeon or special place, or one with a
      // negative slot, gets three fields; any other gets two more, the layout's base name and the
      // terrain family, which is -1 when the world has no terrain.
      text += fmt::format("location {} {}", place.DestinationMapId, EnumName(place.LocationClass));
      // The climate is the terrain's family at the place, as its wilderness reads it.
      if (place.LocationClass != VuldoWorldLocationClassV02::DungeonOrSpecial && place.SourceSlot >= 0)
        text += fmt::format(" {} {}", VuldoSettlementLocationCompilerV01::GenerateLayout(place).BaseMifName,
                            terrain != nullptr ? terrain->TerrainFamilyAt(place.WorldX, place.WorldY) : -1);
      text += '\n';
    }
    // Without a map in play the file still gets its locations; everything below reads the map's
    // package.
    if (const BoundMap* bound = BoundMapOf(world); bound != nullptr && bound->Package) {
      const BoundMap& map = *bound;
      // Buildings are taken from the whole package, while the gates and stairs below are kept to
      // the level being played.
      for (const VuldoNormalizedTransition& door : map.Package->LevelTransitions())
        if (door.BuildingAccess)
          text += fmt::format("building {} {} {} {}\n", door.BuildingAccess->BuildingInstanceId,
                              door.BuildingAccess->BuildingFamily, door.X, door.Y);
      // A wall names its surface by binding id, so the gate bindings are gathered first and the
      // walls matched against them further down. The entries are views, not copies: the package
      // must stay unchanged until the wall loop is done.
      std::vector<std::string_view> gates;
      for (const VuldoNormalizedSurfaceBinding& binding : map.Package->SurfaceBindings)
        if (binding.LevelId == map.LevelId &&
            VuldoWildernessProductRuntimeV01::IsSettlementGateAssetId(binding.SourceAssetId))
          gates.push_back(binding.SurfaceBindingId);
      if (WildernessDirector* wilderness = world->WildernessFlow();
          wilderness != nullptr && VuldoWildernessProductRuntimeV01::TryParseMapId(map.MapId))
        for (const VuldoWildernessInteriorEntranceV01& entrance :
             wilderness->RequireWildernessWindow(std::string_view(map.MapId)).InteriorEntrances)
          text += fmt::format("entrance {} {} {} {}\n", entrance.DestinationMapId, entrance.InteriorFamily,
                              entrance.WindowX, entrance.WindowY);
      // A gate stands in the level's outermost cells; its heading is the way out through it.
      const auto level = std::ranges::find(map.Package->Levels, map.LevelId, &VuldoNormalizedLevel::LevelId);
      // A level missing from the package counts as 0 by 0, which puts the far edges at -1; a wall
      // at X 0 or Y 0 still gets a heading.
      const std::int32_t width = level != map.Package->Levels.end() ? level->Width : 0;
      const std::int32_t height = level != map.Package->Levels.end() ? level->Height : 0;
      for (const VuldoNormalizedSurfaceDescriptor& wall : map.Package->WallDescriptors) {
        if (wall.LevelId != map.LevelId ||
            std::ranges::find(gates, wall.SurfaceBindingId.View()) == gates.end())
          continue;
        // A full circle is 512. X is tested before Y, so a corner counts as an X side: in a 64 by
        // 64 level a wall at 63,10 gives 128, one at 0,0 gives 384 rather than 256, and one at
        // 20,20 gives -1, for no edge.
        const std::int32_t out = wall.X == 0            ? 384
                                 : wall.X == width - 1  ? 128
                                 : wall.Y == 0          ? 256
                                 : wall.Y == height - 1 ? 0
                                                        : -1;
        text += fmt::format("gate {} {} {}\n", wall.X, wall.Y, out);
      }
      for (const VuldoNormalizedTransition& stair : map.Package->LevelTransitions())
        if (stair.LevelId == map.LevelId && (stair.Kind == VuldoMapTransitionVocabularyV01::LevelUp ||
                                             stair.Kind == VuldoMapTransitionVocabularyV01::LevelDown))
          text += fmt::format("stair {} {} {}\n", stair.X, stair.Y, stair.Kind);
      for (const VuldoPopulationActorRuntime* actor : map.LiveActors()) {
        const VuldoActorRuntimeStateV01* state = actor->FoundationState().get();
        if (state == nullptr || !state->Alive() ||
            state->StableInstanceId.find(":quest-actor:") == std::string::npos)
          continue;
        // Actor positions are in world units, so they are divided down to the cells that the other
        // lines use.
        text += fmt::format("quest-actor {} {} {}\n", state->Position.X / UnitsPerCell,
                            state->Position.Y / UnitsPerCell, state->StableInstanceId);
      }
      std::vector<VuldoPopulationInteractionRuntime*> npcs;
      // With no population root the list stays empty and the loop writes nothing.
      if (const engine::Node* root = map.PopulationRoot.Get()) root->GetComponentsInChildren(npcs);
      for (const VuldoPopulationInteractionRuntime* npc : npcs) {
        if (npc->Consumed) continue;
        // The id is tested before the kind, so one runtime gives at most one line.
        if (npc->StableInstanceId.find(":quest-npc:") != std::string::npos)
          text +=
              fmt::format("quest-npc {} {} {}\n", npc->SourceCellX, npc->SourceCellY, npc->StableInstanceId);
        else if (npc->Kind == VuldoPopulationInteractionKind::QuestItemAnchor && !npc->ItemId.empty())
          text += fmt::format("quest-item {} {} {}\n", npc->SourceCellX, npc->SourceCellY, npc->ItemId);
      }
    }
    // Written only once the text is complete, so an exception further up leaves an existing file
    // as it was.
    WriteFile(std::filesystem::path(file), text);
    return ScriptCommandResult::Done;
  });
}

}  // namespace vuldo::journey
