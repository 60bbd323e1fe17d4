/*
 * Tests how percent tokens in dialogue text become words. The static dispatch matches one token at
 * a given offset and reports its row, its spelling and how many characters it uses. The resolver
 * goes through a template from left to right, looks values up in the context, carries the current
 * gender from token to token and records a step for each replacement. The shared fixture gives
 * each test a new generator, context and resolver, and tests change the context between calls to
 * isolate one rule.
 */
#include "population/dialogue/dialogue_resolver.h"

#include <gtest/gtest.h>

#include "content/context.h"
#include "population/dialogue/token_dispatch.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Dispatch = VuldoCitizenDialogueStaticDispatchV01;
using Gender = VuldoCitizenDialogueGenderV01;

// A digit joins the token only where it is a known modifier: \"%g2\" is taken whole, but \"%g4\"
// leaves the 4 as text. A shortened spelling such as \"%ot\" finds the row of \"%oth\". When the
// letters run past a known row, the next letter decides: y can continue a suffix, so \"%any\"
// becomes a fallback token, while z cannot, so \"%anz\" matches \"%an\" and leaves the z.
TEST(TokenDispatch, MatchesRowsModifiersAndFallbacks) {
  const struct {
    const char* Text;
    std::int32_t Offset;
    const char* Token;
    const char* Spelling;
    std::uint16_t Handler;
    std::int32_t Total;
    bool Fallback;
  } cases[] = {
      {"%g2", 0, "%g", "%g2", 1754, 3, false},      {"x %g3.", 2, "%g", "%g3", 1754, 3, false},
      {"%g4", 0, "%g", "%g", 1754, 2, false},       {"%gx", 0, "%gx", "%gx", 4156, 3, true},
      {"%cn2", 0, "%cn", "%cn2", 753, 4, false},    {"%cn3", 0, "%cn", "%cn", 753, 3, false},
      {"%oth,", 0, "%oth", "%oth", 2859, 4, false}, {"%ot,", 0, "%oth", "%ot", 2859, 3, false},
      {"%ncl", 0, "%ncl", "%ncl", 2189, 4, false},  {"%nc ", 0, "%nc", "%nc", 2150, 3, false},
      {"%anz", 0, "%an", "%an", 691, 3, false},     {"%any ", 0, "%any", "%any", 4156, 4, true},
      {"%zz", 0, "%z", "%z", 4156, 2, false},       {"%axqrs!", 0, "%axqrs", "%axqrs", 4156, 6, true},
      {"%ad x", 0, "%adj", "%ad", 496, 3, false},   {"%ne", 0, "%ne", "%ne", 2212, 3, false},
      {"%nr", 0, "%nr", "%nr", 2212, 3, false},     {"%n", 0, "%n", "%n", 2033, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto match = Dispatch::TryDispatch(c.Text, c.Offset);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->SourceOffset, c.Offset);
    EXPECT_EQ(match->DispatchToken, c.Token);
    EXPECT_EQ(match->SourceSpelling, c.Spelling);
    EXPECT_EQ(match->HandlerOffset, c.Handler);
    EXPECT_EQ(match->TotalCharactersConsumed(), c.Total);
    EXPECT_EQ(match->UsedTerminalFallback, c.Fallback);
  }
  // A percent sign needs a lower-case letter after it to start a token.
  for (const char* text : {"%", "x%", "%A", "%1", "% "}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Dispatch::TryDispatch(text, text[0] == 'x' ? 1 : 0).has_value());
  }
  EXPECT_FALSE(Dispatch::TryDispatch("%n", -1).has_value());
  // The offset must point at the percent sign itself; there is no search ahead.
  EXPECT_FALSE(Dispatch::TryDispatch("a%n", 0).has_value());
}

TEST(TokenDispatch, NumbersTheClassicTable) {
  const auto rows = Dispatch::ExactRows();
  const auto fallbacks = Dispatch::TerminalFallbacks();
  ASSERT_EQ(rows.size(), 98u);
  ASSERT_EQ(fallbacks.size(), 26u);
  // Entries lie 4 bytes apart, and the fallback for a letter follows that letter's rows. Rows 0 to
  // 9 take 30394 to 30430, the fallback for a takes 30434 and row 10 continues at 30438. All 98 +
  // 26 = 124 entries end at 30394 + 123 * 4 = 30886.
  EXPECT_EQ(rows[0], (VuldoCitizenDialogueDispatchRowV01{"%a", 377, 30394}));
  EXPECT_EQ(rows[1].TableEntryOffset, 30398);
  EXPECT_EQ(rows[9], (VuldoCitizenDialogueDispatchRowV01{"%arc", 631, 30430}));
  EXPECT_EQ(fallbacks[0], (VuldoCitizenDialogueTerminalFallbackRowV01{u'a', 4156, 30434}));
  EXPECT_EQ(rows[10].TableEntryOffset, 30438);
  EXPECT_EQ(fallbacks[25].TableEntryOffset, 30886);
  EXPECT_TRUE(Dispatch::IsExactSuffixContinuation(u'y'));
  EXPECT_FALSE(Dispatch::IsExactSuffixContinuation(u'z'));
}

