#include "sample/texts/template_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sample/steps.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(SampleTemplateFile, JoinsItemsUnderTheirLabels) {
  const SampleTemplateSection sections[] = {{"0100", {"Hello, %n.", "Good day."}, {"n"}},
                                            {"0262", {"baker"}, {}}};
  EXPECT_EQ(WriteTemplateFile(sections), "#0100\r\nHello, %n.\r\n&\r\nGood day.\r\n#0262\r\nbaker\r\n");
}

TEST(SampleTemplateFile, RefusesWhatTheGameWouldMisreadAndNamesTheItem) {
  const struct {
    SampleTemplateSection Section;
    std::string Message;
  } cases[] = {
      {{"0100", {"fine", "Hi %di."}, {"n"}},
       "SAMPLE_TEMPLATE_INVALID:0100:1: the token %di is not allowed here"},
      {{"0100", {"Hi %ns."}, {"n"}}, "SAMPLE_TEMPLATE_INVALID:0100:0: the token %ns is not allowed here"},
      {{"0100", {"50% off"}, {"n"}}, "SAMPLE_TEMPLATE_INVALID:0100:0: a bare \"%\""},
      {{"0100", {"Ask %g2s friend."}, {"g2"}}, "SAMPLE_TEMPLATE_INVALID:0100:0: a letter follows a token"},
      {{"0100", {"salt & pepper"}, {}}, "SAMPLE_TEMPLATE_INVALID:0100:0: holds \"&\""},
      {{"0100", {"#1"}, {}}, "SAMPLE_TEMPLATE_INVALID:0100:0: holds \"#\""},
      {{"0100", {""}, {}}, "SAMPLE_TEMPLATE_INVALID:0100:0: an empty item"},
      {{"100", {"x"}, {}}, "SAMPLE_TEMPLATE_INVALID:100: a label is four digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const SampleTemplateSection sections[] = {c.Section};
    EXPECT_VULDO_ERROR(WriteTemplateFile(sections), ErrorKind::InvalidData, c.Message);
  }
  const SampleTemplateSection twice[] = {{"0100", {"a"}, {}}, {"0100", {"b"}, {}}};
  EXPECT_VULDO_ERROR(WriteTemplateFile(twice), ErrorKind::InvalidData,
                     "SAMPLE_TEMPLATE_INVALID:0100: given twice");
  const SampleTemplateSection pronoun[] = {{"0100", {"Ask %g2 about it."}, {"g2"}}};
  EXPECT_NO_THROW(WriteTemplateFile(pronoun));
}

TEST(SampleCitizenTexts, GiveEachSectionItsCount) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  AddTemplateFile(context);
  std::map<std::string, std::size_t> counts;
  for (const SampleTemplateSection& section : context.TemplateSections)
    counts[section.Label] = section.Items.size();
  EXPECT_EQ(counts["0047"], 1u);
  EXPECT_EQ(counts["0061"], 1u);
  EXPECT_EQ(counts["0100"], 12u);
  EXPECT_EQ(counts["0105"], 3u);
  EXPECT_EQ(counts["0160"], 12u);
  EXPECT_EQ(counts["0260"], 8u);
  EXPECT_EQ(counts["0262"], 100u);
  EXPECT_EQ(counts["0263"], 3u);
  EXPECT_EQ(counts["0362"], 3u);
  EXPECT_EQ(counts["0363"], 24u);
  EXPECT_EQ(counts["0371"], 10u);
  EXPECT_NE(context.Files.Find("TEMPLATE.DAT"), nullptr);
}

// What a citizen says opens with a capital or a name. The direction that a way's answer names is a lower-case
// word ("west"), so an answer may not open with it.
TEST(SampleCitizenTexts, SpokenAnswersOpenWithACapitalOrAName) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label < "0100" || section.Label > "0261") continue;
    for (const std::string& item : section.Items) {
      SCOPED_TRACE(section.Label + ": " + item);
      ASSERT_FALSE(item.empty());
      const bool capital = item.front() >= 'A' && item.front() <= 'Z';
      EXPECT_TRUE(capital || (item.front() == '%' && !item.starts_with("%di")));
    }
  }
}

