/*
 * Builds the main quest from main_quest.txt and the world's place names, and writes it out as
 * template sections, dungeon arrival texts and the ending. The text blocks become records of keys
 * and values; MakeSampleMainQuest fills their braces with each stage's names and gathers them in
 * one list of texts under a role and a section number. That list is then checked for length,
 * subtitle pages and the placing of oaths, with the player's name at its longest.
 * AddMainQuestTexts runs the whole chain and adds to the context only after it has succeeded.
 */
#include "sample/texts/main_quest.h"

#include <algorithm>
#include <map>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "sample/texts/template_file.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

constexpr std::string_view QuestFile = "main_quest.txt";
// Counted in wrapped lines of SampleSubtitleLineWidth, the width that WriteSampleDungeonText also
// wraps to, so the limit applies to the lines as they are written.
constexpr std::size_t ArrivalLineLimit = 6;

const std::vector<std::string> SpokenTokens = {"pcn", "pcf"};
// The giver's branches may hold an oath, which the spoken texts may not; that is the one
// difference between the two lists.
const std::vector<std::string> BranchTokens = {"pcn", "pcf", "oth"};
const std::vector<std::string> ClueTokens = {"pcn", "pcf", "n", "cp", "cll", "ccs", "t", "rcn"};

// The spoken sections outside the stages: role, section, speech clips.
struct SpokenSection {
  std::string_view Role;
  int Section;
  int Clips;
};
// The role serves twice: it names the block in main_quest.txt whose "text" line is read, and it is
// the key by which SampleMainQuest::Text finds the result.
constexpr SpokenSection SpokenSections[] = {
    {"opening", 1400, 21},     {"campaign start", 1500, 8}, {"final vision", 1302, 23},
    {"final palace", 1447, 6}, {"early death", 1402, 3},    {"later death", 1403, 4},
    {"cinder stone", 1404, 1}, {"thanks", 1407, 4},         {"proclamation", 1405, 1},
};
// Indexed by stage number less one, as is the next list. The clip count decides how many subtitle
// pages a text may fill, so these numbers limit the length of the texts.
constexpr std::array<int, SampleStageCount> VisionClips = {8, 10, 9, 9, 9, 7, 6, 7};
constexpr std::array<int, SampleStageCount> KessokClips = {7, 4, 4, 5, 4, 3, 5, 5};
// Stage n takes this number plus n - 1. Stage 8's vision is 1301, right before the final vision at
// 1302; the other speeches likewise run from 1392 to 1399, right before the opening at 1400.
constexpr int FirstVisionSection = 1294;
constexpr int FirstKessokSection = 1392;
constexpr int WrongProvinceClues = 1305;
constexpr int WrongCityClues = 1306;
constexpr int FirstStageClues = 1307;
constexpr std::size_t WrongProvinceClueCount = 12;
constexpr std::size_t WrongCityClueCount = 10;
constexpr std::size_t StageClueCount = 3;
// Stage n's unspoken sections start at SampleFirstQuestSection + (n - 1) * StageSectionStride: the four
// texts below, then the giver's six branches.
constexpr int StageSectionStride = 10;
constexpr std::array<std::string_view, 4> StageTexts = {"support reveal", "lead item", "main reveal",
                                                        "staff piece"};

// Being noreturn, it lets the lookups below use their iterator straight after the test for end().
[[noreturn]] void Fail(std::string_view role, std::string_view rule) {
  FailSampleData(QuestFile, fmt::format("{}: {}", role, rule));
}

// A record's "key: text" lines; "clue" may be given more than once.
using Record = std::multimap<std::string, std::string>;

// Turns each block into a record. A line is cut at its first ": ", so a later colon stays in the
// text: "giver: Lord A: B" gives the key "giver" and the value "Lord A: B". Keys other than "clue"
// must be unique, since Field would return just one of them.
std::map<std::string, Record> ReadRecords(const SampleBlocks& blocks) {
  std::map<std::string, Record> records;
  for (const auto& [name, lines] : blocks) {
    Record& record = records[name];
    for (const std::string& line : lines) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) Fail(name, "a line without \"key: \": " + line);
      const std::string key = line.substr(0, colon);
      if (key != "clue" && record.count(key)) Fail(name, key + " given twice");
      record.emplace(key, line.substr(colon + 2));
    }
  }
  return records;
}

