/*
 * Drives the dialogue bridge from a request to finished text. A call settles on a section by role,
 * repeat flag, rumor flag or distance, draws one template with the caller's generator, and fills
 * its tokens from the request's world context and the catalog. The tests swap whole sections for
 * single templates, so the text is known whatever the draw. Generator state is shared across the
 * calls of a test, so the order of calls matters wherever states or counts are compared. The last
 * test covers the separate holiday notice resolver.
 */
#include "population/dialogue/dialogue_bridge.h"

#include <gtest/gtest.h>

#include "dialogue_fixture.h"
#include "population/dialogue/citizen_names.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Gender = VuldoCitizenDialogueGenderV01;
using Bridge = VuldoCitizenDialogueBridgeV01;

// Leaves occupation, occupation description, pool ordinal and entity index unset; tests that need
// a citizen seed or an occupation add it to the request. The weather list has one entry, which
// matches city quarter 0.
VuldoCitizenDialogueWorldContextV01 World() {
  VuldoCitizenDialogueWorldContextV01 world;
  world.PlayerFullName = "Arn Velloc";
  world.PlayerGender = Gender::Male;
  world.PlayerRaceName = "Hrothi";
  world.CitizenName = "Lisbet Marrow";
  world.CitizenGender = Gender::Female;
  world.CityName = "Wendmoor";
  world.CityType = "town";
  world.ProvinceName = "Cairnreach";
  world.RulerTitle = "Baron";
  world.RulerName = "Ostvar";
  world.TempleName = "the Hall of Embers";
  world.SemanticRole = "ORDINARY_TRANSIENT_CITIZEN";
  world.CitySeed = 256;
  world.CityQuarter = 0;
  world.WeatherByQuarter = {2};
  world.ProvinceIndex = 3;
  world.SourcePitTickCounter = 1;
  return world;
}

std::shared_ptr<const VuldoCitizenDialogueCatalogV01> Catalog(
    std::vector<std::pair<std::string, std::vector<std::string>>> sections = {}) {
  auto catalog = testing::SmallDialogueCatalog();
  // Replaces a fixture section outright or adds a missing one. The list was taken by value, so its
  // templates can be moved out.
  for (auto& [key, templates] : sections) catalog.Sections[key] = std::move(templates);
  return std::make_shared<const VuldoCitizenDialogueCatalogV01>(std::move(catalog));
}

// In these cases a repeated greeting lies 15 sections after the first one: 113 and 128, 112 and
// 127, 100 and 115. Entity 27 gives the general greeting 100 unless the role is the street
// musician's, which gives 112.
TEST(DialogueBridge, SelectsTheGreetingByEntityRoleAndRepeat) {
  EXPECT_EQ(Bridge::SelectSection("X", 19, false), 113);
  EXPECT_EQ(Bridge::SelectSection("X", 19, true), 128);
  EXPECT_EQ(Bridge::SelectSection("X", 16, false), 106);
  EXPECT_EQ(Bridge::SelectSection("X", 31, false), 110);
  EXPECT_EQ(Bridge::SelectSection("X", 27, false), 100);
  EXPECT_EQ(Bridge::SelectSection("street_Musician", 27, false), 112);
  EXPECT_EQ(Bridge::SelectSection("street_Musician", 32, true), 127);
  EXPECT_EQ(Bridge::SelectSection("ORDINARY_TRANSIENT_CITIZEN", std::nullopt, true), 115);
}

