// The state that a scripted run reads of the shell (`state FILE`, `until`), and the commands that it drives
// (`new-game`, `save N`, `load N`).
#include "shell/game_start_shell.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/people/conversation.h"
#include "gameplay/people/street.h"
#include "newgame/game_state.h"
#include "quests/player_tokens.h"
#include "rules/combat/ai_geometry.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/rule_math.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "shell/panels/quest_dialogue_panel.h"
#include "shell/vision.h"
#include "source/coordinate_bridge.h"
#include "world/travel/travel_geography.h"

namespace vuldo {

namespace {

// The nearest hostile actor of the bound map to the player, standing or fallen; a removed one is gone.
void DescribeNearestFoe(const PlayerView& view, const BoundMap& map, VuldoScriptStateV01& state) {
  const VuldoPoint2 player = view.PlayerPoint();
  // Stays null until a first foe passes the filter, which is what lets that foe in whatever its
  // distance, as nearest_distance starts at 0.
  const VuldoActorRuntimeStateV01* nearest = nullptr;
  std::int32_t nearest_distance = 0;
  for (const VuldoPopulationActorRuntime* actor : map.LiveActors()) {
    const VuldoActorRuntimeStateV01* foe = actor->FoundationState().get();
    // An actor without foundation state is skipped. A fallen foe is kept, so a body closer than a
    // living enemy is the one reported, with FoeDead set.
    if (foe == nullptr || !foe->HostileBehavior || foe->State == VuldoAiState::Removed) continue;
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(player, foe->Position);
    // An equal distance does not replace the earlier find: with foes at 300, 120 and 120 in
    // LiveActors order, the second one is reported.
    if (nearest != nullptr && distance >= nearest_distance) continue;
    nearest = foe;
    nearest_distance = distance;
  }
  // With no foe found, the three Foe fields stay as the caller's state had them.
  if (nearest == nullptr) return;
  state.Foe = nearest->StableInstanceId;
  state.FoeHealth = nearest->Health;
  state.FoeDead = !nearest->Alive();
}

// Writes one word for the body even when several conditions hold at once. The first match wins, so
// the order of the tests matters: a wet body that is climbing out reads "climbing", not
// "swimming".
void DescribeBody(VuldoGameStartGameplayAdapterV06& body, VuldoScriptStateV01& state) {
  if (body.OnBoat())
    state.Body = "boat";
  else if (body.ClimbingOut() || body.DryExitReady() || body.DryChasmClimbing() || body.DryChasmExitReady())
    state.Body = "climbing";
  else if (body.WetBodyApplied())
    state.Body = "swimming";
  else if (body.LevitationActive())
    state.Body = "levitating";
  else
    state.Body = "dry";
  const float feet = body.CharacterController().GetNode().Position().y;
  // Scene height is divided back into Vuldo units, and lround takes halves away from zero, so -2.5
  // becomes -3.
  state.Feet =
      static_cast<std::int32_t>(std::lround(feet / VuldoCoordinateBridgeV01::PrismMapLocalUnitsPerVuldoUnit));
}
}  // namespace

// Builds a fresh snapshot on each call and changes nothing in the shell. The first fields are
// filled on any screen, and the large block only while the session has a game. The tail may then
// write over Text and Panel, so its place after the game block must be kept.
VuldoScriptStateV01 VuldoGameStartShellV01::ScriptState(std::uint64_t escaped_errors) const {
  VuldoScriptStateV01 state;
  state.Screen = std::string(EnumName(session_.ScreenState));
  state.Status = session_.Status;
  if (launcherOpen) state.Notice = launcher_->Notice();
  state.EscapedErrors = escaped_errors;
  state.Music = services_.Audio->PlayingMusic();
  state.Sound = services_.Audio->LastSound();
  state.Sounds = services_.Audio->SoundCount();
  if (const VuldoNewGameStateV01* game = session_.game.get()) {
    state.Panel = gameplay_->Panels().ActivePanel();
    state.Messages = gameplay_->Messages().Messages();
    const VuldoPlayerStateV01& player = game->Dungeon.Player;
    // The map the world stands on; its level as the automap last followed the player there.
    state.MapId = game->Universal.WorldRuntime.CurrentMapId;
    // The automap can still be on the map the player has just left. Its level would then belong to
    // another map, so Level is left unset.
    if (game->Automap.MapId == *state.MapId) state.Level = game->Automap.Level;
    state.Location = game->Universal.WorldMap.CurrentLocationId;
    // Cells use the same divisor as the automap notes further down, so a script can compare the
    // two directly.
    state.CellX = player.Position.X / VuldoCoordinateBridgeV01::VuldoUnitsPerCell;
    state.CellY = player.Position.Y / VuldoCoordinateBridgeV01::VuldoUnitsPerCell;
    state.Heading = player.FacingHeading;
    state.Health = game->Rpg.Health;
    state.WorldMinutes = game->Universal.WorldMap.WorldMinutes;
    // Both registries are dereferenced below, so Weather stays unset while either is absent.
    if (services_.World->Locations() != nullptr && services_.World->Terrain() != nullptr)
      state.Weather = std::string(
          EnumName(VuldoOriginalTravelRuntimeV03::WeatherPresentationForCurrentLocation(
                       game->Universal.WorldMap, *services_.World->Locations(), *services_.World->Terrain())
                       .Visual));
    state.Gold = static_cast<std::int32_t>(game->Rpg.Gold);
    state.Experience = game->Rpg.Experience;
    // The empty list is created before the loop so that a game without quest items reads as an
    // empty list, while no game at all leaves the field unset. Journal, Effects, Conditions,
    // Resistances, AutomapNotes and Artifacts work alike.
    state.QuestItems.emplace();
    for (const auto& [id, item] : game->QuestRuntime().QuestItems) state.QuestItems->push_back(id);
    state.Journal.emplace();
    for (const VuldoJournalEntryV01& entry : game->Journal.Entries)
      state.Journal->push_back(std::string(EnumName(entry.Status)) + " " + entry.Text);
    state.Magicka = game->Rpg.Magicka;
    state.Effects.emplace();
    for (const VuldoActiveSpellEffectV01& effect : game->Rpg.ActiveEffects)
      state.Effects->push_back(effect.EffectId);
    if (game->SelectedSpellId) state.Spell = *game->SelectedSpellId;
    // Copied in its stored form, without a conversion such as Strength gets on the next line.
    state.Fatigue = game->Rpg.FatigueStored;
    state.Strength = VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(
        EncodedAttributeOr(game->Rpg.AttributesEncoded, VuldoAttributeIdV01::Strength));
    state.Conditions.emplace();
    // The index is both the condition's id and its place in Names. The counter is 8 bits wide, so
    // Names must stay below 256 entries or the loop would wrap and not end.
    for (std::uint8_t condition = 0; condition < VuldoConditionIdentityV01::Names.size(); ++condition)
      if (VuldoConditionIdentityV01::HasActive(game->Rpg, condition))
        state.Conditions->emplace_back(VuldoConditionIdentityV01::Names[condition]);
    state.Resistances.emplace();
    // Resistances outside this list are not reported. Those found go out as subtype numbers, not
    // as names like the conditions.
    constexpr std::uint8_t Resisted[] = {0, 1, 2, VuldoMagicRuntimeV01::PoisonResistanceSubtype};
    for (const std::uint8_t subtype : Resisted)
      if (VuldoMagicRuntimeV01::HasResistance(game->Rpg, subtype)) state.Resistances->push_back(subtype);
    // Without an adapter both Body and Feet stay unset.
    if (VuldoGameStartGameplayAdapterV06* body = services_.World->Adapter()) DescribeBody(*body, state);
    // Set to zero first because the loop adds to it. Every job not yet retrieved counts, over all
    // services: one venue with two jobs, one of them retrieved, and another with three waiting
    // give 1 + 3 = 4.
    state.Repairs = 0;
    for (const auto& [id, venue] : game->Universal.Engines.Commerce.Services)
      *state.Repairs += static_cast<std::int32_t>(std::count_if(
          venue.RepairJobs.begin(), venue.RepairJobs.end(), [](const auto& job) { return !job.Retrieved; }));
    state.AutomapNotes.emplace();
    // Only notes of the current map are listed, as cell and text: a note "Door" in cell 12, 7
    // reads "12,7 Door".
    for (const VuldoAutomapAnnotationV01& note : game->Universal.AutomapAnnotations)
      if (note.MapId == *state.MapId)
        state.AutomapNotes->push_back(
            fmt::format("{},{} {}", note.Location.X / VuldoCoordinateBridgeV01::VuldoUnitsPerCell,
                        note.Location.Y / VuldoCoordinateBridgeV01::VuldoUnitsPerCell, note.Text));
    // The weakest source of Text: an active vision or the main menu's notice replaces it below.
    if (services_.Quests) state.Text = services_.Quests->ViewportText();
    state.Wilderness = services_.World->Wilderness();
    // Items, artifacts, foe, citizens, guards and conversation all need the gameplay parts, and
    // stay unset without them.
    if (const GameplayParts* gameplay = services_.World->Gameplay()) {
      const std::span<const VuldoItemInstanceV01> items = gameplay->Record->CanonicalInventory();
      state.Items = static_cast<std::int32_t>(items.size());
      state.Artifacts.emplace();
      for (const VuldoItemInstanceV01& item : items)
        if (!item.ArtifactId.empty())
          state.Artifacts->push_back(item.ArtifactId + " " + item.ItemDefinitionId);
      if (const BoundMap* map = gameplay->Map()) DescribeNearestFoe(*gameplay->View, *map, state);
      if (const Street* street = gameplay->Citizens()) {
        // Held in a local so that begin and end below come from one and the same vector.
        const std::vector<VuldoCitizenRuntimeV01*> citizens = street->Citizens();
        // The dead are left out here, unlike in the search for the nearest foe.
        state.Citizens = static_cast<std::int32_t>(
            std::count_if(citizens.begin(), citizens.end(), [](const auto* c) { return c->IsAlive(); }));
        state.Guards = street->ActiveTransientGuardCount();
      }
      if (gameplay->Talk->IsOpen()) state.Dialogue = gameplay->Talk->ActiveCitizenDialogue();
    }
    // A quest giver's words stand over any conversation that led to them.
    if (state.Panel == PanelId::QuestDialogue)
      if (const auto* quest = dynamic_cast<const QuestDialoguePanel*>(gameplay_->Panels().Active());
          quest != nullptr && quest->Request())
        state.Dialogue = ResolvePlayerTokens(quest->Request()->Text, game->CharacterName);
  }
  // The vision's subtitle over its picture, and the main menu's line after a death.
  if (vision_->Active()) state.Text = vision_->Subtitle(RealTime());
  // An empty notice is written as well, which clears any quest text that a game still in the
  // session put there.
  if (session_.ScreenState == VuldoGameStartScreenV01::MainMenu && !load_list_visible_ &&
      !import_list_visible_)
    state.Text = std::string(MainMenuNotice());
  // The main menu's load and import lists stand over it, and stay open under their messages.
  if (session_.ScreenState == VuldoGameStartScreenV01::MainMenu &&
      (load_list_visible_ || import_list_visible_))
    state.Panel = import_list_visible_ ? "IMPORT_LIST" : "LOAD_LIST";
  return state;
}

// The commands keep a reference to the shell, so it must outlive their registration in the script.
// The slot parser is a local and is therefore captured by copy.
void RegisterSessionScriptCommands(engine::InputScript& script, VuldoGameStartShellV01& shell) {
  using engine::ScriptCommandResult;
  // Surrounding blanks are dropped, so " 3 " gives 3, while an empty or non-numeric argument
  // raises SCRIPT_SLOT_REQUIRED. Whether such a slot exists is not checked here.
  const auto slot_of = [](std::string_view rest) {
    const auto slot = TryParseInteger<std::int32_t>(Trim(rest));
    RequireData(slot.has_value(), "SCRIPT_SLOT_REQUIRED");
    return *slot;
  };
  script.Register("new-game", [&shell](std::string_view) {
    // The registries that StartChampionGame requires are read in the shell's first update, so the
    // command asks to be called again until then.
    if (!shell.Started()) return ScriptCommandResult::CallAgain;
    // Closes the launcher itself if it is open, and raises an error when the registries are
    // blocked. Done does not mean that the world is entered: EnterWorld queues that behind the
    // loading caption while the world is still being prepared, so a script should wait on the
    // state.
    shell.StartChampionGame();
    return ScriptCommandResult::Done;
  });
  script.Register("save", [&shell, slot_of](std::string_view rest) {
    // Tested before the slot is parsed, so a bad argument is reported only once the shell has
    // started.
    if (!shell.Started()) return ScriptCommandResult::CallAgain;
    // Done says that SaveGameNow returned. A save still being written is settled by FinishSave in
    // a later OnUpdate.
    shell.SaveGameNow(slot_of(rest));
    return ScriptCommandResult::Done;
  });
  script.Register("load", [&shell, slot_of](std::string_view rest) {
    if (!shell.Started()) return ScriptCommandResult::CallAgain;
    shell.LoadGame(slot_of(rest));
    return ScriptCommandResult::Done;
  });
}

}  // namespace vuldo
