/*
 * Builds the PNG keys of starting-dungeon textures and carries the binding plan to and from
 * canonical JSON text.
 */
#include "maps/presentation/binding_plan.h"

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/number_format.h"

namespace vuldo {

std::string StartingDungeonTextureKey(std::string_view original_filename, std::string_view source_manifest_id,
                                      std::int32_t frame_index) {
  // Without a dot this is npos, and the stem is then the whole name.
  const std::size_t dot = original_filename.rfind('.');
  const std::string_view stem = original_filename.substr(0, dot);
  std::string key = "Vuldo/ClassicOriginal/StartingDungeon/Textures/";
  key.append(stem).append("__").append(source_manifest_id);
  // The npos test has to come first, as `substr(npos)` would throw. "WALLB.SET" with id "m" and
  // frame 3 ends in "WALLB__m__frame_003.png"; "A.IMG" ends in "A__m.png" whatever its frame.
  if (dot != std::string_view::npos && EqualsIgnoreCase(original_filename.substr(dot), ".SET"))
    key.append("__frame_").append(FormatDigits(frame_index, 3));
  return key + ".png";
}

std::string WriteBindingPlan(const VuldoExactRuntimeMapBindingPlanV01& plan) {
  return json::Write(plan, json::Canonical);
}

VuldoExactRuntimeMapBindingPlanV01 ReadBindingPlan(std::string_view text) {
  // Reading into an optional lets a JSON `null` arrive as an empty value and get its own error.
  std::optional<VuldoExactRuntimeMapBindingPlanV01> plan =
      json::Read<std::optional<VuldoExactRuntimeMapBindingPlanV01>>(text);
  RequireData(plan.has_value(), "BINDING_PLAN_EMPTY");
  RequireData(plan->SchemaId == VuldoExactRuntimeMapBindingPlanV01::Schema, "BINDING_PLAN_SCHEMA_UNKNOWN:{}",
              plan->SchemaId);
  return std::move(*plan);
}

}  // namespace vuldo
