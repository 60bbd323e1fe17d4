/*
 * Turns internal identifiers into the words a player reads when looking at something. The lookups
 * compare a role, family or kind with fixed strings and end in a general word, while actors go
 * through a chain from the registry's class name down to "creature". Title casing serves both the
 * actor names and the finished "You see" message, and the sentence helpers at the end lower the
 * case again except for the one template with a proper name.
 */
#include "gameplay/body/inspection_names.h"

#include "base/text/article.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "population/citizens/guard_response.h"
#include "rules/rpg/registry.h"
#include "source/executable/creature_table.h"

namespace vuldo::VuldoInspectionNamesV01 {

namespace {

constexpr std::string_view kHumanoidPrefix = "VULDO-HUMANOID-CLASS-";
constexpr std::string_view kActorPrefix = "VULDO-ACTOR-";
constexpr std::string_view kVersionSuffix = "-V01";

// Whether every code point is a letter, a space or one of `extra`.
bool OnlyLettersAnd(std::string_view text, std::string_view extra) {
  // Empty text passes, so a caller that needs at least one character must check that itself.
  std::size_t position = 0;
  while (position < text.size()) {
    const char32_t c = NextCodePoint(text, position);
    // The range test comes before the narrowing cast; without it U+012D would be cut to 0x2D and
    // pass as a hyphen.
    if (!IsLetter(c) && c != U' ' && (c > 0x7F || extra.find(static_cast<char>(c)) == std::string_view::npos))
      return false;
  }
  return true;
}

// The class id that a humanoid template spells, "VULDO-HUMANOID-CLASS-016-V01" giving 16, else -1.
std::int32_t ClassIdOfHumanoidTemplate(std::string_view template_id) {
  // The exact length, 21 + 3 + 4 = 28 characters, leaves just three between prefix and suffix, so
  // the substring below is always in range.
  if (template_id.size() != kHumanoidPrefix.size() + 3 + kVersionSuffix.size()) return -1;
  if (!StartsWithIgnoreCase(template_id, kHumanoidPrefix) || !EndsWithIgnoreCase(template_id, kVersionSuffix))
    return -1;
  const std::string_view digits = template_id.substr(kHumanoidPrefix.size(), 3);
  std::int32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    // Builds the number digit by digit: "016" goes 0, 1, 16.
    value = value * 10 + (c - '0');
  }
  // Ids run from 0 to 17; "018" is well formed but gives -1 like any other mismatch.
  return value <= 17 ? value : -1;
}

}  // namespace

std::string TitleCaseSemantic(std::string_view text) {
  // Separators become spaces before the trim, so leading and trailing ones vanish too:
  // "_GIANT-RAT_" ends as "Giant Rat", and "--" ends empty and gives "Object".
  const std::string spaced = ReplaceAll(ReplaceAll(text, "_", " "), "-", " ");
  const std::string lower = ToLower(Trim(std::string_view(spaced)));
  if (lower.empty()) return "Object";
  std::string out;
  out.reserve(lower.size());
  bool word_start = true;
  std::size_t position = 0;
  while (position < lower.size()) {
    const char32_t c = NextCodePoint(lower, position);
    AppendUtf8(out, word_start && IsLetter(c) ? ToUpper(c) : c);
    // Only white space starts a new word, so a letter after a digit or an apostrophe stays small:
    // "2nd" is unchanged.
    word_start = IsWhiteSpace(c);
  }
  return out;
}

std::string SeenMessage(std::string_view name) {
  const std::string title = TitleCaseSemantic(name);
  // Compared after title casing, so any spelling of the word in capitals or small letters takes
  // this branch, which has no article.
  if (title == "Water") return "You see water...";
  return "You see " + std::string(IndefiniteArticle(title)) + " " + title + "...";
}

// The role is tested first and wins over the family; the family decides only when the role is none
// of these four. The views point at literals and stay valid.
std::string_view ServiceInspectionSemantic(std::string_view semantic_role, VuldoServiceFamilyV01 family) {
  if (semantic_role == "SMITH_SERVICE_NPC_ANCHOR") return "smith";
  if (semantic_role == "INNKEEPER_OR_BARTENDER_NPC_ANCHOR") return "innkeeper";
  if (semantic_role == "TEMPLE_PRIEST_NPC_ANCHOR") return "priest";
  if (semantic_role == "MAGE_SERVICE_NPC_ANCHOR") return "mage";
  switch (family) {
    case VuldoServiceFamilyV01::EquipmentStore:
      return "smith";
    case VuldoServiceFamilyV01::Inn:
      return "innkeeper";
    case VuldoServiceFamilyV01::Temple:
      return "priest";
    case VuldoServiceFamilyV01::MagesGuild:
      return "mage";
    default:
      return "person";
  }
}

