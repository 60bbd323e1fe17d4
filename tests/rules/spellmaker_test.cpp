/*
 * Tests the spell maker from checking a specification to casting the finished spell. A
 * specification is validated against the test registry, priced, put in canonical form, written as
 * an 85-byte record and kept as Base64 in the owner's state, where the id 0x80 plus the record's
 * index finds it again. Two helpers build a valid spell, and the cases then spoil parts of it. The
 * last test shows the order of calls: canonical form, free slot, record and spellbook entry come
 * before resolving, casting, saving and deleting.
 */
#include "rules/rpg/spellmaker/custom_spells.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text/base64.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/persistence.h"
#include "rules/rpg/spellmaker/pricing.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace spellmaker = VuldoSpellmakerRuntimeV01;
using ::testing::ElementsAre;
using testing::TestRuleRegistry;

// Effect 0, subtype 0 of the test registry: formula 1, minimum target 0, coefficients 2, 1, 3.
VuldoSpellEffectSlotV01 Formula1(std::int32_t slot = 0) { return {slot, 0, 0, 0, 10, 20, 4, 6, 2, 0}; }

// Fields not set here keep their defaults, among them a caster target. Tests that need another
// target, flag or cost change the returned copy.
VuldoCustomSpellSpecificationV01 Specification(std::vector<VuldoSpellEffectSlotV01> effects) {
  VuldoCustomSpellSpecificationV01 specification;
  specification.Name = "Lantern Ward";
  specification.Element = VuldoSpellElementV01::None;
  specification.Effects = std::move(effects);
  return specification;
}