// The reference points into `records`, so the map must outlive what is taken from it. The same
// holds for Field and its record.
const Record& FindRecord(const std::map<std::string, Record>& records, const std::string& name) {
  const auto found = records.find(name);
  if (found == records.end()) Fail(name, "missing");
  return found->second;
}

const std::string& Field(const Record& record, std::string_view record_name, const std::string& key) {
  const auto found = record.find(key);
  if (found == record.end()) Fail(record_name, key + " is missing");
  return found->second;
}

// Entries with equal keys keep their insertion order in a multimap, so the clues come out in the
// order of the file.
std::vector<std::string> Clues(const Record& record, std::string_view name, std::size_t count) {
  std::vector<std::string> clues;
  for (auto [it, end] = record.equal_range("clue"); it != end; ++it) clues.push_back(it->second);
  if (clues.size() != count) Fail(name, fmt::format("{} clues, not {}", clues.size(), count));
  return clues;
}

// The clues given where the player has gone astray; each really points the way: to the stage's province from
// a wrong one (%cp), to the giver's city from a wrong city of the right province (%ccs).
std::vector<std::string> PointingClues(const std::map<std::string, Record>& records, const std::string& name,
                                       std::size_t count, std::string_view token) {
  // The token is looked for in the raw text. These clues serve no single stage, so they are never
  // passed through Fill, and a brace in them would stay as written.
  std::vector<std::string> clues = Clues(FindRecord(records, name), name, count);
  for (const std::string& clue : clues)
    if (!Contains(clue, token)) Fail(name, fmt::format("a clue without {}: {}", token, clue));
  return clues;
}

// Fills the braces of a text; a brace left over is an error.
std::string Fill(std::string_view role, std::string text, const std::map<std::string, std::string>& names) {
  // With an empty map nothing is replaced, and any brace at all is an error. That is how the texts
  // outside the stages are held to having none.
  for (const auto& [key, value] : names) text = ReplaceAll(text, "{" + key + "}", value);
  if (Contains(text, "{") || Contains(text, "}")) Fail(role, "a brace that names nothing: " + text);
  return text;
}

// Puts a name of the given length in place of both name tokens, to measure a text as it may
// appear. With a length of 3, "%pcn" counts as "WWW". Other tokens stay as they are and count with
// their own letters.
std::string WithName(std::string_view text, std::size_t name_length) {
  const std::string name(name_length, 'W');
  return ReplaceAll(ReplaceAll(text, "%pcn", name), "%pcf", name);
}

// Greedy lines of at most `width` characters; a longer word stands alone on its line.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string_view word : Split(text, ' ')) {
    if (word.empty()) continue;
    // The added 1 is the space between the words. At a width of 10, "the old hills" breaks after
    // "the old", because 7 + 1 + 5 is 13. An empty line takes its word whatever the length, so no
    // empty line is ever pushed.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // added.
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// An oath ("By the mist!") is a whole exclamation: "%oth" opens the text or follows a sentence's end, and a
// space or the text's end follows it.
bool OathStandsAlone(std::string_view text) {
  // Visits each oath in turn. "Go! %oth Now." passes, since a space and a '!' come before it; "Go,
  // %oth" fails at the comma, and "%oth, go" fails because a comma follows. The test for at >= 2
  // guards the read two characters back.
  for (std::size_t at = text.find("%oth"); at != std::string_view::npos; at = text.find("%oth", at + 1)) {
    const bool opens = at == 0 || (at >= 2 && text[at - 1] == ' ' &&
                                   std::string_view(".?!").find(text[at - 2]) != std::string_view::npos);
    if (!opens || (at + 4 < text.size() && text[at + 4] != ' ')) return false;
  }
  return true;
}

}  // namespace