// Matches are exact, case included. An unknown family gives nothing rather than a general word, so
// that each caller can choose its own fallback.
std::optional<std::string_view> BuildingFamilyWord(std::string_view building_family) {
  if (building_family == "BS") return "house";
  if (building_family == "TAVERN") return "tavern";
  if (building_family == "NOBLE") return "noble house";
  if (building_family == "TOWNPAL" || building_family == "PALACE" || building_family == "VILPAL")
    return "palace";
  if (building_family == "MAGE") return "Mages Guild";
  if (building_family == "EQUIP") return "equipment store";
  if (building_family == "TEMPLE") return "temple";
  return std::nullopt;
}

std::string_view BuildingInspectionSemantic(std::string_view building_family) {
  return BuildingFamilyWord(building_family).value_or("building");
}

std::string_view RouteInspectionSemantic(std::string_view route_kind, std::string_view interaction_kind) {
  // The interaction kind counts only for this route kind; with any other, even "Lock" gives
  // "object".
  if (route_kind != "Interaction") return "object";
  if (interaction_kind == "Lock") return "lock";
  if (interaction_kind == "Switch") return "switch";
  if (interaction_kind == "Trap") return "trap";
  if (interaction_kind == "Hazard") return "hazard";
  if (interaction_kind == "Water") return "water";
  if (interaction_kind == "Transition") return "passage";
  return "object";
}

std::string ActorInspectionSemantic(std::string_view template_id, std::int32_t class_id,
                                    const VuldoGlobalRpgRegistryV01* registry) {
  // A class id given by the caller takes precedence; the template is parsed only when the id is
  // negative.
  if (class_id < 0) class_id = ClassIdOfHumanoidTemplate(template_id);
  if (registry != nullptr && class_id >= 0) {
    for (const auto& definition : registry->Classes) {
      if (definition.OriginalId != class_id) continue;
      if (!IsBlank(definition.OriginalName)) return definition.OriginalName;
      // The first entry with this id settles the search, so a blank name there falls through to
      // "person".
      break;
    }
  }
  // Anything with a class id stops here, even without a registry or a matching entry, so the
  // template rules below see only actors without a class.
  if (class_id >= 0 || Contains(ToUpper(template_id), "HUMANOID")) return "person";
  // The length must exceed both affixes together, 12 + 4 = 16, so the middle has at least one
  // character.
  if (template_id.size() > kActorPrefix.size() + kVersionSuffix.size() &&
      StartsWithIgnoreCase(template_id, kActorPrefix) && EndsWithIgnoreCase(template_id, kVersionSuffix)) {
    const std::string_view middle = template_id.substr(
        kActorPrefix.size(), template_id.size() - kActorPrefix.size() - kVersionSuffix.size());
    // "VULDO-ACTOR-GIANT_RAT-V01" gives "Giant Rat". A middle with a digit is refused here, and
    // again below for its prefix, and ends as "creature".
    if (OnlyLettersAnd(middle, "-_")) return TitleCaseSemantic(middle);
  }
  if (!IsBlank(template_id) && !StartsWithIgnoreCase(template_id, "VULDO-") &&
      OnlyLettersAnd(template_id, "-"))
    return TitleCaseSemantic(template_id);
  return "creature";
}

std::string ActorName(std::string_view template_id, std::int32_t class_id, std::string_view stable_id,
                      const VuldoGlobalRpgRegistryV01* registry) {
  // The stable id is tested first, so a transient guard is called "guard" whatever its class or
  // template.
  if (VuldoGuardResponseAuthorityV01::IsTransientGuardId(stable_id)) return "guard";
  return ActorInspectionSemantic(template_id, class_id, registry);
}

bool HasProperName(std::string_view template_id) {
  return EqualsIgnoreCase(template_id, VuldoCreatureTable::VillainActorTemplateId);
}

std::string NameInSentence(std::string_view name, std::string_view template_id) {
  return HasProperName(template_id) ? std::string(name) : ToLower(name);
}

// A blank name gives an empty string rather than a bare "the "; otherwise "Giant Rat" gives "the
// giant rat", and a proper name is kept as it stands.
std::string DefiniteName(std::string_view name, std::string_view template_id) {
  if (IsBlank(name)) return {};
  return HasProperName(template_id) ? std::string(name) : "the " + ToLower(name);
}

}  // namespace vuldo::VuldoInspectionNamesV01