// The validator gathers codes instead of stopping at the first problem, so one case can expect
// several. The last six numbers of a slot are P0 to P5; Formula1 has P0 = 10, P1 = 20 and P4 = 2,
// and leaves P5 at 0 because formula 1 does not use it.
TEST(Spellmaker, ValidatesNamesEffectsAndParameters) {
  const auto& registry = TestRuleRegistry();
  EXPECT_TRUE(spellmaker::ValidateCustomSpell(registry, Specification({Formula1()})).empty());
  const struct {
    const char* Name;
    VuldoCustomSpellSpecificationV01 Specification;
    // The whole list is compared, so an extra, absent or reordered code fails the case.
    std::vector<std::string> Codes;
  } cases[] = {
      {"nameless and empty", {}, {"NAME_REQUIRED", "EFFECT_COUNT_OUT_OF_RANGE"}},
      {"32 characters",
       [] {
         auto s = Specification({Formula1()});
         s.Name = std::string(32, 'a');
         return s;
       }(),
       {"NAME_TOO_LONG"}},
      {"accent",
       [] {
         auto s = Specification({Formula1()});
         // The two escaped bytes are one accented letter in UTF-8; both lie above 0x7F and so
         // outside ASCII.
         s.Name = "Caf\xc3\xa9";
         return s;
       }(),
       {"NAME_NOT_SOURCE_ASCII"}},
      {"slots out of order",
       Specification({{1, 0, 0, 0, 10, 20, 4, 6, 2, 0}}),
       {"NONCANONICAL_EFFECT_SLOT_ORDER"}},
      {"same effect twice",
       Specification({Formula1(0), Formula1(1)}),
       {"DUPLICATE_EFFECT", "INCOMPATIBLE_EFFECTS"}},
      {"P0 above P1", Specification({{0, 0, 0, 0, 50, 40, 4, 6, 2, 0}}), {"P0_MUST_NOT_EXCEED_P1"}},
      {"P4 out of range and P5 unused",
       Specification({{0, 0, 0, 0, 10, 20, 4, 6, 21, 3}}),
       {"EFFECT_00_P4_OUT_OF_RANGE", "EFFECT_00_UNUSED_PARAMETER_NONZERO"}},
      {"projectile flag on formula 1",
       [] {
         auto s = Specification({Formula1()});
         // The flag is refused because of the formula, not in general: the pricing test passes the
         // same 0x80 to formula 8.
         s.BehaviorFlagsLow = 0x80;
         return s;
       }(),
       {"UNSUPPORTED_LOW_BEHAVIOR_FLAG"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(spellmaker::ValidateCustomSpell(registry, c.Specification), c.Codes);
  }
  // Creating throws where validating returns a list; the message holds the same codes in the same
  // order, joined by commas.
  EXPECT_VULDO_ERROR(spellmaker::CreateCustomSpell(registry, {}), ErrorKind::InvalidData,
                     "NAME_REQUIRED,EFFECT_COUNT_OUT_OF_RANGE");
}

// Costs are whole numbers and remainders are dropped: in the first check half(4, 6) is 5 and 5 / 2
// counts as 2, so the sum is 2 x 15 + 2 = 32.
TEST(Spellmaker, PricesEffectsByFormulaTargetAndClass) {
  const auto& registry = TestRuleRegistry();
  // 2 x half(10, 20) + 1 x (half(4, 6) / 2) = 30 + 2.
  EXPECT_EQ(spellmaker::CalculateLocalEffectCost(1, Formula1(), 2, 1, 3, 0, 0), 32);
  auto specification = Specification({Formula1()});
  EXPECT_EQ(spellmaker::CalculateStoredPointCost(registry, registry.Class(7), specification), 32);
  specification.Target = VuldoSpellTargetV01::Touch;
  // Touch costs half as much again as the caster target: 32 x 3 / 2 = 48.
  EXPECT_EQ(spellmaker::CalculateStoredPointCost(registry, registry.Class(7), specification), 48);
  // Formula 8 doubles with the projectile flag; 15 counts down from 60 in fives.
  EXPECT_EQ(spellmaker::CalculateLocalEffectCost(8, {0, 0, 0, 0, 3, 0, 0, 0, 0, 10}, 2, 1, 0, 0x80, 0), 32);
  EXPECT_EQ(spellmaker::CalculateLocalEffectCost(15, {0, 0, 0, 0, 4, 20, 0, 0, 60, 0}, 1, 2, 3, 0, 0),
            4 + 16 + 6);
  // Formula 0 is refused as a number out of range. Formula 3 is accepted as a number, but the
  // zeroed slot leaves its divisor at 0.
  EXPECT_VULDO_ERROR(spellmaker::CalculateLocalEffectCost(0, {}, 1, 1, 1, 0, 0),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(spellmaker::CalculateLocalEffectCost(3, {}, 1, 1, 1, 0, 0), ErrorKind::InvalidData,
                     "SPELLMAKER_ZERO_DIVISOR");
  // Both costs below derive from the stored value, not from the effects: 120 is set by hand
  // although this spell was priced at 48.
  specification.StoredPointCost = 120;
  EXPECT_EQ(spellmaker::CalculateCustomSpellMagickaCost(specification, 9), 12);
  EXPECT_EQ(spellmaker::CalculateCustomSpellServiceCost(specification), 240);
}

TEST(Spellmaker, CanonicalisesElementTargetAndCost) {
  const auto& registry = TestRuleRegistry();
  // Effect 1 selects an element; subtype 2 of effect 0 wants at least a ranged target.
  auto fire = Specification({{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}});
  // The zeroed slot above only gives the list its one entry; the registry's defaults for effect 0,
  // subtype 2 replace it here.
  fire.Effects[0] = spellmaker::CreateDefaultEffectSlot(registry, 0, 0, 2);
  fire.Element = VuldoSpellElementV01::Fire;
  const auto canonical = spellmaker::CreateCanonicalCustomSpell(registry, 7, fire);
  // Effect 0 selects no element, so the requested fire is dropped.
  EXPECT_EQ(canonical.Element, VuldoSpellElementV01::None);
  EXPECT_EQ(canonical.Target, VuldoSpellTargetV01::Ranged);
  EXPECT_GT(canonical.StoredPointCost, 0);
  // The canonical spell is a new value: the specification passed in still has its old target.
  EXPECT_EQ(fire.Target, VuldoSpellTargetV01::Caster);

  auto selecting = Specification({spellmaker::CreateDefaultEffectSlot(registry, 0, 1, 0)});
  // An effect that does select an element cannot keep None, so Magic is filled in.
  EXPECT_EQ(spellmaker::CreateCanonicalCustomSpell(registry, 7, selecting).Element,
            VuldoSpellElementV01::Magic);
}

TEST(Spellmaker, WritesTheClassicRecordAndReadsItBack) {
  const auto& registry = TestRuleRegistry();
  auto specification = Specification({Formula1()});
  // The writer stores the cost it is given and does not price the spell again; 321 also needs both
  // cost bytes.
  specification.StoredPointCost = 321;
  const auto bytes = spellmaker::SerializeCustomSpell(registry, specification);
  // Bytes 41 to 43 hold one effect id per slot, with 0xFF for an empty slot. Effect 0 is a real
  // id, so 0 cannot mean empty.
  EXPECT_EQ(bytes[41], 0);
  EXPECT_EQ(bytes[42], 0xFF);
  EXPECT_EQ(bytes[43], 0xFF);
  // The cost is stored low byte first: 321 = 0x0141 gives 0x41, then 0x01.
  EXPECT_EQ(bytes[50] | (bytes[51] << 8), 321);
  EXPECT_EQ(spellmaker::DeserializeCustomSpell(registry, bytes), specification);

  auto damaged = bytes;
  // Reading tolerates both changes. Byte 37 is not kept and is written back as 0, and byte 52, the
  // first of the name, becomes a question mark because 0xE9 is not ASCII.
  damaged[37] = 9;
  damaged[52] = 0xE9;
  const auto read = spellmaker::DeserializeCustomSpell(registry, damaged);
  EXPECT_EQ(read.Name, "?antern Ward");
  EXPECT_EQ(spellmaker::SerializeCustomSpell(registry, read)[37], 0);

  auto moved = bytes;
  // This moves the effect id from slot 0 to slot 1 and leaves a gap in front, which the reader
  // refuses.
  moved[41] = 0xFF;
  moved[42] = 0;
  EXPECT_VULDO_ERROR(spellmaker::DeserializeCustomSpell(registry, moved), ErrorKind::InvalidData,
                     ::testing::HasSubstr("NONCANONICAL_EFFECT_SLOT_ORDER"));
  EXPECT_VULDO_ERROR(spellmaker::DeserializeCustomSpell(registry, std::span(bytes).first(84)),
                     ErrorKind::InvalidData, "Custom spell record must be exactly 85 bytes.");
}

TEST(Spellmaker, KeepsCustomSpellsInPlacesThatNeverShift) {
  const auto& registry = TestRuleRegistry();
  VuldoGlobalRpgStateV01 owner;
  EXPECT_EQ(spellmaker::FindAvailableCustomSpellSlot(owner), 0);
  // A record of 85 zero bytes marks a free place, so a place can be emptied without moving the
  // ones after it.
  const std::string empty = ToBase64(std::vector<std::uint8_t>(85, 0));
  const auto bytes = spellmaker::SerializeCustomSpell(registry, Specification({Formula1()}));
  owner.CustomSpellRecordsBase64.assign(32, ToBase64(bytes));
  // All 32 places are taken, and -1 reports that there is no room.
  EXPECT_EQ(spellmaker::FindAvailableCustomSpellSlot(owner), -1);
  owner.CustomSpellRecordsBase64[5] = empty;
  EXPECT_EQ(spellmaker::FindAvailableCustomSpellSlot(owner), 5);

  // 0x85 points to place 5, which was just emptied. The id 3 below belongs to a standard spell and
  // gets a different code when it is not in the spellbook.
  EXPECT_VULDO_ERROR(spellmaker::ResolveKnownSpell(registry, owner, 0x85), ErrorKind::InvalidOperation,
                     "CUSTOM_SPELL_NOT_KNOWN");
  EXPECT_VULDO_ERROR(spellmaker::ResolveKnownSpell(registry, owner, 70), ErrorKind::InvalidOperation,
                     "CUSTOM_SPELL_NOT_KNOWN");
  EXPECT_VULDO_ERROR(spellmaker::ResolveKnownSpell(registry, owner, 3), ErrorKind::InvalidOperation,
                     "SPELL_NOT_KNOWN");
  EXPECT_VULDO_ERROR(spellmaker::DeleteCustomSpell(registry, owner, 0x12), ErrorKind::InvalidOperation,
                     "ONLY_CREATED_SPELLS_CAN_BE_DELETED");
  // 0xA0 is 0x80 + 32, one past the last place, so it does not count as a created spell.
  EXPECT_VULDO_ERROR(spellmaker::DeleteCustomSpell(registry, owner, 0xA0), ErrorKind::InvalidOperation,
                     "ONLY_CREATED_SPELLS_CAN_BE_DELETED");

  owner.CustomSpellRecordsBase64.resize(1);
  owner.Spellbook = {3, 0x80};
  const auto known = spellmaker::KnownSpells(registry, owner);
  ASSERT_EQ(known.size(), 2u);
  EXPECT_EQ(known[0].OriginalId, 3);
  EXPECT_EQ(known[1].OriginalId, 0x80);
  EXPECT_EQ(known[1].StableId, "VULDO-CUSTOM-SPELL-00-V01");
}

TEST(Spellmaker, ACustomSpellIsPricedStoredCastFoundAfterASaveAndDeleted) {
  const auto& registry = TestRuleRegistry();
  SeededIdSource ids(2);
  VuldoGlobalRpgStateV01 mage;
  mage.ClassId = 0;
  mage.Magicka = 500;
  mage.Derived.MaximumMagicka = 500;
  mage.Derived.MaximumHealth = 40;
  // Health starts below the maximum of 40 so that the heal has something to restore.
  mage.Health = 20;
  // Restore health (effect 12, subtype 1).
  auto heal = Specification({spellmaker::CreateDefaultEffectSlot(registry, 0, 12, 1)});
  const auto canonical = spellmaker::CreateCanonicalCustomSpell(registry, mage.ClassId, heal);
  ASSERT_GT(canonical.StoredPointCost, 0);
  const std::int32_t slot = spellmaker::FindAvailableCustomSpellSlot(mage);
  ASSERT_EQ(slot, 0);
  // The list was empty, so the record lands at index 0, the slot found above, and its id is 0x80.
  // The id must also be in the spellbook for the spell to be known.
  mage.CustomSpellRecordsBase64.push_back(ToBase64(spellmaker::SerializeCustomSpell(registry, canonical)));
  mage.FavoriteSpellIds.insert(0x80);
  mage.Spellbook.push_back(0x80);

  const auto spell = spellmaker::ResolveKnownSpell(registry, mage, 0x80);
  // The subtype wants at least a touch: the mage touches itself.
  EXPECT_EQ(spell.Target, VuldoSpellTargetV01::Touch);
  const auto cast = VuldoMagicRuntimeV01::Cast(registry, mage, spell, &mage, true, ids);
  EXPECT_EQ(cast.Resolution, VuldoEffectResolutionV01::Applied);
  EXPECT_EQ(cast.MagickaCost, canonical.StoredPointCost);
  EXPECT_GT(mage.Health, 20);

  auto loaded = VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(mage));
  EXPECT_EQ(spellmaker::ResolveKnownSpell(registry, loaded, 0x80).OriginalName, "Lantern Ward");
  spellmaker::DeleteCustomSpell(registry, loaded, 0x80);
  // Deleting empties the place but keeps its entry, since removing it would shift the ids of later
  // spells. The favourite and the spellbook entry do go.
  EXPECT_EQ(loaded.CustomSpellRecordsBase64.size(), 1u);
  EXPECT_TRUE(loaded.FavoriteSpellIds.empty());
  EXPECT_TRUE(loaded.Spellbook.empty());
  EXPECT_VULDO_ERROR(spellmaker::DeleteCustomSpell(registry, loaded, 0x80), ErrorKind::InvalidOperation,
                     "CUSTOM_SPELL_NOT_KNOWN");
}

}  // namespace
}  // namespace vuldo