// Neither the climate nor the season chooses a greeting or a rumour, so none may speak of the weather where
// it is said: the same line is heard in a snowy town in winter and in a desert one in summer.
TEST(SampleCitizenTexts, NoGreetingOrRumourSpeaksOfTheWeather) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  const std::set<std::string> weather = {"rain",    "raining", "rainy",  "snow",       "snowy", "puddle",
                                         "puddles", "frost",   "frosty", "sleet",      "mud",   "muddy",
                                         "hail",    "heat",    "sunny",  "sweltering", "icy",   "freezing"};
  std::size_t lines = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (!(section.Label >= "0100" && section.Label <= "0129") && section.Label != "0159") continue;
    for (const std::string& item : section.Items) {
      ++lines;
      std::string word;
      for (const char c : item + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          continue;
        }
        EXPECT_FALSE(weather.contains(word)) << section.Label << ": " << item;
        word.clear();
      }
    }
  }
  EXPECT_GT(lines, 30u);
}

// A way's answer names the place's heading, far or near: a near answer, which the speaker also marks on the
// map, is given for a place up to fifteen cells off, too far for "It is right about here.".
TEST(SampleCitizenTexts, EveryWaysAnswerNamesItsHeading) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  std::size_t answers = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label != "0260" && section.Label != "0261") continue;
    for (const std::string& item : section.Items) {
      EXPECT_NE(item.find("%di"), std::string::npos) << section.Label << ": " << item;
      ++answers;
    }
  }
  EXPECT_EQ(answers, 16u);
}

// The greetings answer "Who are you?", first met or met again: every one of them says the speaker's name.
TEST(SampleCitizenTexts, EveryGreetingNamesTheSpeaker) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  std::size_t greetings = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label < "0100" || section.Label > "0129") continue;
    for (const std::string& item : section.Items) {
      SCOPED_TRACE(section.Label + ": " + item);
      EXPECT_TRUE(item.find("%n") != std::string::npos || item.find("%fn") != std::string::npos);
      ++greetings;
    }
  }
  EXPECT_EQ(greetings, 24u + 28u * 3u);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Greetings and a way's answers are drawn by chance at any hour, by day or by night: no greeting bids a
// time of day ("Good day" at midnight), and no way's answer steers by the sun, the moon or the stars, which
// stand the way it names only at some hours ("Keep the sun behind you" in the afternoon sends one east).
TEST(SampleCitizenTexts, GreetingsAndWaysHoldAtEveryHour) {
  struct Case {
    std::string First, Last;
    std::vector<std::string_view> Words;
    std::size_t Count;
  };
  const Case cases[] = {
      {"0100", "0129", {"good day", "morning", "afternoon", "evening", "night"}, 24u + 28u * 3u},
      {"0260", "0261", {"sun", "moon", "star", "dawn", "dusk", "noon", "morning", "evening"}, 16u},
  };
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  for (const Case& c : cases) {
    std::size_t answers = 0;
    for (const SampleTemplateSection& section : context.TemplateSections) {
      if (section.Label < c.First || section.Label > c.Last) continue;
      for (const std::string& item : section.Items) {
        ++answers;
        for (const std::string_view word : c.Words)
          EXPECT_EQ(Lower(item).find(word), std::string::npos) << section.Label << ": " << item;
      }
    }
    EXPECT_EQ(answers, c.Count) << c.First;
  }
}

// A greeting is drawn by chance for a player of any race in any province, the race's own homeland among
// them: none that names the player's race calls it rare or strange there.
TEST(SampleCitizenTexts, GreetingsThatNameTheRaceHoldInItsHomeland) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  std::size_t naming = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label < "0100" || section.Label > "0129") continue;
    for (const std::string& item : section.Items) {
      if (item.find("%ra") == std::string::npos) continue;
      ++naming;
      for (const std::string_view word : {"not many", "few ", "seldom", "rarely", "strange", "foreign"})
        EXPECT_EQ(Lower(item).find(word), std::string::npos) << section.Label << ": " << item;
    }
  }
  EXPECT_GE(naming, 1u);
}

// A town has several taverns and temples: a rumour that speaks of one says which, by the name on its door.
TEST(SampleCitizenTexts, ARumourNamesTheTavernOrTempleItSpeaksOf) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  AddTemplateFile(context);
  std::size_t named = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label != "0159" && section.Label != "0160") continue;
    for (const std::string& item : section.Items) {
      SCOPED_TRACE(section.Label + ": " + item);
      const std::string lower = Lower(item);
      if (lower.find("tavern") != std::string::npos) {
        EXPECT_NE(item.find("%nt"), std::string::npos);
      }
      if (lower.find("temple") != std::string::npos) {
        EXPECT_NE(item.find("%tem"), std::string::npos);
      }
      named += item.find("%nt") != std::string::npos || item.find("%tem") != std::string::npos;
    }
  }
  EXPECT_GT(named, 0u);
}

