// What a script sees of the game: the `state` and `until` commands of a scripted run.
//
//   state FILE                   writes the state as JSON
//   until NAME VALUE [FRAMES]    runs frames until member NAME, as text, equals VALUE; fails after FRAMES
//                                frames (3600 when left out), and no sooner than those frames would take at
//                                60 a second: a headless run steps its frames far faster than a display
//                                shows them, while a worker's part takes as long either way. VALUE may hold
//                                blanks; a last word that is a number, after at least two others, is FRAMES.
//
// The members of the game are null without a game, and read as "null" for `until`; "quest_items" and
// "conditions" read as their words joined by commas, "effects" and "resistances" their numbers, and
// "automap_notes" and "messages" their lines joined by "|". `until` also reads "streaming", the result of
// the wilderness's far ground, and "colliders", the count of its collision proxies (both empty without a
// wilderness).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "engine/platform/input_script.h"
#include "shell/session_interfaces.h"

namespace vuldo {

struct VuldoScriptStateV01 {
  // The screen state's name.
  std::string Screen;
  std::optional<std::string> Panel;
  // The world's current map, and the index of its level the player is on (null until the player was seen
  // on that map).
  std::optional<std::string> MapId;
  std::optional<std::int32_t> Level;
  // The world map's location the player stands at (a settlement's for its interiors).
  std::optional<std::string> Location;
  std::optional<std::int32_t> CellX;
  std::optional<std::int32_t> CellY;
  // 0..511.
  std::optional<std::int32_t> Heading;
  std::optional<std::int32_t> Health;
  // The nearest hostile creature or humanoid of the map, standing or fallen: its id, its health and whether
  // it is dead (null in a game with none, or unbound).
  std::optional<std::string> Foe;
  std::optional<std::int32_t> FoeHealth;
  std::optional<bool> FoeDead;
  std::optional<std::int64_t> WorldMinutes;
  // The weather over the world's location, as the sky shows it: "Clear", "Overcast", "Rain", "Snow",
  // "SnowCoveredOvercast", or "None" where no weather falls (null without a game).
  std::optional<std::string> Weather;
  // The character's gold and experience, and the quest items held, by id.
  std::optional<std::int32_t> Gold;
  std::optional<std::int64_t> Experience;
  std::optional<std::vector<std::string>> QuestItems;
  // The journal's entries in order, each its status's name, a blank and its text as stored.
  std::optional<std::vector<std::string>> Journal;
  // How the player's body moves: "dry", "swimming", "climbing" (out of water or a chasm), "boat" or
  // "levitating"; and the height of the feet in the world, in classic units (null without a body).
  std::optional<std::string> Body;
  std::optional<std::int32_t> Feet;
  // The character's magicka, the effect id of each spell effect on the character in the order applied, and
  // the spell in hand (null when none is selected).
  std::optional<std::int32_t> Magicka;
  std::optional<std::vector<std::int32_t>> Effects;
  std::optional<std::int32_t> Spell;
  // The character's fatigue in stored units (64 to a point of the bar), strength as the character sheet
  // shows it, the conditions on the character ("DISEASE", "POISON", "PARALYSIS", "CURSE") and the
  // resistances it holds, by subtype (0 fire, 1 cold, 2 shock, 4 poison).
  std::optional<std::int32_t> Fatigue;
  std::optional<std::int32_t> Strength;
  std::optional<std::vector<std::string>> Conditions;
  std::optional<std::vector<std::int32_t>> Resistances;
  // The items carried, and the items that venues hold for repair and have not yet handed back.
  std::optional<std::int32_t> Items;
  // The artifacts among the items carried, each its artifact id and its item definition ("0x0E ITEM_ID").
  std::optional<std::vector<std::string>> Artifacts;
  std::optional<std::int32_t> Repairs;
  // The living citizens of the street, and the guards that a crime called who still stand (null unbound).
  std::optional<std::int32_t> Citizens;
  std::optional<std::int32_t> Guards;
  // The running citizen conversation's text, or the open quest dialogue's over it (null with neither).
  std::optional<std::string> Dialogue;
  // The automap's notes of the current map, "X,Y TEXT" each with X,Y its cell, in the order they were made.
  std::optional<std::vector<std::string>> AutomapNotes;
  // The lines of the HUD's message list, oldest first.
  std::optional<std::vector<std::string>> Messages;
  std::string Status;
  // The launcher's notice while it is open (the copy's missing features, a failed check), empty when none.
  std::string Notice;
  // The text over the view: a quest's or the place's over the world, the vision's subtitle over the vision,
  // the main menu's line after a death; empty when none shows.
  std::string Text;
  // What plays: the music's resource ("VuldoOriginalAudio/SHEET"), empty for silence; the last sound's event
  // and how many sounds and creature voices have played.
  std::string Music;
  std::string Sound;
  std::int32_t Sounds = 0;
  // The wilderness around the player, in a game.
  std::optional<WildernessDiagnostics> Wilderness;
  // Errors that escaped a frame so far.
  std::uint64_t EscapedErrors = 0;

  bool operator==(const VuldoScriptStateV01&) const = default;
};
VULDO_FIELDS(VuldoScriptStateV01, Screen, Panel, MapId, Level, Location, CellX, CellY, Heading, Health, Foe,
             FoeHealth, FoeDead, WorldMinutes, Weather, Gold, Experience, QuestItems, Journal, Body, Feet,
             Magicka, Effects, Spell, Fatigue, Strength, Conditions, Resistances, Items, Artifacts, Repairs,
             Citizens, Guards, Dialogue, AutomapNotes, Messages, Status, Notice, Text, Music, Sound, Sounds,
             Wilderness, EscapedErrors)

namespace VuldoScriptStateRuntimeV01 {

inline constexpr std::uint64_t DefaultUntilFrames = 3600;

// A member's text by its JSON name ("map_id"); an invalid-data error "SCRIPT_STATE_MEMBER_UNKNOWN:" + name.
std::string MemberText(const VuldoScriptStateV01& state, std::string_view name);
// Registers `state` and `until` on the script; `snapshot` gives the state of the moment.
void Register(engine::InputScript& script, std::function<VuldoScriptStateV01()> snapshot);

}  // namespace VuldoScriptStateRuntimeV01
}  // namespace vuldo
