/*
 * Builds the graybox scene once, then steps the engine loop until it ends, optionally driven by
 * script commands. A session object turns each command's text into calls on the builder, the
 * player or an enemy looked up by id. Targets are looked up afresh for each command, because a
 * rebuild or clear can replace the objects between two commands. Bad arguments and missing targets
 * are raised as errors instead of being ignored.
 */
#include "tools/graybox/graybox_play.h"

#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "engine/platform/input_script.h"
#include "engine/platform/loop.h"
#include "tools/graybox/harness_components.h"
#include "tools/graybox/scene_builder.h"
#include "tools/graybox/scene_report.h"

namespace vuldo::VuldoGrayboxPlay {
namespace {

using engine::ScriptCommandResult;

// Repeated spaces leave no empty words, so " 3  -2 90 10" gives four. The words are views into the
// command's text and must not be kept after the handler returns.
std::vector<std::string_view> Words(std::string_view rest) {
  return Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
}

// The usage text goes into the error, so a malformed number shows the form of the whole command.
float Number(std::string_view word, std::string_view usage) {
  const std::optional<double> value = TryParseDouble(word);
  RequireData(value.has_value(), "SCRIPT_USAGE:{}", usage);
  return static_cast<float>(*value);
}

// Holds references only, so the loop and the builder must outlive it.
class Session {
 public:
  Session(engine::Loop& loop, VuldoGrayboxSceneBuilderBehaviour& builder) : loop_(loop), builder_(builder) {}

  VuldoGrayboxPlayerController& Player() const {
    auto* player = loop_.GetScene().FindComponent<VuldoGrayboxPlayerController>();
    RequireOperation(player != nullptr, "GRAYBOX_PLAYER_REQUIRED");
    return *player;
  }

  // Ids are compared exactly, case included. If several entities share an id, the first one found
  // is used.
  VuldoGrayboxCombatEntity& Entity(std::string_view id) const {
    std::vector<VuldoGrayboxCombatEntity*> entities;
    loop_.GetScene().FindComponents(entities);
    for (VuldoGrayboxCombatEntity* entity : entities)
      if (entity->Data.Id == id) return *entity;
    Throw(ErrorKind::KeyNotFound, "GRAYBOX_ENTITY_NOT_FOUND:" + std::string(id));
  }

  // Keeps two failures apart: no combat entity has the id, or one has it but carries no enemy
  // behaviour.
  VuldoGrayboxEnemyBehavior& Enemy(std::string_view id) const {
    auto* behavior = Entity(id).GetNode().GetComponent<VuldoGrayboxEnemyBehavior>();
    RequireOperation(behavior != nullptr, "GRAYBOX_ENEMY_BEHAVIOR_MISSING:{}", id);
    return *behavior;
  }

  // The handlers capture this session, so it must stay alive and in place for as long as the
  // script can still run commands.
  void Register(engine::InputScript& script) {
    script.Register("build", [this](std::string_view) {
      builder_.BuildVuldoGraybox();
      return ScriptCommandResult::Done;
    });
    script.Register("clear", [this](std::string_view) {
      builder_.ClearGeneratedChildren();
      return ScriptCommandResult::Done;
    });
    script.Register("place", [this](std::string_view rest) {
      const auto w = Words(rest);
      constexpr std::string_view usage = "place X Z YAW PITCH";
      RequireData(w.size() == 4, "SCRIPT_USAGE:{}", usage);
      VuldoGrayboxPlayerController& player = Player();
      // The second word is Z, not height: "place 3 -2 90 10" puts the player at (3, 0.15, -2). The
      // height is fixed so that a script need not know it.
      player.Place({Number(w[0], usage), 0.15f, Number(w[1], usage)});
      // Yaw turns the player's node, while pitch is handed to the controller separately, so
      // looking down does not tilt the node.
      player.GetNode().SetEulerAngles({0, Number(w[2], usage), 0});
      player.SetPitch(Number(w[3], usage));
      return ScriptCommandResult::Done;
    });
    script.Register("dump", [this](std::string_view rest) {
      RequireData(!IsBlank(rest), "SCRIPT_USAGE:dump FILE");
      // The whole trimmed rest is the path, so file names may contain spaces.
      WriteFile(std::string(Trim(rest)),
                VuldoGrayboxSceneReport::Write(builder_.LastCounts(), builder_.GeneratedRoot()));
      return ScriptCommandResult::Done;
    });
    script.Register("respawn", [this](std::string_view rest) {
      // The reason is optional; without one, an empty text is passed on.
      Player().Core.RespawnAtCheckpoint(Trim(rest));
      return ScriptCommandResult::Done;
    });
    script.Register("load-checkpoint", [this](std::string_view rest) {
      Player().Core.LoadLastCheckpoint(Trim(rest));
      return ScriptCommandResult::Done;
    });
    script.Register("class-profile", [this](std::string_view rest) {
      Player().Core.ApplyPlayerClassProfile(Trim(rest));
      return ScriptCommandResult::Done;
    });
    script.Register("preview-attack", [this](std::string_view rest) {
      LogInformation("GRAYBOX_PREVIEW_ATTACK:" + std::string(Trim(rest)) + ":" +
                     FormatGrayboxNumber(Player().Core.PreviewAttackDamage(Trim(rest)), 3));
      return ScriptCommandResult::Done;
    });
    script.Register("cast-at", [this](std::string_view rest) {
      Player().CastProofSpellAtCombatEntity(Entity(Trim(rest)));
      return ScriptCommandResult::Done;
    });
    script.Register("approach-pressure-off", [this](std::string_view rest) {
      // Writes the enemy's record directly and affects that enemy alone; there is no matching
      // command to switch it on again.
      Enemy(Trim(rest)).Data.EnableApproachPressure = false;
      return ScriptCommandResult::Done;
    });
    script.Register("archetype", [this](std::string_view rest) {
      const auto w = Words(rest);
      // Both arguments are split at spaces, so neither the id nor the archetype name can contain
      // one.
      RequireData(w.size() == 2, "SCRIPT_USAGE:archetype ID NAME");
      Enemy(w[0]).ApplyBehaviorArchetype(w[1]);
      return ScriptCommandResult::Done;
    });
  }

 private:
  engine::Loop& loop_;
  VuldoGrayboxSceneBuilderBehaviour& builder_;
};

}  // namespace

int Run(const VuldoDevSceneOptions& options) {
  engine::LoopOptions loop_options = options.Loop;
  loop_options.Title = "Vuldo graybox";
  engine::Loop loop(loop_options);
  auto& builder = loop.GetScene()
                      .CreateNode("Graybox Builder")
                      .AddComponent<VuldoGrayboxSceneBuilderBehaviour>(
                          VuldoGrayboxSettingsLoader::Load(options.Settings, options.Data),
                          VuldoFoundationPipeline::StampNow());
  // Built before the first step, so a script's opening command already finds the scene.
  builder.BuildVuldoGraybox();
  Session session(loop, builder);
  // There may be no script; the loop then runs without these commands.
  if (engine::InputScript* script = loop.Script()) session.Register(*script);
  // The body is empty because Step does the work of a frame and says whether to go on.
  while (loop.Step()) {
  }
  return loop.ExitCode();
}

}  // namespace vuldo::VuldoGrayboxPlay
