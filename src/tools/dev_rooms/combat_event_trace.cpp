/*
 * Turns trace records into JSON Lines text without a JSON library. Each helper appends one member
 * with a trailing comma, so calls can be chained in any number, and the record's writer turns the
 * last comma into the closing brace. The trace then joins the lines in the order the records were
 * added.
 */
#include "tools/dev_rooms/combat_event_trace.h"

#include <fmt/format.h>

namespace vuldo {
namespace {

void AppendKey(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

// Only the backslash, the quote and the two line-break characters are escaped, which keeps a
// record on one line; other bytes, UTF-8 included, pass through unchanged. Keys are not escaped at
// all, so they must be plain literals.
void AppendText(std::string& out, const char* key, const std::string& text) {
  AppendKey(out, key);
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  out += "\",";
}

void AppendInteger(std::string& out, const char* key, std::optional<std::int32_t> value) {
  AppendKey(out, key);
  out += value ? std::to_string(*value) : "null";
  out += ',';
}

void AppendState(std::string& out, const char* key, std::optional<std::uint32_t> value) {
  AppendKey(out, key);
  out += value ? fmt::format("\"0x{:08X}\"", *value) : "null";
  out += ',';
}

void AppendBoolean(std::string& out, const char* key, bool value) {
  AppendKey(out, key);
  out += value ? "true," : "false,";
}

}  // namespace

std::string CombatEventRecord::ToJson() const {
  std::string out;
  out.reserve(640);
  out += '{';
  AppendText(out, "scenario_id", ScenarioId);
  AppendText(out, "run_id", RunId);
  AppendInteger(out, "event_sequence", EventSequence);
  AppendInteger(out, "simulation_tick", SimulationTick);
  AppendText(out, "event_type", EventType);
  AppendText(out, "actor_id", ActorId);
  AppendText(out, "target_id", TargetId);
  AppendText(out, "command", Command);
  AppendState(out, "rng_state_before", RngStateBefore);
  AppendInteger(out, "rng_value_consumed", RngValueConsumed);
  AppendState(out, "rng_state_after", RngStateAfter);
  AppendText(out, "formula_identifier", FormulaIdentifier);
  AppendText(out, "formula_inputs", FormulaInputs);
  AppendText(out, "formula_output", FormulaOutput);
  AppendInteger(out, "health_before", HealthBefore);
  AppendInteger(out, "health_after", HealthAfter);
  AppendBoolean(out, "death_state", DeathState);
  AppendBoolean(out, "removal_state", RemovalState);
  AppendText(out, "authority_reference", AuthorityReference);
  // Overwrites the comma left by the last member; a member appended after this point would land
  // outside the object.
  out.back() = '}';
  return out;
}

// The record must not be null, since ToJsonLines dereferences it.
void CombatEventTrace::Add(std::shared_ptr<CombatEventRecord> record) {
  events_.push_back(std::move(record));
}

std::string CombatEventTrace::ToJsonLines() const {
  std::string out;
  for (const auto& record : events_) {
    out += record->ToJson();
    out += '\n';
  }
  return out;
}

}  // namespace vuldo
