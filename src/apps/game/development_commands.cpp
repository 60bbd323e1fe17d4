#include "apps/game/development_commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "apps/game/game_run.h"
#include "apps/game/journey_commands.h"
#include "apps/game/random_play.h"
#include "base/error.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "engine/platform/loop.h"
#include "engine/scene/node.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/controller/session.h"
#include "newgame/game_state.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/magic/conditions.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_start_shell.h"
#include "shell/map_world_session.h"
#include "shell/settings_store.h"

namespace vuldo {
namespace {

// A node that throws `message` from its first update: the development build's `raise` script command, which
// makes an error escape a frame as a fault in the game would, so that a script can check what follows.
class ErrorRaiser final : public engine::Component {
 public:
  explicit ErrorRaiser(std::string message)
      : Component(engine::ComponentSchedule{.Update = engine::UpdateBand::Driver}),
        message_(std::move(message)) {}

 protected:
  void OnUpdate() override {
    SetEnabled(false);
    Throw(ErrorKind::InvalidOperation, message_);
  }

 private:
  std::string message_;
};

void RegisterRunCommands(engine::InputScript& script, GameRun& game) {
  script.Register("raise", [&loop = game.Loop](std::string_view rest) {
    loop.GetScene().CreateNode("raise").AddComponent<ErrorRaiser>(std::string(Trim(rest)));
    return engine::ScriptCommandResult::Done;
  });
  // `place X Y HEADING`: the development build stands the player at a point of the current map, in classic
  // units, facing a heading of 0 to 511, so that a script can begin a walk anywhere.
  script.Register("place", [&game](std::string_view rest) {
    const std::vector<std::string_view> words = Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
    std::optional<std::int32_t> x, y, heading;
    if (words.size() == 3) {
      x = TryParseInteger<std::int32_t>(words[0]);
      y = TryParseInteger<std::int32_t>(words[1]);
      heading = TryParseInteger<std::int32_t>(words[2]);
    }
    RequireData(x && y && heading, "SCRIPT_USAGE:place X Y HEADING");
    RequireOperation(game.World != nullptr && game.Shell != nullptr &&
                         game.Shell->Session().game != nullptr && game.World->Gameplay() != nullptr,
                     "SCRIPT_PLACE_GAME_REQUIRED");
    game.Shell->Session().game->Dungeon.Player.Position = {*x, *y};
    game.World->Gameplay()->Placing->RestorePlayerTransform({*x, *y}, *heading & 511);
    return engine::ScriptCommandResult::Done;
  });
  // `clear-status`: the development build empties its status line, whose strip it draws over play, so
  // that a screenshot shows the game as a player sees it (the tour's pictures).
  script.Register("clear-status", [&game](std::string_view) {
    RequireOperation(game.Shell != nullptr, "SCRIPT_GAME_REQUIRED");
    game.Shell->Session().Status.clear();
    return engine::ScriptCommandResult::Done;
  });
}

// `music-volume X`: the development build sets the music's volume, 0 to 1, as the launcher does, which
// writes the settings files and the preferences, so that a script can change a setting.
void RegisterSettingsCommands(engine::InputScript& script, GameRun& game,
                              const std::shared_ptr<SettingsStore>& store) {
  script.Register("music-volume", [&game, store](std::string_view rest) {
    const std::optional<float> volume = TryParseFloat(Trim(rest));
    RequireData(volume && *volume >= 0.0f && *volume <= 1.0f, "SCRIPT_USAGE:music-volume X (0 to 1)");
    VuldoGameSettingsV01 settings = store->Settings();
    settings.MusicVolume = *volume;
    const std::string failed =
        store->Apply(settings, game.Shell != nullptr ? game.Shell->Session().game.get() : nullptr);
    RequireOperation(failed.empty(), "{}", failed);
    return engine::ScriptCommandResult::Done;
  });
}

// The positive count that follows a character command.
std::int32_t CommandAmount(std::string_view rest, std::string_view usage) {
  const std::optional<std::int32_t> value = TryParseInteger<std::int32_t>(Trim(rest));
  RequireData(value && *value > 0, "SCRIPT_USAGE:{} N", usage);
  return *value;
}

// Gives the character gold as the item runtime's gain, which the character's purse follows.
void GiveGold(GameRun& game, std::int32_t points) {
  RequireOperation(game.World != nullptr && game.World->Gameplay() != nullptr &&
                       game.World->Gameplay()->Record->HasState() &&
                       game.World->Gameplay()->Record->ItemCatalog != nullptr,
                   "SCRIPT_GAME_REQUIRED");
  Session& session = *game.World->Gameplay()->Record;
  VuldoItemRuntimeStateV01& items = session.RequireState().ItemRuntime;
  VuldoItemTransactionRequestV01 request;
  request.TransactionId =
      fmt::format("SCRIPT_GOLD:{}:{}", items.GameSessionGenerationId, items.Inventory.Gold);
  request.Kind = VuldoItemTransactionKindV01::GainGold;
  request.Amount = points;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoItemTransactionResultV01 result =
      VuldoInventoryTransactionRuntimeV01(*session.ItemCatalog, permissions).Execute(items, request);
  RequireOperation(result.Committed, "SCRIPT_GOLD_REFUSED:{}", result.Code);
  session.SynchronizeProductProjection();
}

// `afflict CONDITION` gives the character a disease, poison, paralysis or curse that lasts until it is
// cured, without the pulses that wear the character down, so that a script can show what cures it.
// `afflict disease ID` names a classic disease, 10 to 26, whose wear the status pop-up then tells.
void Afflict(GameRun& game, std::string_view rest) {
  namespace Conditions = VuldoConditionIdentityV01;
  const std::vector<std::string_view> words = Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
  const std::string name = words.empty() ? std::string() : ToUpper(words[0]);
  const auto* found = std::find(Conditions::Names.begin(), Conditions::Names.end(), name);
  RequireData(found != Conditions::Names.end() && words.size() <= 2,
              "SCRIPT_USAGE:afflict disease [ID]|poison|paralysis|curse");
  std::optional<std::int32_t> disease;
  if (words.size() == 2) {
    disease = TryParseInteger<std::int32_t>(words[1]);
    RequireData(found - Conditions::Names.begin() == Conditions::Disease && disease &&
                    *disease >= VuldoCreatureConditionRuntimeV01::FirstDisease &&
                    *disease <= VuldoCreatureConditionRuntimeV01::LastDisease,
                "SCRIPT_USAGE:afflict disease 10..26");
  }
  RequireOperation(game.Shell != nullptr && game.Shell->Session().game != nullptr && game.World != nullptr &&
                       game.World->Gameplay() != nullptr,
                   "SCRIPT_GAME_REQUIRED");
  const auto condition = static_cast<std::uint8_t>(found - Conditions::Names.begin());
  VuldoActiveSpellEffectV01 effect;
  effect.InstanceId = game.World->Gameplay()->Record->EffectIds.NewId();
  effect.EffectId = 0;
  effect.ResourceSubtype = condition;
  effect.ElementId = condition;
  effect.RemainingTicks = VuldoCreatureConditionRuntimeV01::UntilCured;
  effect.SourceKind = std::string(Conditions::Names[condition]);
  if (disease) {
    VuldoRpgRngV01 rng(static_cast<std::uint32_t>(*disease));
    const auto modifiers = VuldoCreatureConditionRuntimeV01::RollDiseaseModifiers(*disease, rng);
    effect.ConditionPeriodicModifiers.assign(modifiers.begin(), modifiers.end());
  }
  game.Shell->Session().game->Rpg.ActiveEffects.push_back(std::move(effect));
}

// `experience N`, `gold N`, `wound N` and `heal`: the development build gives the character experience
// or gold, takes health from the player in play or gives it all back, so that a script can reach a
// level-up or a death, buy what a shop sells, or play a campaign's dungeons with a character that lasts.
// `magicka N` sets the character's magicka, raising its maximum to N where it is lower, and `learn
// SPELL` writes a standard spell (0 to 63) into the spellbook and selects it, so that a script can cast
// every spell with the cast key.
void RegisterCharacterCommands(engine::InputScript& script, GameRun& game) {
  script.Register("experience", [&game](std::string_view rest) {
    const std::int32_t points = CommandAmount(rest, "experience");
    RequireOperation(game.Shell != nullptr && game.Shell->Session().game != nullptr, "SCRIPT_GAME_REQUIRED");
    game.Shell->Session().game->Rpg.Experience += static_cast<std::uint32_t>(points);
    return engine::ScriptCommandResult::Done;
  });
  script.Register("magicka", [&game](std::string_view rest) {
    const std::int32_t points = CommandAmount(rest, "magicka");
    RequireOperation(game.Shell != nullptr && game.Shell->Session().game != nullptr, "SCRIPT_GAME_REQUIRED");
    VuldoGlobalRpgStateV01& rpg = game.Shell->Session().game->Rpg;
    rpg.Derived.MaximumMagicka = std::max(rpg.Derived.MaximumMagicka, points);
    rpg.Magicka = points;
    game.Shell->Session().game->Dungeon.Player.Magicka = points;
    return engine::ScriptCommandResult::Done;
  });
  script.Register("learn", [&game](std::string_view rest) {
    const std::optional<std::int32_t> spell = TryParseInteger<std::int32_t>(Trim(rest));
    RequireData(spell && *spell >= 0 && *spell < 64, "SCRIPT_USAGE:learn SPELL (0 to 63)");
    RequireOperation(game.Shell != nullptr && game.Shell->Session().game != nullptr, "SCRIPT_GAME_REQUIRED");
    VuldoNewGameStateV01& state = *game.Shell->Session().game;
    const auto id = static_cast<std::uint8_t>(*spell);
    if (std::find(state.Rpg.Spellbook.begin(), state.Rpg.Spellbook.end(), id) == state.Rpg.Spellbook.end())
      state.Rpg.Spellbook.push_back(id);
    state.SelectedSpellId = id;
    return engine::ScriptCommandResult::Done;
  });
  script.Register("gold", [&game](std::string_view rest) {
    GiveGold(game, CommandAmount(rest, "gold"));
    return engine::ScriptCommandResult::Done;
  });
  script.Register("wound", [&game](std::string_view rest) {
    const std::int32_t points = CommandAmount(rest, "wound");
    RequireOperation(game.Shell != nullptr && game.Shell->Session().game != nullptr, "SCRIPT_GAME_REQUIRED");
    VuldoPlayerStateV01& player = game.Shell->Session().game->Dungeon.Player;
    player.Health = std::max(0, player.Health - points);
    if (player.Health == 0) player.Alive = false;
    return engine::ScriptCommandResult::Done;
  });
  script.Register("heal", [&game](std::string_view) {
    RequireOperation(game.Shell != nullptr && game.Shell->Session().game != nullptr, "SCRIPT_GAME_REQUIRED");
    VuldoPlayerStateV01& player = game.Shell->Session().game->Dungeon.Player;
    RequireOperation(player.Alive, "SCRIPT_HEAL_PLAYER_DEAD");
    player.Health = player.MaximumHealth;
    return engine::ScriptCommandResult::Done;
  });
  script.Register("afflict", [&game](std::string_view rest) {
    Afflict(game, rest);
    return engine::ScriptCommandResult::Done;
  });
}

}  // namespace

// The development build's script commands: the run's, the journeys', random play, the settings' and the
// character's.
void RegisterDevelopmentCommands(engine::InputScript& script, GameRun& game,
                                 const std::shared_ptr<SettingsStore>& store) {
  engine::Loop& loop = game.Loop;
  RegisterRunCommands(script, game);
  RegisterJourneyCommands(script, loop.Injected(), game.World,
                          {.Settings = [store]() -> const VuldoGameSettingsV01& { return store->Settings(); },
                           .Screen = [&loop] { return loop.GetWindow().DrawableSize(); },
                           .Panel =
                               [&game] {
                                 return game.Shell != nullptr ? game.Shell->Gameplay().Panels().ActivePanel()
                                                              : std::string();
                               }});
  RegisterRandomPlay(script, loop, game.Shell, game.World, game.Quit);
  RegisterSettingsCommands(script, game, store);
  RegisterCharacterCommands(script, game);
}

}  // namespace vuldo
