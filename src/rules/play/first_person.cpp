#include "rules/play/first_person.h"

#include <algorithm>

#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {

namespace VuldoFirstPersonEquipmentResolverV01 {

VuldoFirstPersonFamilyV01 Resolve(std::string_view id) {
  using enum VuldoFirstPersonFamilyV01;
  const auto has = [id](std::string_view word) { return id.find(word) != std::string_view::npos; };
  if (has("ARTIFACT-85")) return Bow;
  if (has("ARTIFACT-88")) return Hammer;
  if (has("ARTIFACT-86")) return Sword;
  if (has("SHORT-BOW") || has("LONG-BOW")) return Bow;
  if (has("WAR-HAMMER")) return Hammer;
  if (has("WAR-AXE") || has("BATTLE-AXE")) return Axe;
  if (has("MACE") || has("FLAIL")) return Mace;
  if (has("STAFF")) return Staff;
  if (has("WEAPON-")) return Sword;
  return Unarmed;
}

}  // namespace VuldoFirstPersonEquipmentResolverV01

namespace VuldoFatigueActionRuntimeV01 {

std::int32_t Apply(std::int32_t current, VuldoFatigueActionV01 action, std::int32_t encumbrance,
                   std::int32_t capacity) {
  std::int64_t cost = 0;
  switch (action) {
    case VuldoFatigueActionV01::RunTick:
      cost = RunTickCostStored;
      break;
    case VuldoFatigueActionV01::Attack:
      cost = AttackCostStored;
      break;
    case VuldoFatigueActionV01::Jump:
      cost = JumpCostStored;
      break;
    case VuldoFatigueActionV01::SwimTick:
      cost = SwimCostStored;
      break;
  }
  std::int64_t penalty = 0;
  if (capacity >= 1)
    penalty = std::max<std::int64_t>(0, 4 * std::int64_t{encumbrance} - 3 * std::int64_t{capacity}) /
              std::max<std::int64_t>(1, capacity / 4);
  const std::int64_t after = std::int64_t{current} - cost - penalty;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(after, 0, INT32_MAX));
}

}  // namespace VuldoFatigueActionRuntimeV01

namespace VuldoRestDurationSequenceV01 {

bool TryParseSourceEntry(std::string_view text, std::int32_t& hours) {
  auto trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
  const auto value = TryParseInteger<std::int32_t>(trimmed);
  const bool ok = value && *value >= 1 && *value <= 24;
  hours = ok ? *value : 0;
  return ok;
}

}  // namespace VuldoRestDurationSequenceV01

}  // namespace vuldo
