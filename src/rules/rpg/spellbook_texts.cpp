/*
 * Builds one-line effect descriptions from numbered text templates, and works out how far the
 * player's light spell reaches. The parser yields a complete map of templates; each description is
 * then a lookup of the slot's subtype, a single pass over its template that replaces percent
 * tokens, and a clean-up of the spaces. The light functions are independent of this and rest on
 * one backward search of the active effects.
 */
#include "rules/rpg/spellbook_texts.h"

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "base/text/strings.h"
#include "rules/rpg/spellmaker/pricing.h"

namespace vuldo {
namespace VuldoSpellbookPresentationV01 {
namespace {

constexpr std::int32_t kLastTemplate = 42;

// Emits a space only when a further visible character arrives, so runs at either end vanish: "  a
// b " becomes "a b".
std::string CollapseWhiteSpace(std::string_view text) {
  std::string result;
  bool space = false;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      space = true;
      continue;
    }
    if (space && !result.empty()) result += ' ';
    space = false;
    result += c;
  }
  return result;
}

std::optional<std::int32_t> ParseTemplateId(std::string_view text) {
  text = Trim(text);
  // At most nine digits keep the value within 32 bits: 999,999,999 fits, while ten digits could
  // overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

EffectTemplates ParseEffectTemplates(std::string_view source_text) {
  EffectTemplates templates;
  std::int32_t current = -1;
  for (std::string_view line : Split(source_text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') {
      const auto id = ParseTemplateId(line.substr(1));
      // A "#" line without a valid number closes the open template, and the lines after it are
      // skipped until the next valid one. Registering the id at once lets a template without text
      // count as present.
      current = id.value_or(-1);
      if (current >= 0)
        RequireData(templates.emplace(current, "").second, "DUPLICATE_SPELL_DESCRIPTION_TEMPLATE");
      continue;
    }
    if (current < 0) continue;
    std::string& text = templates[current];
    // Trimming the joined text drops the space before a first line and the one a blank line would
    // leave behind.
    const std::string joined = text + " " + std::string(Trim(line));
    text = std::string(Trim(joined));
  }
  // Only these ids are required; a template with a higher number is kept as well.
  for (std::int32_t id = 0; id <= kLastTemplate; ++id)
    RequireData(templates.contains(id), "INCOMPLETE_ORIGINAL_SPELL_DESCRIPTION_TEXT");
  return templates;
}

const VuldoSpellmakerSubtypeDefinitionV01& EffectSubtype(const VuldoGlobalRpgRegistryV01& registry,
                                                         const VuldoSpellEffectSlotV01& slot) {
  const auto& effect = registry.Effect(slot.EffectId);
  // With several subtypes a 255 goes on unchanged, and the lookup fails unless that id is listed.
  const std::uint8_t subtype = slot.Subtype == 255 && effect.Subtypes.size() == 1 ? 0 : slot.Subtype;
  return VuldoSpellmakerRuntimeV01::Subtype(registry, slot.EffectId, subtype);
}

std::string SelectedSubject(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellEffectSlotV01& slot,
                            const VuldoSpellmakerSubtypeDefinitionV01& subtype) {
  // Selector 0x23 splits into low 3 and high 2, which for effect 13 names subtype 3 of effect 12.
  const std::uint8_t low = slot.AuxiliarySelector & 0x0F;
  const std::uint8_t high = slot.AuxiliarySelector >> 4;
  if (slot.EffectId == 12 && slot.Subtype == 3)
    return VuldoSpellmakerRuntimeV01::Subtype(registry, 9, low).OriginalName;
  if (slot.EffectId == 13) {
    if (high == 2 || high == 3)
      return VuldoSpellmakerRuntimeV01::Subtype(registry, high == 2 ? 12 : 9, low).OriginalName;
    // Otherwise the subject is what the transfer moves: the attribute of the low bits, as a cast reads them,
    // or for a resource transfer the subtype itself.
    if (slot.Subtype == 0 && low < std::min<std::size_t>(8, registry.Attributes.size()))
      return registry.Attributes[low];
  }
  return subtype.OriginalName;
}

std::string DescribeEffect(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellDefinitionV01& spell,
                           const VuldoSpellEffectSlotV01& slot, const EffectTemplates& templates) {
  const auto& subtype = EffectSubtype(registry, slot);
  const auto found = templates.find(subtype.DescriptionTemplateId);
  RequireData(found != templates.end(), "ORIGINAL_SPELL_DESCRIPTION_TEMPLATE_MISSING");
  const std::string& text = found->second;
  const std::uint16_t p[] = {slot.P0, slot.P1, slot.P2, slot.P3, slot.P4, slot.P5};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign at the very end is copied as text, since no token follows it.
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char token = text[++i];
    if (token >= '0' && token <= '5') {
      out += std::to_string(p[token - '0']);
      continue;
    }
    switch (token) {
      case '%':
        out += '%';
        break;
      case 'a':
        out += '1';
        break;
      case 'b':
        if ((spell.BehaviorFlagsHigh & 0x01) != 0) out += "not";
        break;
      case 'c':
        out += SelectedSubject(registry, slot, subtype);
        break;
      case 'e':
        out += (spell.BehaviorFlagsLow & 0x40) != 0 ? "party" : "caster";
        break;
      case 'f':
        out += (spell.BehaviorFlagsLow & 0x80) != 0 ? "is a projectile" : "follows the caster";
        break;
      default:
        Throw(ErrorKind::InvalidData, std::string("UNKNOWN_ORIGINAL_SPELL_DESCRIPTION_TOKEN:") + token);
    }
  }
  // A token such as %b may expand to nothing and leave two spaces side by side; this closes the
  // gap.
  return CollapseWhiteSpace(out);
}

}  // namespace VuldoSpellbookPresentationV01

namespace VuldoLightRuntimeV01 {

std::optional<VuldoActiveSpellEffectV01> ActiveLight(const VuldoGlobalRpgStateV01* state) {
  if (state == nullptr) return std::nullopt;
  // Goes backwards so that of several running lights the one latest in the list decides.
  for (auto it = state->ActiveEffects.rbegin(); it != state->ActiveEffects.rend(); ++it)
    if (it->EffectId == 17 && it->RemainingTicks > 0 && it->SourceKind == PlayerLightSource) return *it;
  return std::nullopt;
}

bool IsActive(const VuldoGlobalRpgStateV01* state) { return ActiveLight(state).has_value(); }

std::int32_t EndRadiusSourceUnits(const VuldoGlobalRpgStateV01* state) {
  const auto light = ActiveLight(state);
  if (!light) return NormalEndRadiusSourceUnits;
  // Magnitude 3 gives 3 x 256 + 512 = 1280. The mask drops all above bit 15, so 253 gives 65280
  // and 254 gives 0.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(light->Magnitude) * 256 + 512) & 0xFF00);
}

}  // namespace VuldoLightRuntimeV01
}  // namespace vuldo
