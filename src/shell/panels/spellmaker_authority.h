// The fixed texts of the spellmaker: the blank draft it starts from, the player's reading of every result
// code and failure message, the target labels, and the names of an effect's parameters by the effect's
// description template. Pure functions of their arguments; "\r" is the classic line break and is part of the
// texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/rpg/definitions.h"
#include "rules/rpg/spellmaker/pricing.h"

namespace vuldo {

class VuldoSourceSpellmakerAuthorityV01 {
 public:
  // No name, target Caster, element None, no effects, cost and flags 0.
  static VuldoCustomSpellSpecificationV01 CreateBlankDraft();
  // A failure message or result code as the player reads it; the validation codes travel inside messages,
  // so the two first tests look for them anywhere.
  static std::string PlayerVisibleStatus(std::string_view result_code);
  // "Caster only", "1 Target, Touch", ...; any other value its enumeration name.
  static std::string SpellmakerTargetLabel(VuldoSpellTargetV01 target);
  // The parameter's name in the editor rows, and its short form in the effect summaries.
  static std::string_view SpellmakerParameterLabel(std::int32_t template_id, std::int32_t parameter_index);
  static std::string_view SpellmakerCompactParameterLabel(std::int32_t template_id,
                                                          std::int32_t parameter_index);
};

}  // namespace vuldo
