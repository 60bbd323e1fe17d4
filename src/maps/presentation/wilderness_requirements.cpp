/*
 * Converts the wilderness requirements to canonical JSON text and back.
 */
#include "maps/presentation/wilderness_requirements.h"

#include "base/error.h"
#include "base/json/serialize.h"

namespace vuldo {

std::string WriteWildernessRequirements(const VuldoWildernessPresentationRequirementsV02& requirements) {
  return json::Write(requirements, json::Canonical);
}

VuldoWildernessPresentationRequirementsV02 ReadWildernessRequirements(std::string_view text) {
  // Reading into an optional lets a JSON null arrive as an empty value, which the next check
  // reports under its own code.
  std::optional<VuldoWildernessPresentationRequirementsV02> requirements =
      json::Read<std::optional<VuldoWildernessPresentationRequirementsV02>>(text);
  RequireData(requirements.has_value(), "WILDERNESS_REQUIREMENTS_EMPTY");
  return std::move(*requirements);
}

}  // namespace vuldo