TEST(DialogueBridge, AnswersEveryKindOfCitizenWithNoTokenLeft) {
  const Bridge bridge(Catalog({{"0100", {"I am %fn, a %oc of %cn in %lp. %g3 %doc"}},
                               {"0115", {"Again, %pcf? %t %rf still rules."}},
                               {"0113", {"%oth! The %tem keeps %sn."}},
                               {"0261", {"It is close to you, %ra."}},
                               {"0260", {"Go %di from %cn."}}}));
  VuldoCitizenDialogueRequestV01 street{"M:L000:citizen:02", false, World()};
  // The pool ordinal gives this citizen its own seed, from which the occupation is picked; the
  // priest below is identified by entity index instead.
  street.Context.TransientCitizenPoolOrdinal = 2;
  VuldoCitizenDialogueRequestV01 fixed{"M:L000:anchor:7", false, World()};
  fixed.Context.OriginalEntityIndex = 19;
  fixed.Context.SemanticRole = "TEMPLE_PRIEST_NPC_ANCHOR";

  VuldoCitizenRngV01 rng(0x2468, 0);
  const auto greeting = bridge.Resolve(street, rng);
  // Pool ordinal 2 seeds 2795, which draws 42512: occupation 12.
  EXPECT_EQ(greeting.Text.substr(0, 47), "I am Lisbet, a occupation 12 of Wendmoor in Cai");
  EXPECT_EQ(greeting.TemplateSection, 100);
  // Checks the pronoun and the start of the description, leaving open which of the occupation's
  // three descriptions was picked.
  EXPECT_NE(greeting.Text.find("her description"), std::string::npos);

  street.RepeatInteraction = true;
  EXPECT_EQ(bridge.Resolve(street, rng).Text, "Again, Arn? Baron Ostvar still rules.");
  EXPECT_EQ(bridge.Resolve(street, rng).TemplateSection, 115);

  const auto priest = bridge.Resolve(fixed, rng);
  EXPECT_EQ(priest.TemplateSection, 113);
  EXPECT_NE(priest.Text.find("oath "), std::string::npos);
  // The doubled article is expected: the template's own \"The\" stands before a temple name that
  // already begins with \"the\". The chunk name joins the first entries of lists 47, 48 and 49.
  EXPECT_NE(priest.Text.find("The the Hall of Embers keeps n47e0n48e0n49e0."), std::string::npos);

  // The rumor sections keep both fixture templates here, so the check is for leftover percent
  // signs and not for fixed text.
  for (const auto& answer :
       {bridge.ResolveRumor(false, street, rng), bridge.ResolveRumor(true, street, rng),
        bridge.ResolveWhereIs(15, "", fixed, rng), bridge.ResolveWhereIs(16, "north", fixed, rng)}) {
    SCOPED_TRACE(answer.Text);
    EXPECT_EQ(answer.Text.find('%'), std::string::npos);
  }
  EXPECT_EQ(bridge.ResolveRumor(true, street, rng).TemplateSection, 160);
  EXPECT_EQ(bridge.ResolveRumor(false, street, rng).TemplateSection, 159);
  // Distance 15 is the last near one and needs no direction; 16 moves to section 260, where a
  // blank direction is refused.
  EXPECT_EQ(bridge.ResolveWhereIs(15, "", fixed, rng).Text, "It is close to you, Hrothi.");
  const auto far = bridge.ResolveWhereIs(16, "north", fixed, rng);
  EXPECT_EQ(far.Text, "Go north from Wendmoor.");
  EXPECT_EQ(far.TemplateSection, 260);
  EXPECT_VULDO_ERROR(bridge.ResolveWhereIs(16, " ", fixed, rng), ErrorKind::Argument,
                     "A far Where-is response requires a direction.");
  EXPECT_VULDO_ERROR(bridge.ResolveWhereIs(-1, "north", fixed, rng), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(DialogueBridge, GivesTheSameAnswerForTheSameGeneratorAndMovesItOneStep) {
  const Bridge bridge(Catalog({{"0159", {"%n says %st.", "%n has heard nothing.", "Quiet in %cn."}}}));
  VuldoCitizenDialogueRequestV01 request{"M:L000:citizen:05", false, World()};
  request.Context.TransientCitizenPoolOrdinal = 5;

  VuldoCitizenRngV01 first(99, 0);
  VuldoCitizenRngV01 second(99, 0);
  const auto a = bridge.ResolveRumor(false, request, first);
  // Whole answers are compared, so text, section, ordinal and generator states must all agree.
  EXPECT_EQ(a, bridge.ResolveRumor(false, request, second));
  EXPECT_EQ(a.RngPrestate, 99u);
  EXPECT_EQ(a.RngPoststate, 99u * 7143469u);
  // The high word picks the template: 99 * 7143469 has high word 10791, and 10791 mod 3 = 0, the
  // war/peace template. The poststate above is still one step on, although that token drew as
  // well.
  EXPECT_EQ(a.TemplateOrdinal, static_cast<std::int32_t>(((99u * 7143469u) >> 16) % 3));

  // Answers in a row chain their states; a war/peace token counts one more draw but no step.
  VuldoCitizenRngV01 rng(1, 0);
  // Guards against a loop that never meets the token. From state 1 the draws are 109 and 9810,
  // giving ordinals 1 and 0, so the second answer sets it.
  bool saw_war_peace = false;
  std::uint32_t state = rng.State;
  for (int i = 0; i < 12; ++i) {
    const auto answer = bridge.ResolveRumor(false, request, rng);
    EXPECT_EQ(answer.RngPrestate, state);
    EXPECT_EQ(answer.RngPoststate, state * 7143469u);
    state = answer.RngPoststate;
    const bool war_peace = answer.TemplateOrdinal == 0;
    saw_war_peace = saw_war_peace || war_peace;
    // The count belongs to one answer and is not the running total of the generator.
    EXPECT_EQ(answer.RngConsumptionCount, war_peace ? 2u : 1u);
    if (war_peace) {
      EXPECT_EQ(answer.Text, "Lisbet Marrow says war.");  // seed 256, weather 2
    }
  }
  EXPECT_TRUE(saw_war_peace);
}

TEST(DialogueBridge, UsesTheWorldsOwnValuesWithoutACitizenSeed) {
  const Bridge bridge(Catalog({{"0100", {"I am a %oc."}}, {"0101", {"%jok"}}, {"0102", {"%doc"}}}));
  // Neither a pool ordinal nor an entity index is set, so there is no seed to pick an occupation
  // from the catalog, and the missing value is an error that names handler and token.
  VuldoCitizenDialogueRequestV01 request{"M:L000:x", false, World()};
  VuldoCitizenRngV01 rng(1, 0);
  EXPECT_VULDO_ERROR(bridge.Resolve(request, rng), ErrorKind::InvalidOperation,
                     "DIALOGUE_HANDLER_VALUE_REQUIRED:0x0AB2:%oc");
  request.Context.Occupation = "miller";
  EXPECT_EQ(bridge.Resolve(request, rng).Text, "I am a miller.");
  // A nested text is resolved before it is set, so it may name the citizen.
  request.Context.OccupationDescription = "%n grinds grain for %cn.";
  EXPECT_EQ(bridge.ResolveSection(102, request, rng).Text, "Lisbet Marrow grinds grain for Wendmoor.");
  // The blank name is refused although section 102 asks for the description and names the citizen
  // only through the nested text.
  request.Context.CitizenName = " ";
  EXPECT_VULDO_ERROR(bridge.ResolveSection(102, request, rng), ErrorKind::Argument, "CITIZEN_NAME_REQUIRED");
}

TEST(DialogueBridge, AsksTheProviderForWhereIsSections) {
  std::vector<std::int32_t> asked;
  // Records each request by reference. The fixture catalog has neither 0260 nor 0261, so both
  // lookups reach the provider, and an empty list counts as a missing section.
  const Bridge bridge(Catalog(), [&](std::int32_t section) {
    asked.push_back(section);
    return section == 260 ? std::vector<std::string>{"Head %di."} : std::vector<std::string>{};
  });
  const VuldoCitizenDialogueRequestV01 request{"M:L000:x", false, World()};
  VuldoCitizenRngV01 rng(1, 0);
  EXPECT_EQ(bridge.ResolveWhereIs(40, "southwest", request, rng).Text, "Head southwest.");
  EXPECT_VULDO_ERROR(bridge.ResolveWhereIs(3, "", request, rng), ErrorKind::InvalidOperation,
                     "CITIZEN_DIRECTION_SECTION_REQUIRED:261");
  EXPECT_EQ(asked, (std::vector<std::int32_t>{260, 261}));
}

TEST(DialogueBridge, NamesCitizensAndPicksIndexesFromTheirOwnSeed) {
  const Bridge bridge(Catalog());
  // The low word of the seed decides the name: 0x10001 and 1 give the same one.
  EXPECT_EQ(bridge.GenerateCitizenName(0, Gender::Male, 0x10001),
            VuldoCitizenNameRuntimeV01::GenerateHumanName(0, Gender::Male, 1, bridge.Catalog().NameChunks));
  // Seed 2795 draws 42512, and 42512 mod 100 = 12. A count of 1 leaves index 0, and a count of 0
  // is refused.
  EXPECT_EQ(Bridge::SourceIndex(2795, 100), 12);
  EXPECT_EQ(Bridge::SourceIndex(1, 1), 0);
  EXPECT_VULDO_ERROR(Bridge::SourceIndex(1, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(HolidayNotice, ResolvesItsFiveTokens) {
  EXPECT_EQ(
      VuldoOriginalHolidayRuntimeV01::ResolveNotice("In %cn, a %ct of %lp, %t and %tem bid you feast.",
                                                    "Wendmoor", "town", "Cairnreach", "Baron", "the Hall"),
      "In Wendmoor, a town of Cairnreach, Baron and the Hall bid you feast.");
  // The blank province is refused even though this template uses the city name alone.
  EXPECT_VULDO_ERROR(
      VuldoOriginalHolidayRuntimeV01::ResolveNotice("%cn", "Wendmoor", "town", " ", "Baron", "the Hall"),
      ErrorKind::Argument, "Holiday notice context is incomplete.");
}

}  // namespace
}  // namespace vuldo