class DialogueResolution : public ::testing::Test {
 protected:
  // Must be declared before the context, which is constructed with it. Draws made while resolving
  // show up here, and the tests read state and count from it.
  VuldoCitizenRngV01 rng_{0xCAFE, 0};
  VuldoCitizenDialogueContextV01 context_{"Arn Velloc", Gender::Male, rng_};
  VuldoCitizenDialogueResolverV01 resolver_;
};

TEST_F(DialogueResolution, CopiesPlainTextAndDrawsNothing) {
  for (const char* text : {"", "Good day, traveller."}) {
    const auto resolved = resolver_.Resolve(text, context_);
    EXPECT_EQ(resolved.Text, text);
    EXPECT_TRUE(resolved.Steps.empty());
    // The player is male, but the dialogue gender starts as neuter until a token or the initial
    // gender sets it.
    EXPECT_EQ(resolved.FinalGender, Gender::Neuter);
  }
  EXPECT_EQ(rng_.ConsumptionCount, 0u);
}

TEST_F(DialogueResolution, FollowsTheGenderThroughPronounsAndThePlayer) {
  context_.InitialDialogueGender = Gender::Female;
  const auto resolved = resolver_.Resolve("%g met %pcn; %g3 sword and %pcf", context_);
  EXPECT_EQ(resolved.Text, "she met Arn Velloc; his sword and Arn");
  ASSERT_EQ(resolved.Steps.size(), 4u);
  // Offset 7 is the place in the template, not in the output. The player's name turns the gender
  // from female to male, so the later \"%g3\" gives \"his\".
  EXPECT_EQ(resolved.Steps[1], (VuldoCitizenDialogueResolutionStepV01{7, "%pcn", 2969, "Arn Velloc",
                                                                      Gender::Female, Gender::Male, false}));
  EXPECT_EQ(resolved.FinalGender, Gender::Male);

  context_.InitialDialogueGender = Gender::Male;
  context_.Set("%n", "Lisbet", Gender::Female);
  EXPECT_EQ(resolver_.Resolve("%n lost %g3 way; ask %g2.", context_).Text, "Lisbet lost her way; ask her.");
  // Setting the name again without a gender drops the earlier female one, so the initial male
  // gender decides the pronoun.
  context_.Set("%n", "Lisbet");
  EXPECT_EQ(resolver_.Resolve("%n lost %g3 way", context_).Text, "Lisbet lost his way");
  context_.InitialDialogueGender = Gender::Neuter;
  EXPECT_EQ(resolver_.Resolve("%g %g2 %g3", context_).Text, "it it its");
}

TEST_F(DialogueResolution, PrefersTheSpellingAndDropsFallbackTokens) {
  // Both keys hold values, and the one stored under the spelling in the text wins.
  context_.Set("%tan", "the long token").Set("%ta", "the short spelling");
  EXPECT_EQ(resolver_.Resolve("%ta x", context_).Text, "the short spelling x");
  // These tokens have no value set, yet they vanish without an error and still leave a step each.
  EXPECT_EQ(resolver_.Resolve("[%b][%bx]", context_).Text, "[][]");
  EXPECT_EQ(resolver_.Resolve("[%b][%bx]", context_).Steps.size(), 2u);
}

// A building's name brings its article: capital where it opens a sentence, small within one.
TEST_F(DialogueResolution, WritesANamesArticleSmallWithinASentence) {
  context_.Set("%tl", "The Iron Forge").Set("%tc", "Miros").Set("%nt", "The Copper Oxcart Inn");
  // Both names begin with the letters \"The\" but have no separate article, so they must keep
  // their capital.
  context_.Set("%n", "Theodric Vane").Set("%tem", "Thessaly's Chapel");
  // A sentence opens at the start of the text, after a full stop or question mark with a space,
  // and after a line break. A colon or an opening quotation mark inside a sentence does not open
  // one.
  const struct {
    const char* Template;
    const char* Text;
  } cases[] = {
      {"Take it to %tl in %tc.", "Take it to the Iron Forge in Miros."},
      {"%tl is where it lies.", "The Iron Forge is where it lies."},
      {"It is late. %tl is shut!", "It is late. The Iron Forge is shut!"},
      {"Is it far? %tl, they say.", "Is it far? The Iron Forge, they say."},
      {"%nt in %tc: bring it to %tl.", "The Copper Oxcart Inn in Miros: bring it to the Iron Forge."},
      {"Ask for \"%tl\" there.", "Ask for \"the Iron Forge\" there."},
      {"First line.\n%tl, second line.", "First line.\nThe Iron Forge, second line."},
      {"Ask %n at %tem.", "Ask Theodric Vane at Thessaly's Chapel."},
  };
  for (const auto& c : cases) EXPECT_EQ(resolver_.Resolve(c.Template, context_).Text, c.Text) << c.Template;
  // The step records the adjusted wording, so steps and text agree.
  EXPECT_EQ(resolver_.Resolve("Go to %tl.", context_).Steps[0].Replacement, "the Iron Forge");
}