// The small errands are given at the inns, every day: a citizen asked about work sends the asker there.
TEST(SampleCitizenTexts, AWorkRumourSendsTheAskerToTheInns) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  AddTemplateFile(context);
  std::size_t work = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label != "0160") continue;
    for (const std::string& item : section.Items) {
      SCOPED_TRACE(item);
      ++work;
      EXPECT_TRUE(Lower(item).find("inn") != std::string::npos || item.find("%nt") != std::string::npos);
    }
  }
  EXPECT_GT(work, 0u);
}

// Each inn has its own errand, which its keeper or any guest passes on, and one turned down is gone. A keeper
// or a guest with none who spoke only of "the inns" would send the player round the same inn again, so every
// work rumour but the palace's says that each inn has its own. A town may have a single inn, so none sends
// the player on to another inn or weighs one inn against the next.
TEST(SampleCitizenTexts, AWorkRumourSaysThatEachInnHasItsOwnErrand) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  AddTemplateFile(context);
  const std::regex own(R"(\bits own\b)", std::regex::icase);
  const std::regex many(
      R"(\b(another|the next|other) (inn|one)\b|\bmore than one\b|\b(another|the next) has\b)",
      std::regex::icase);
  std::size_t work = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label != "0160") continue;
    for (const std::string& item : section.Items) {
      if (item.find("dungeons of %lp") != std::string::npos && item.find("its own") == std::string::npos)
        continue;
      ++work;
      EXPECT_TRUE(std::regex_search(item, own)) << item;
      EXPECT_FALSE(std::regex_search(item, many)) << item;
    }
  }
  EXPECT_GE(work, 8u);
}

// The inns' errands reach other houses and towns, never the dungeons, so a work rumour says neither that they
// stay inside the settlement, whatever its kind, nor that an inn sends anyone into a dungeon. The work that
// does lead there is the palace's, and some rumours say so.
TEST(SampleCitizenTexts, AWorkRumourKeepsTheInnsToTheirErrandsAndNamesThePalaceForTheDungeons) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  AddTemplateFile(context);
  const std::regex inside(R"(\b(across|round|about) the %ct\b)", std::regex::icase);
  const std::regex inn_dungeon(R"(\binns?\b[^.]*\bdungeons?\b)", std::regex::icase);
  std::size_t palace = 0;
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label != "0160") continue;
    for (const std::string& item : section.Items) {
      SCOPED_TRACE(item);
      EXPECT_FALSE(std::regex_search(item, inside));
      EXPECT_FALSE(std::regex_search(item, inn_dungeon));
      palace +=
          item.find("the palace") != std::string::npos && item.find("dungeons of %lp") != std::string::npos;
    }
  }
  EXPECT_GE(palace, 2u);
}

// A work rumour is also what an innkeeper with no work says in the inn, so it reads as well there as in
// the street: it sends nobody on to an inn or to "there", and it speaks of no thing carried, since no
// errand puts one in the pack. A citizen in the street is never offered an errand, whatever the inns hold,
// so the rumour says only that the speaker has none: never that the inns have none today.
TEST(SampleCitizenTexts, AWorkRumourReadsInAnInnAndPromisesNothingCarried) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddCitizenTexts(context);
  AddTemplateFile(context);
  const std::regex misleads[] = {
      std::regex(R"(\b(go|head|walk) to an inn\b)", std::regex::icase),
      std::regex(R"(\btry the inns\b)", std::regex::icase),
      std::regex(R"(\bwork there\b)", std::regex::icase),
      std::regex(R"(\bcarr(y|ied|ies)\b)", std::regex::icase),
      std::regex(R"(\b(today|tomorrow|another day|before long)\b)", std::regex::icase),
      std::regex(R"(\b(nobody wants|there (is|are) none|work is scarce)\b)", std::regex::icase),
  };
  for (const SampleTemplateSection& section : context.TemplateSections) {
    if (section.Label != "0160") continue;
    for (const std::string& item : section.Items)
      for (const std::regex& mislead : misleads) EXPECT_FALSE(std::regex_search(item, mislead)) << item;
  }
}

}  // namespace
}  // namespace vuldo
