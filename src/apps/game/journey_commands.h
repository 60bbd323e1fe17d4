// The development build's journey commands, shared by the scripts that play the game by input. They turn
// and attack the way the control profile does: with the mouse and the attack binding, or under the classic
// profile with the turning keys and a stroke of the mouse across the view with its attack button held.
//
//   walk X Y        walks to the centre of cell X,Y of the level being played by the shortest way over open
//                   ground and through doors, turning and holding the forward key, and opening a door that
//                   stands in the way; done there, or as soon as the map changes (a gate, a door to another
//                   map). Something in the way is gone round; the cell it stood in is kept clear of for
//                   four seconds, since creatures move on. With every way round closed it stands still for
//                   two seconds and tries again, three times. Fails when no way leads there, when the
//                   walker is stuck, or at once when a panel, such as a riddle's prompt, is open over play:
//                   the script answers or closes it first.
//   gate            walks to the open cell beside the nearest city gate of the level (a settlement's gate
//                   out, in its wilderness the gate back in, in an interior its nearest way out), turns to
//                   the gate and presses the use key; done once another map is played. Fails with no gate
//                   that a way leads to, when the walk fails as `walk` does, or when no other map is played
//                   30 seconds after the walk.
//   enter X Y       the same with the door, entrance or gate in cell X,Y.
//   face HEADING    turns until the player faces HEADING, 0 to 511 (0 along +Y, 128 along +X).
//   fight [citizen] [SECONDS]
//                   fights the nearest living hostile actor within eight cells, or with "citizen" the nearest
//                   street citizen within sixteen: readies the weapon with Q, turns to the foe, steps up
//                   to it with the forward key and attacks each time a swing may start (the first attack
//                   binding of the profile, mouse button 0 by default; under the classic profile a stroke
//                   with its attack button); done once that foe is dead. Fails with no foe near, when the
//                   player dies, or after SECONDS (60 when left out).
//   talk            walks up to the nearest living street citizen within sixteen cells, who stands still once
//                   the player is near, turning and holding the forward key, and presses the use key on
//                   it; done once its conversation is open. Fails with no citizen near, when the
//                   citizen is gone, or after 20 seconds.
//   goto MAP_ID     arrives at a registered map at its own arrival as a journey would, without the road or
//                   the passing time: the world's location becomes the map's (a settlement's for one of its
//                   interiors), the quests hear of the arrival and a main-quest place shows its introduction;
//                   play goes on there.
//   places FILE     writes the world's places, a line "location MAP_ID CLASS" each, which for a settlement
//                   goes on with its base map and its climate ("location MAP_ID town TOWN3.MIF 2"); the
//                   buildings that the doors of the map being played lead into, "building MAP_ID FAMILY X Y"
//                   with X,Y the door's cell;
//                   in a wilderness window its entrances, "entrance MAP_ID FAMILY X Y" with X,Y the cell;
//                   the cells of its level's city gates with the heading out through each, "gate X Y
//                   HEADING" (-1 for a gate inside the level); its level's stairs, "stair X Y LEVEL_DOWN" or
//                   "... LEVEL_UP"; and the quests' living actors on it, captives waiting there and items
//                   lying there, "quest-actor X Y STABLE_ID", "quest-npc X Y STABLE_ID" and "quest-item X Y
//                   ITEM_ID".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/input_script.h"
#include "engine/scene/scene.h"
#include "settings/game_settings.h"

namespace vuldo {

class VuldoMapWorldSessionV01;

// What the commands need of the player's set-up: the settings in force, whose control profile and bindings
// say how they turn and attack, the window's drawable size, across which a classic stroke is made, and the
// panel open over play, empty when none.
struct JourneyControls {
  std::function<const VuldoGameSettingsV01&()> Settings;
  std::function<engine::ScreenSize()> Screen;
  std::function<std::string()> Panel;
};

// `world` may be empty when the commands are registered; they fail while it is.
void RegisterJourneyCommands(engine::InputScript& script, engine::ScriptedInput& input,
                             const std::shared_ptr<VuldoMapWorldSessionV01>& world, JourneyControls controls);

}  // namespace vuldo