TEST_F(DialogueResolution, FailsOnUnknownSequencesAndMissingValues) {
  EXPECT_VULDO_ERROR(resolver_.Resolve("ab %1", context_), ErrorKind::Format,
                     "Unsupported dialogue percent sequence at offset 3.");
  // 0x07F1 is 2033, the handler offset of \"%n\" in the dispatch table.
  EXPECT_VULDO_ERROR(resolver_.Resolve("I am %n", context_), ErrorKind::InvalidOperation,
                     "DIALOGUE_HANDLER_VALUE_REQUIRED:0x07F1:%n");
  EXPECT_VULDO_ERROR(context_.Set("n", "x"), ErrorKind::Argument,
                     "Dialogue spelling must begin with percent.");
  // A blank spelling also lacks the percent sign, so this message shows that the blank check comes
  // first.
  EXPECT_VULDO_ERROR(context_.Set(" ", "x"), ErrorKind::Argument, "Dialogue spelling is required.");
  EXPECT_VULDO_ERROR(VuldoCitizenDialogueContextV01(" ", Gender::Male, rng_), ErrorKind::Argument,
                     "Player name is required.");
}

TEST_F(DialogueResolution, ChoosesWarOrPeaceFromTheCityAndPutsTheStateBack) {
  const struct {
    std::uint32_t Seed;
    std::uint8_t Weather;
    const char* Text;
  } cases[] = {{256, 2, "war"}, {300, 3, "peace"}, {0, 0, "war"}};
  std::uint64_t draws = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seed);
    context_.CurrentCitySeed = c.Seed;
    context_.CurrentCityQuarter = 1;
    // The 9 belongs to quarter 0 and must be ignored, since the current quarter is 1.
    context_.WeatherByQuarter = {9, c.Weather};
    EXPECT_EQ(resolver_.Resolve("%st", context_).Text, c.Text);
    // The choice is made from the city's values and the generator state is restored, but the draw
    // stays counted.
    EXPECT_EQ(rng_.State, 0xCAFEu);
    EXPECT_EQ(rng_.ConsumptionCount, ++draws);
  }
  // The weather list has two entries, so quarter 2 is the first one past its end.
  context_.CurrentCityQuarter = 2;
  EXPECT_VULDO_ERROR(resolver_.Resolve("%st", context_), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  context_.CurrentCityQuarter = 0;
  context_.WarPeaceValues = {"war"};
  EXPECT_VULDO_ERROR(resolver_.Resolve("%st", context_), ErrorKind::Argument,
                     "The original war/peace list has exactly two values.");
  // The value list is still one short, so getting the weather error shows that missing weather is
  // checked before the list.
  context_.WeatherByQuarter.clear();
  EXPECT_VULDO_ERROR(resolver_.Resolve("%st", context_), ErrorKind::InvalidOperation,
                     "DIALOGUE_WEATHER_CONTEXT_REQUIRED");
}

TEST_F(DialogueResolution, LetsTheContextsOverrideReplaceTheTextButNotTheSteps) {
  auto content = std::make_shared<VuldoContentContext>();
  // Makes this content context current until the test ends; the resolver finds the override
  // through it.
  const VuldoContentContextScope scope(content);
  VuldoDialogueOverrideV01::Set(*content, [](std::string_view player, std::string_view text) {
    // The override receives the player's name and the finished text, \"she\" and not \"%g\". An
    // empty string counts as no replacement, so \"keep\" comes back unchanged.
    return text == "keep" ? std::optional<std::string>("")
                          : std::optional(std::string(player) + ": " + std::string(text));
  });
  context_.InitialDialogueGender = Gender::Female;
  const auto resolved = resolver_.Resolve("%g", context_);
  EXPECT_EQ(resolved.Text, "Arn Velloc: she");
  EXPECT_EQ(resolved.Steps.size(), 1u);
  EXPECT_EQ(resolver_.Resolve("keep", context_).Text, "keep");
  // An empty function removes the override, and the same template gives its plain text again.
  VuldoDialogueOverrideV01::Set(*content, {});
  EXPECT_EQ(resolver_.Resolve("%g", context_).Text, "she");
}

}  // namespace
}  // namespace vuldo