// Applies one of two limits. A text with speech clips must fit the subtitle pages its clips allow;
// a text without them must stay under a number of characters. The checks on tokens, empty texts
// and oaths hold for both.
void CheckSampleQuestText(const SampleQuestText& text) {
  CheckSampleTemplateItems({text.Role, text.Entries, text.Tokens});
  for (const std::string& entry : text.Entries) {
    if (Trim(entry).empty()) Fail(text.Role, "an empty text");
    if (!OathStandsAlone(entry)) Fail(text.Role, "an oath inside a sentence: " + entry);
    if (text.SpeechClips > 0) {
      // Two clips share a cue, and an odd one left over gets its own: 7 clips make 4 cues, 21 make
      // 11.
      const std::size_t cues = static_cast<std::size_t>((text.SpeechClips + 1) / 2);
      const std::size_t pages = SampleSubtitlePages(entry, SampleLongestPlayerName);
      if (pages > cues) Fail(text.Role, fmt::format("{} subtitle pages for {} cues", pages, cues));
      // A page turned to read one word ("hills.") is the end of a sentence cut off, whatever the name.
      for (std::size_t length = 1; length <= SampleLongestPlayerName; ++length) {
        // Wrapped anew for every name length, because a shorter name can shift the line breaks and
        // leave a different word alone at the end.
        const std::vector<std::string> lines = WrapWords(WithName(entry, length), SampleSubtitleLineWidth);
        // A remainder of 1 means that the last page has a single line, and no space in that line
        // means a single word. The first condition lets a text pass that fits on one page.
        if (lines.size() > SampleSubtitlePageLines && lines.size() % SampleSubtitlePageLines == 1 &&
            !Contains(lines.back(), " "))
          Fail(text.Role,
               fmt::format("a last subtitle page of the one word \"{}\" with a name {} letters long",
                           lines.back(), length));
      }
    } else if (WithName(entry, SampleLongestPlayerName).size() >= SampleUnspokenTextLimit) {
      // The limit itself is already too long: the text must have fewer characters than that even
      // with the longest name.
      Fail(text.Role, fmt::format("{} characters or more with a long name", SampleUnspokenTextLimit));
    }
  }
}

// A missing role throws instead of returning an empty text. The reference points into Texts and is
// lost when that list grows.
const SampleQuestText& SampleMainQuest::Text(std::string_view role) const {
  const auto found = std::find_if(Texts.begin(), Texts.end(), [&](const auto& t) { return t.Role == role; });
  if (found == Texts.end()) Throw(ErrorKind::KeyNotFound, fmt::format("SAMPLE_QUEST_TEXT_MISSING:{}", role));
  return *found;
}

std::size_t SampleSubtitlePages(std::string_view text, std::size_t name_length) {
  const std::size_t lines = WrapWords(WithName(text, name_length), SampleSubtitleLineWidth).size();
  // Rounds up, so one line more than a full page makes two pages. An empty text has no pages.
  return (lines + SampleSubtitlePageLines - 1) / SampleSubtitlePageLines;
}

std::string SampleLeadItemWord(std::string_view member) {
  // The transparent comparator std::less<> lets find take the string_view without building a
  // string first.
  static const std::map<std::string, std::string, std::less<>> words = {
      {"PARCHFLT.IMG", "parchment"}, {"TABLET.IMG", "tablet"}, {"DIAMOND.IMG", "diamond"}, {"MAP.IMG", "map"},
      {"HAMMER.IMG", "hammer"},
  };
  const auto found = words.find(member);
  if (found == words.end()) FailSampleData(QuestFile, fmt::format("{} is no lead item", member));
  return found->second;
}

