// vuldo-tools rooms: the developer rooms' tools. `rooms combat` runs the combat chamber's scenario and prints
// its event trace as JSON Lines.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "tools/dev_rooms/combat_scenario.h"

namespace vuldo {
namespace {

struct CombatOptions {
  std::optional<std::int32_t> Attacks;
  bool Replay = false;
};

// Runs the fixture as asked and returns its trace.
std::string RunCombat(CombatScenarioState& scenario, const CombatOptions& options) {
  if (options.Attacks) {
    const CombatAttackCommand command(scenario.Player().ActorId, scenario.Enemy().ActorId,
                                      scenario.Weapon().FixtureId);
    for (std::int32_t attack = 0; attack < *options.Attacks; ++attack) scenario.SubmitAttack(command);
  } else {
    scenario.RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
  }
  return scenario.Trace().ToJsonLines();
}

void Combat(const CombatOptions& options) {
  CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
  const std::string reference = RunCombat(scenario, options);
  std::string trace = reference;
  if (options.Replay) {
    scenario.Reset({});
    trace = RunCombat(scenario, options);
  }
  std::fputs(trace.c_str(), stdout);
  std::fprintf(stderr, "%d events, %llu draws\n", scenario.Trace().Count(),
               static_cast<unsigned long long>(scenario.Rng().ConsumptionCount()));
  if (!options.Replay) return;
  RequireData(trace == reference, "ROOMS_COMBAT_REPLAY_DIVERGED");
  std::fprintf(stderr, "Same-seed replay: byte-identical\n");
}

ToolRun SetUp(CLI::App& command) {
  command.require_subcommand(1);
  CLI::App* combat =
      command.add_subcommand("combat", "Run the combat chamber's scenario and print its trace");
  auto combat_options = std::make_shared<CombatOptions>();
  combat
      ->add_option("--attacks", combat_options->Attacks, "Make this many attacks instead of running to death")
      ->check(CLI::Range(0, 100000));
  combat->add_flag("--replay", combat_options->Replay,
                   "Reset, run again from the same seed and require the same trace, byte for byte");
  return [combat, combat_options] {
    if (combat->parsed()) Combat(*combat_options);
  };
}

const ToolCommandRegistration registration{"rooms", "The developer rooms' catalog and combat scenario",
                                           SetUp};

}  // namespace
}  // namespace vuldo
