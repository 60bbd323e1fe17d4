/*
 * Checks a provider that builds actor templates, class records and component headers from two
 * sources, a byte image of an executable and a session of named files. Tests take both from
 * Fixture, ask for records by id or file name, and compare the fields with values that follow from
 * the fixture's formulas. Errors are matched by kind and code: InvalidOperation goes with ids and
 * names that lead nowhere, InvalidData with bytes or text that cannot be used. The static helpers
 * for slugs, names and C strings are called directly, with no stored records behind them.
 */
#include "population/actors/record_provider.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include "record_fixture.h"
#include "support/error_matchers.h"
#include "support/memory_session.h"

namespace vuldo {
namespace {

using Provider = VuldoDirectSourcePopulationRecordProviderV01;
using testing::Module;
using testing::PutWord;

// The module is moved into a shared const buffer, so a test that wants broken tables has to edit
// its own copy first and pass it to the constructor.
struct Fixture {
  std::shared_ptr<testing::MemorySession> Session = std::make_shared<testing::MemorySession>();
  std::shared_ptr<Provider> Records;

  explicit Fixture(std::vector<std::uint8_t> module = Module()) {
    // The component test reads two little-endian words, at offsets 6 and 8: 06 01 gives 0x0106 =
    // 262 and 20 00 gives 32.
    Session->Add("01MAGWLK.CFA", {0, 0, 0, 0, 0, 0, 0x06, 0x01, 0x20, 0x00});
    Session->Add("11PLTSWD.CFA", {0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 9, 9});
    // Seven bytes end inside the first of those words, so reading the header must fail even though
    // the file is present.
    Session->Add("03SWORD.CFA", {0, 0, 0, 0, 0, 0, 0});
    Records = std::make_shared<Provider>(Session, std::make_shared<const VuldoBytes>(std::move(module)));
  }
};

TEST(ActorRecords, ResolvesCreaturesByTheSlugOfTheirName) {
  const Fixture f;
  const auto beast = f.Records->RequireActorTemplate("VULDO-ACTOR-BEAST_1-V01");
  EXPECT_EQ(beast.StableId, "VULDO-ACTOR-BEAST_1-V01");
  EXPECT_EQ(beast.ActorKind, "CREATURE");
  EXPECT_EQ(beast.DisplayName, "Beast 1");
  EXPECT_EQ(beast.AnimationFamilyId, "VULDO-ACTOR-ANIMATION-BEAST_1-V01");
  EXPECT_EQ(beast.OriginalAnimationResourceIdentity, "BEAST1.DFA");
  // The fixture module does not contain this file name; its own animation table supplies only the
  // BEAST1.DFA checked above.
  EXPECT_EQ(beast.SourceFlatAssetId, "GOBLIN.DFA");
  // The scale is stored in 256ths: 384 / 256 = 1.5. Creature 0 stores 0 and must come back as 1.0,
  // so zero means unscaled.
  EXPECT_EQ(beast.WorldScale, 1.5f);
  // Type ids count from one while table rows count from zero, so row 1 has type 2.
  EXPECT_EQ(beast.OriginalClassTypeId, 2);
  EXPECT_FALSE(beast.OriginalClassId.has_value());
  EXPECT_FALSE(beast.PresentationResolverId.has_value());
  EXPECT_EQ(beast.HitPoints, (VuldoSourceIntegerRangeV01{1, 11}));
  EXPECT_EQ(beast.Damage, (VuldoSourceIntegerRangeV01{1, 3}));
  // The id is trimmed and matched without regard to case. The two spaces become one underscore and
  // the exclamation mark drops out of the slug, but the display name keeps the stored spelling.
  EXPECT_EQ(f.Records->RequireActorTemplate("  vuldo-actor-fire_daemon-v01 ").DisplayName, "fire  daemon!");
  EXPECT_EQ(f.Records->RequireActorTemplate("VULDO-ACTOR-BEAST_0-V01").WorldScale, 1.0f);

  // The final creature answers only to its own id, with a name rebuilt from it.
  const auto final_creature = f.Records->RequireActorTemplate("VULDO-ACTOR-KESSOK_MORVEK-V01");
  EXPECT_EQ(final_creature.DisplayName, "Kessok Morvek");
  EXPECT_EQ(final_creature.OriginalClassTypeId, 24);
  EXPECT_EQ(final_creature.SourceFlatAssetId, "KMORVEK");
  // The fixture stores this name in row 23, so the miss shows that the table's name for the final
  // creature opens no route.
  EXPECT_VULDO_ERROR(f.Records->RequireActorTemplate("VULDO-ACTOR-NEVER_LOOKED_UP-V01"),
                     ErrorKind::InvalidOperation,
                     "LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:VULDO-ACTOR-NEVER_LOOKED_UP-V01");
}

TEST(ActorRecords, ResolvesHumanoidClassesOnlyByTheirExactId) {
  const Fixture f;
  const auto mage = f.Records->RequireActorTemplate(" vuldo-humanoid-class-003-v01 ");
  EXPECT_EQ(mage.ActorKind, "HUMANOID_CLASS");
  EXPECT_EQ(mage.DisplayName, "Class 3");
  EXPECT_EQ(mage.SourceFlatAssetId, "01MAGWLK.CFA");
  EXPECT_EQ(mage.OriginalAnimationResourceIdentity, "0@magwlk.cfa");
  EXPECT_EQ(mage.AnimationFamilyId, "VULDO-ACTOR-ANIMATION-HUMANOID-CLASS-003-V01");
  EXPECT_EQ(mage.OriginalClassId, 3);
  // Class 3 has the code 0x20 + 3 = 0x23, and its encounter id equals 24 + 3 = 27.
  EXPECT_EQ(mage.OriginalClassCode, 0x23);
  EXPECT_EQ(mage.OriginalEncounterEntityId, 27);
  EXPECT_EQ(mage.PresentationResolverId, "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01");
  // A class template carries the range 0..0; the class record holds a hit die instead.
  EXPECT_EQ(mage.HitPoints, (VuldoSourceIntegerRangeV01{0, 0}));
  EXPECT_EQ(f.Records->RequireActorTemplate("VULDO-HUMANOID-CLASS-012-V01").SourceFlatAssetId,
            "01MNKWLK.CFA");
  EXPECT_EQ(f.Records->RequireActorTemplate("VULDO-HUMANOID-CLASS-015-V01").SourceFlatAssetId,
            "01BARWLK.CFA");
  EXPECT_EQ(f.Records->RequireActorTemplate("VULDO-HUMANOID-CLASS-017-V01").SourceFlatAssetId,
            "01UNAWLK.CFA");

  // The number must be exactly three digits and within 000 to 017: an unpadded 3, a plus sign and
  // 018 all miss. Ids with a slash or backslash end in the same error.
  for (const char* id : {"VULDO-HUMANOID-CLASS-3-V01", "VULDO-HUMANOID-CLASS-018-V01",
                         "VULDO-HUMANOID-CLASS-+03-V01", "VULDO-ACTOR-A/B-V01", "VULDO-ACTOR-A\\B-V01"}) {
    SCOPED_TRACE(id);
    EXPECT_VULDO_ERROR(f.Records->RequireActorTemplate(id), ErrorKind::InvalidOperation,
                       ::testing::StartsWith("LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:"));
  }
  EXPECT_VULDO_ERROR(f.Records->RequireActorTemplate("  "), ErrorKind::InvalidOperation,
                     "LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:<EMPTY>");

  // By the fixture's formulas class 16 has code 0x20 + 16 = 0x30 and hit die 6 + 16 = 22. Index 18
  // is the first one past the table.
  EXPECT_EQ(f.Records->RequireHumanoidClass(16),
            (VuldoSourceHumanoidClassRecordV01{"VULDO-HUMANOID-CLASS-016-V01", 16, 0x30, 22,
                                               "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01",
                                               std::string(Provider::HumanoidClassAuthorityStatus)}));
  EXPECT_VULDO_ERROR(f.Records->RequireHumanoidClass(18), ErrorKind::InvalidOperation,
                     "LAZY_HUMANOID_CLASS_ROUTE_MISSING:18");
}

TEST(ActorRecords, ReadsWillpowerAndFindsCreaturesByFlatFile) {
  const Fixture f;
  // Type 1 reads row 0, which holds 40, and type 24 reads row 23, which holds 40 + 23 = 63. Types
  // 0 and 25 lie just outside.
  EXPECT_EQ(f.Records->RequireCreatureWillpowerRaw(1), 40);
  EXPECT_EQ(f.Records->RequireCreatureWillpowerRaw(24), 63);
  for (const std::int32_t type : {0, 25}) {
    EXPECT_VULDO_ERROR(f.Records->RequireCreatureWillpowerRaw(type), ErrorKind::InvalidOperation,
                       fmt::format("LAZY_CREATURE_CLASS_TYPE_MISSING:{}", type));
  }
  EXPECT_EQ(f.Records->FindActorTemplateIdForSource("rat.dfa"), "VULDO-ACTOR-BEAST_0-V01");
  EXPECT_EQ(f.Records->FindActorTemplateIdForSource("LICH.DFA"), "VULDO-ACTOR-BEAST_22-V01");
  // The final creature's template names this asset, yet the search by file does not lead back to
  // it. An unmatched plain name gives no value, while a name with a directory or leading dots
  // throws.
  EXPECT_FALSE(f.Records->FindActorTemplateIdForSource("KMORVEK").has_value());
  EXPECT_VULDO_ERROR(f.Records->FindActorTemplateIdForSource("DIR/RAT.DFA"), ErrorKind::InvalidOperation,
                     "LAZY_POPULATION_SOURCE_ROUTE_MISSING:DIR/RAT.DFA");
  EXPECT_VULDO_ERROR(f.Records->FindActorTemplateIdForSource("..RAT.DFA"), ErrorKind::InvalidOperation,
                     "LAZY_POPULATION_SOURCE_ROUTE_MISSING:..RAT.DFA");
}

TEST(ActorRecords, ReadsComponentHeadersOfTheThreeGroups) {
  const Fixture f;
  const auto walk = f.Records->FindComponent("01magwlk.cfa");
  ASSERT_TRUE(walk.has_value());
  EXPECT_EQ(*walk, (VuldoSourceHumanoidComponentRecordV01{"VULDO-POPULATION-CFA-01MAGWLK-V01", "01MAGWLK.CFA",
                                                          "HUMANOID_BODY_WALK", 262, 32}));
  EXPECT_EQ(f.Records->FindComponent("11PLTSWD.CFA")->ComponentGroup, "HUMANOID_BODY_ACTION");
  EXPECT_VULDO_ERROR(f.Records->FindComponent("03SWORD.CFA"), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_CFA_HEADER_TRUNCATED:03SWORD.CFA");
  // None of these names throws: a name that yields no component gives an empty result, unlike the
  // truncated file above.
  for (const char* name : {"06MAGWLK.CFA", "10MAGWLK.CFA", "01XYZWLK.CFA", "01MAGWLK.DFA", "RAT.CFA"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(f.Records->FindComponent(name).has_value());
  }
  // Classification works from the name alone, since the session holds no such file.
  EXPECT_EQ(Provider::ClassifyComponent("15PSHLD.CFA"), "HUMANOID_WEAPON_OVERLAY");
  EXPECT_VULDO_ERROR(f.Records->FindComponent("DIR/01MAGWLK.CFA"), ErrorKind::InvalidOperation,
                     "LAZY_POPULATION_SOURCE_ROUTE_MISSING:DIR/01MAGWLK.CFA");
}

TEST(ActorRecords, RefusesBrokenTables) {
  auto module = Module();
  module[255882 + 2 * 4 + 1] = 1;          // damage 1..1
  PutWord(module, 255666 + 4 * 6 + 2, 0);  // hit points 6..0
  // Construction succeeds with both bad rows in place; a range is checked only when its creature
  // is asked for. Damage with equal ends, 1..1, is already refused.
  const Fixture f(module);
  EXPECT_VULDO_ERROR(f.Records->RequireActorTemplate("VULDO-ACTOR-BEAST_4-V01"), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_CREATURE_DAMAGE_RANGE_INVALID:VULDO-ACTOR-BEAST_4-V01");
  EXPECT_VULDO_ERROR(f.Records->RequireActorTemplate("VULDO-ACTOR-BEAST_6-V01"), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_CREATURE_HP_RANGE_INVALID:VULDO-ACTOR-BEAST_6-V01");

  // Strings are found by counting terminators from the start offset. Index 1 is a single blank,
  // which counts as empty, index 2 runs off the end without a zero, and index 3 equals the count
  // of 3.
  const std::vector<std::uint8_t> bytes{'A', 0, ' ', 0, 'B'};
  EXPECT_EQ(Provider::ReadCStringAtIndex(bytes, 0, 0, 3), "A");
  EXPECT_VULDO_ERROR(Provider::ReadCStringAtIndex(bytes, 0, 1, 3), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_CSTRING_EMPTY");
  EXPECT_VULDO_ERROR(Provider::ReadCStringAtIndex(bytes, 0, 2, 3), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_CSTRING_UNTERMINATED");
  EXPECT_VULDO_ERROR(Provider::ReadCStringAtIndex(bytes, 0, 3, 3), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_CSTRING_INDEX_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Provider::ReadCStringAtIndex(bytes, 9, 0, 3), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_KVD_FIELD_OUT_OF_RANGE:CSTRING_START");
  // Ten bytes are not the expected module, and here the constructor itself refuses, before any
  // lookup.
  EXPECT_VULDO_ERROR(
      Provider(std::make_shared<testing::MemorySession>(), std::make_shared<const VuldoBytes>(10)),
      ErrorKind::InvalidData, "DIRECT_SOURCE_KVD_UNPACKED_IDENTITY_MISMATCH");
}

TEST(ActorRecords, SlugsAndNames) {
  EXPECT_EQ(Provider::Slug("Giant  Rat!"), "GIANT_RAT");
  EXPECT_EQ(Provider::Slug("  -ice golem- "), "ICE_GOLEM");
  EXPECT_VULDO_ERROR(Provider::Slug("-- !"), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_ACTOR_DISPLAY_NAME_UNQUALIFIED");
  // Going back from an id restores spaces and capitals but not lost punctuation, so this differs
  // from the stored "fire  daemon!".
  EXPECT_EQ(Provider::DisplayNameFromCreatureStableId("VULDO-ACTOR-FIRE_DAEMON-V01"), "Fire Daemon");
  EXPECT_EQ(Provider::HumanoidStableId(7), "VULDO-HUMANOID-CLASS-007-V01");
  EXPECT_EQ(Provider::CreatureSlugFromStableId("VULDO-ACTOR-ICE_GOLEM-V01"), "ICE_GOLEM");
}

}  // namespace
}  // namespace vuldo