// Tells for each stage whether its ruler is a man; a stage whose giver is no ruler keeps an empty
// optional. It reads the quest text by itself and needs no world.
std::array<std::optional<bool>, SampleStageCount> SampleRulerGiversMale() {
  const std::map<std::string, Record> records = ReadRecords(ReadSampleBlocks(QuestFile, false));
  std::array<std::optional<bool>, SampleStageCount> male;
  for (int n = 1; n <= SampleStageCount; ++n) {
    const std::string name = fmt::format("stage {}", n);
    const Record& record = FindRecord(records, name);
    if (Field(record, name, "role") != "RULER") continue;
    const std::string& giver = Field(record, name, "giver");
    const auto& titles = VuldoPalaceRegistryV01::RulerTitles;
    // Only the giver's first word is compared, so the title must lead the name.
    const auto title = std::ranges::find(titles, Split(giver, ' ').front());
    if (title == titles.end()) Fail(name, "a ruler giver without a ruler's title: " + giver);
    // The titles list the men's first, then the women's in the same order.
    male[static_cast<std::size_t>(n - 1)] = title - titles.begin() < std::ssize(titles) / 2;
  }
  return male;
}

SampleMainQuest MakeSampleMainQuest(const SampleWorldLists& world) {
  return MakeSampleMainQuest(world, ReadSampleBlocks(QuestFile, false));
}

