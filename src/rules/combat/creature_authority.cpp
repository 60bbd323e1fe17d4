/*
 * Supplies the fixed movement, hit and spell values of each creature type. One private row table
 * feeds two public tables, each built on first use and joined with the template ids of the
 * creature table, and both are searched through the same two lookup helpers. The spell part stands
 * apart: it maps a type to a constant list and lets the caller's generator decide whether and what
 * to cast.
 */
#include "rules/combat/creature_authority.h"

#include "base/error.h"
#include "base/text/case.h"
#include "source/executable/creature_table.h"

namespace vuldo {
namespace {

// In the creature table's order: creature type i is row i.
struct Row {
  std::uint8_t speed;
  std::uint8_t level;
  std::uint8_t agility;
};

// The row position is the only link to a creature, so reordering either table gives creatures each
// other's values. The length follows the creature table, and a row left out at the end would
// compile as zeros. As an example of use, the rat's speed 76 gives a pursuit step of (380 >> 6) +
// 20 = 25.
constexpr std::array<Row, VuldoCreatureTable::Creatures.size()> kRows = {{
    {76, 1, 90},    {76, 2, 102},   {179, 2, 154},   // rat, goblin, lizard man
    {153, 3, 192},  {179, 4, 192},  {128, 4, 166},   // wolf, snow wolf, orc
    {153, 5, 166},  {153, 6, 192},  {204, 6, 192},   // skeleton, minotaur, spider
    {128, 7, 205},  {153, 8, 192},  {179, 9, 179},   // ghoul, hell hound, ghost
    {102, 9, 192},  {128, 11, 205}, {179, 12, 218},  // zombie, troll, wraith
    {153, 13, 218}, {128, 14, 218}, {153, 15, 231},  // homonculus, ice golem, stone golem
    {179, 16, 231}, {204, 17, 231}, {153, 18, 231},  // iron golem, fire daemon, medusa
    {179, 19, 243}, {204, 20, 231}, {217, 20, 243},  // vampire, lich, the villain
}};

constexpr std::string_view kMovementProvenance =
    "Classic creature table: the speed byte of each creature type, read by the pursuit step.";
constexpr std::string_view kCombatProvenance =
    "Classic creature table: the level and agility bytes of each creature type, read by the hit roll.";

std::string TemplateId(std::size_t index) {
  return VuldoCreatureTable::ActorTemplateId(VuldoCreatureTable::Creatures[index]);
}

// The search runs through the whole table even after a match, so that two entries with the same
// id, ignoring case, raise an error instead of the first one quietly winning.
template <typename Entry, std::size_t N>
const Entry& FindById(const std::array<Entry, N>& entries, std::string_view id) {
  const Entry* found = nullptr;
  for (const auto& entry : entries) {
    if (!EqualsIgnoreCase(entry.ActorTemplateId, id)) continue;
    RequireOperation(found == nullptr, "CREATURE_AUTHORITY_AMBIGUOUS: {}", id);
    found = &entry;
  }
  RequireOperation(found != nullptr, "CREATURE_AUTHORITY_UNKNOWN_TEMPLATE: {}", id);
  return *found;
}

template <typename Entry, std::size_t N>
const Entry& FindByType(const std::array<Entry, N>& entries, std::uint8_t type) {
  // Entries are stored in type order, so the type is the index and this bound check is what keeps
  // the access inside the array.
  RequireOperation(type < N, "CREATURE_AUTHORITY_UNKNOWN_TYPE: {}", type);
  return entries[type];
}

}  // namespace

namespace VuldoCreatureMovementAuthorityRegistryV01 {

const std::array<VuldoCreatureMovementAuthorityV01, 24>& Entries() {
  // Built once and kept for the life of the program, so references handed out by Require stay
  // valid. The loop runs over kRows while the array is fixed at 24, so the two sizes have to
  // agree.
  static const auto entries = [] {
    std::array<VuldoCreatureMovementAuthorityV01, 24> built;
    for (std::size_t i = 0; i < kRows.size(); ++i)
      built[i] = {TemplateId(i), static_cast<std::uint8_t>(i), kRows[i].speed,
                  std::string(kMovementProvenance)};
    return built;
  }();
  return entries;
}

const VuldoCreatureMovementAuthorityV01& Require(std::string_view actor_template_id) {
  return FindById(Entries(), actor_template_id);
}

const VuldoCreatureMovementAuthorityV01& Require(std::uint8_t original_dynamic_actor_type) {
  return FindByType(Entries(), original_dynamic_actor_type);
}

}  // namespace VuldoCreatureMovementAuthorityRegistryV01

namespace VuldoCreatureCombatAuthorityRegistryV01 {

const std::array<VuldoCreatureCombatAuthorityV01, 24>& Entries() {
  static const auto entries = [] {
    std::array<VuldoCreatureCombatAuthorityV01, 24> built;
    for (std::size_t i = 0; i < kRows.size(); ++i)
      built[i] = {TemplateId(i), static_cast<std::uint8_t>(i), kRows[i].level, kRows[i].agility,
                  std::string(kCombatProvenance)};
    return built;
  }();
  return entries;
}

const VuldoCreatureCombatAuthorityV01& Require(std::string_view actor_template_id) {
  return FindById(Entries(), actor_template_id);
}

const VuldoCreatureCombatAuthorityV01& Require(std::uint8_t original_dynamic_actor_type) {
  return FindByType(Entries(), original_dynamic_actor_type);
}

}  // namespace VuldoCreatureCombatAuthorityRegistryV01

namespace VuldoOriginalCreatureSpellAuthorityV01 {

// The spans view the constant arrays in the header, so callers may keep them.
std::span<const std::uint8_t> SpellIdsFor(std::uint8_t original_dynamic_actor_type) {
  switch (original_dynamic_actor_type) {
    case 4:
      return SnowWolf;
    case 10:
      return HellHound;
    case 11:
      return Ghost;
    case 14:
      return Wraith;
    case 15:
      return Homonculus;
    case 17:
      return StoneGolem;
    case 19:
      return FireDaemon;
    case 20:
      return Medusa;
    case 21:
      return Vampire;
    case 22:
      return Lich;
    case 23:
      return KessokMorvek;
    default:
      return {};
  }
}

bool ProductionEligible(std::uint8_t original_dynamic_actor_type) {
  return !SpellIdsFor(original_dynamic_actor_type).empty();
}

std::int32_t Select(std::uint8_t original_dynamic_actor_type, VuldoRuntimeRng& rng) {
  const auto spells = SpellIdsFor(original_dynamic_actor_type);
  if (spells.empty()) return -1;
  // Two separate draws, and the second is taken even when the type has one spell, so a cast always
  // advances the generator twice. For type 23, draws of 44 and 9 pass the test and pick index 9 %
  // 6 = 3, spell 20.
  if (rng.NextUInt16() % 22 != 0) return -1;
  return spells[rng.NextUInt16() % spells.size()];
}

}  // namespace VuldoOriginalCreatureSpellAuthorityV01

}  // namespace vuldo
