/*
 * Converts whole plans and single actor or entity instances to JSON text and back, statelessly,
 * with the member names coming from the records' `VULDO_FIELDS` lists.
 */
#include "population/plans/population_instances.h"

#include "base/json/serialize.h"

namespace vuldo::VuldoPopulationInstanceJsonV01 {

std::string WritePlan(const VuldoPopulationCompilationPlanV01& plan) {
  return json::Write(plan, json::Canonical);
}

VuldoPopulationCompilationPlanV01 ReadPlan(std::string_view json_text) {
  return json::Read<VuldoPopulationCompilationPlanV01>(json_text);
}

std::string WriteActorBlueprint(const VuldoActorInstance& actor) {
  return json::Write(actor, json::StoredRecord);
}

// The caller must know that the text holds an actor: an entity blueprint read here would leave
// `ActorKind` at its default, "CREATURE".
VuldoActorInstance ReadActorBlueprint(std::string_view json_text) {
  return json::Read<VuldoActorInstance>(json_text);
}

std::string WriteEntityBlueprint(const VuldoEntityInstance& entity) {
  return json::Write(entity, json::StoredRecord);
}

VuldoEntityInstance ReadEntityBlueprint(std::string_view json_text) {
  return json::Read<VuldoEntityInstance>(json_text);
}

}  // namespace vuldo::VuldoPopulationInstanceJsonV01