// Fills the quest in one pass over the stages and checks the texts at the end. The blocks are a
// parameter, so the same rules can be run on texts that do not come from main_quest.txt.
SampleMainQuest MakeSampleMainQuest(const SampleWorldLists& world, const SampleBlocks& blocks) {
  const std::map<std::string, Record> records = ReadRecords(blocks);
  SampleMainQuest quest;
  for (const SpokenSection& spoken : SpokenSections) {
    const std::string role(spoken.Role);
    quest.Texts.push_back({role,
                           spoken.Section,
                           {Fill(role, Field(FindRecord(records, role), role, "text"), {})},
                           SpokenTokens,
                           spoken.Clips});
  }
  quest.Texts.push_back({"wrong province", WrongProvinceClues,
                         PointingClues(records, "wrong province", WrongProvinceClueCount, "%cp"),
                         ClueTokens});
  quest.Texts.push_back({"wrong city", WrongCityClues,
                         PointingClues(records, "wrong city", WrongCityClueCount, "%ccs"), ClueTokens});
  // The ending is kept apart from Texts, so neither Fill nor CheckSampleQuestText sees it; it goes
  // into its file as written.
  quest.Ending = Field(FindRecord(records, "ending"), "ending", "text");

  for (int n = 1; n <= SampleStageCount; ++n) {
    const std::string name = fmt::format("stage {}", n);
    const Record& record = FindRecord(records, name);
    // Stage n plays in the province with index n - 1, and the same index picks its clip counts,
    // lead item and section numbers.
    const int province = n - 1;
    SampleMainStage& stage = quest.Stages[static_cast<std::size_t>(province)];
    stage.Number = n;
    stage.Province = world.Provinces[static_cast<std::size_t>(province)].Name;
    stage.GiverName = Field(record, name, "giver");
    stage.GiverRole = Field(record, name, "role");
    if (stage.GiverRole != "RULER" && stage.GiverRole != "TEMPLE" && stage.GiverRole != "MAGES_GUILD")
      Fail(name, "a giver role that is not RULER, TEMPLE or MAGES_GUILD: " + stage.GiverRole);
    stage.GiverCity = world.Place(province, 0).Name;
    stage.MainDungeon = world.Place(province, SampleMainDungeonSlot).Name;
    stage.SupportDungeon = world.Place(province, SampleSupportDungeonSlot).Name;
    stage.LeadItem = SampleLeadItemWord(world.StageLeadItems[static_cast<std::size_t>(province)]);
    // Built once the stage's fields are set, because it copies their values. The keys are the
    // words that may stand in braces in this stage's texts, such as {city}.
    std::map<std::string, std::string> names = {
        {"province", stage.Province}, {"city", stage.GiverCity},         {"giver", stage.GiverName},
        {"main", stage.MainDungeon},  {"support", stage.SupportDungeon}, {"item", stage.LeadItem},
    };
    // The key is part of the role passed on, so a brace that names nothing is reported as, say,
    // "stage 3 arrival".
    const auto text = [&](const std::string& key) {
      return Fill(name + " " + key, Field(record, name, key), names);
    };

    stage.ArrivalText = text("arrival");
    if (WrapWords(stage.ArrivalText, SampleSubtitleLineWidth).size() > ArrivalLineLimit)
      Fail(name + " arrival",
           fmt::format("more than {} lines of {} characters", ArrivalLineLimit, SampleSubtitleLineWidth));
    quest.Texts.push_back({name + " vision",
                           FirstVisionSection + province,
                           {text("vision")},
                           SpokenTokens,
                           VisionClips[static_cast<std::size_t>(province)]});
    quest.Texts.push_back({name + " kessok",
                           FirstKessokSection + province,
                           {text("kessok")},
                           SpokenTokens,
                           KessokClips[static_cast<std::size_t>(province)]});
    // With a stride of 10, stage 2 starts 10 sections after stage 1. The four texts take offsets 0
    // to 3 and the branches go on from 4, so their order in the two lists decides their section
    // numbers.
    const int first = SampleFirstQuestSection + province * StageSectionStride;
    for (std::size_t i = 0; i < StageTexts.size(); ++i) {
      const std::string key(StageTexts[i]);
      quest.Texts.push_back({name + " " + key, first + static_cast<int>(i), {text(key)}, SpokenTokens});
    }
    for (std::size_t i = 0; i < SampleGiverBranches.size(); ++i) {
      const std::string key(SampleGiverBranches[i]);
      quest.Texts.push_back(
          {name + " " + key, first + static_cast<int>(StageTexts.size() + i), {text(key)}, BranchTokens});
    }
    // Taken as a copy, because the next line fills each clue in place while the record stays as it
    // was read.
    std::vector<std::string> clues = Clues(record, name, StageClueCount);
    for (std::string& clue : clues) clue = Fill(name + " clues", clue, names);
    quest.Texts.push_back({name + " clues", FirstStageClues + province, clues, ClueTokens});
  }

  for (const SampleQuestText& text : quest.Texts) CheckSampleQuestText(text);
  // Both texts go into one journal entry, so each may pass its own check and the pair still be too
  // long. The stage loop must be done by now, or the vision's role would not be found.
  const std::string journal =
      WithName(quest.Text("campaign start").Entries[0] + " " + quest.Text("stage 1 vision").Entries[0],
               SampleLongestPlayerName);
  if (journal.size() >= SampleCampaignStartJournalLimit)
    Fail("campaign start",
         fmt::format("the journal entry with stage 1's vision holds {} characters, {} or more",
                     journal.size(), SampleCampaignStartJournalLimit));
  return quest;
}

std::string WriteSampleDungeonText(const SampleMainQuest& quest) {
  std::string text;
  for (const SampleMainStage& stage : quest.Stages) {
    // The '#' line separates stages, so it is written before each one but the first, and none
    // follows the last.
    if (!text.empty()) text += "#\r\n";
    text += stage.MainDungeon + "\r\n";
    for (const std::string& line : WrapWords(stage.ArrivalText, SampleSubtitleLineWidth))
      text += line + "\r\n";
  }
  return text;
}

// Fills in the shared section list, and so must run before AddTemplateFile turns that list into
// TEMPLATE.DAT. The arrival texts and the ending go straight into files of their own.
void AddMainQuestTexts(SampleContext& context) {
  const SampleMainQuest quest = MakeSampleMainQuest(context.World);
  for (const SampleQuestText& text : quest.Texts)
    context.TemplateSections.push_back({fmt::format("{:04d}", text.Section), text.Entries, text.Tokens});
  context.Files.AddText("DUNGEON.TXT", WriteSampleDungeonText(quest), SampleFilePlace::Loose);
  context.Files.AddText("KSKTEMP.DAT", quest.Ending, SampleFilePlace::Loose);
}

}  // namespace vuldo
