// The main quest's texts: Ilvra's visions, each stage's giver and reveals, Kessok's speeches, the ending and
// the citizens' clues, read from data/main_quest.txt and filled with the names of the shared lists.
//
// Each text is kept once, as a record with its role and the TEMPLATE.DAT section that holds it, so that the
// classic files and the release description's binding are made from the same record. The step writes the
// sections into TEMPLATE.DAT, the main dungeons' arrival texts as DUNGEON.TXT and the closing paragraph as
// KSKTEMP.DAT.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/sample_data.h"
#include "sample/world_lists.h"

namespace vuldo {

// The quest sections that are neither spoken nor clues are numbered from here, ten a stage.
inline constexpr int SampleFirstQuestSection = 2000;
// A subtitle page: three lines of 60 characters, filled greedily.
inline constexpr std::size_t SampleSubtitleLineWidth = 60;
inline constexpr std::size_t SampleSubtitlePageLines = 3;
// The longest player name, which the spoken texts must still fit with.
inline constexpr std::size_t SampleLongestPlayerName = 25;
// An unspoken text leaves the screen after at most 24 seconds.
inline constexpr std::size_t SampleUnspokenTextLimit = 350;
// The journal entry of the campaign start (first campaign text, a space, stage 1's vision) stays below this.
inline constexpr std::size_t SampleCampaignStartJournalLimit = 1200;

// The six branches of a giver's dialogue, in section order.
inline constexpr std::array<std::string_view, 6> SampleGiverBranches = {
    "INITIAL_OFFER", "REPEATED_OFFER", "ACCEPTED", "DECLINED", "COMPLETION", "FAILURE"};

// One section of the main quest's texts.
struct SampleQuestText {
  // "opening", "campaign start", "stage 3 vision", "stage 3 ACCEPTED", "stage 3 clues", "wrong province" ...
  std::string Role;
  // The TEMPLATE.DAT section number.
  int Section = 0;
  // Entry 0 is the text; only the clues have more.
  std::vector<std::string> Entries;
  // The tokens that the role allows ("pcn" for "%pcn").
  std::vector<std::string> Tokens;
  // The speech clips of a spoken section (its cues are half of them, rounded up); 0 for an unspoken one.
  int SpeechClips = 0;
};

struct SampleMainStage {
  int Number = 0;
  std::string Province;
  std::string GiverName;
  // RULER, TEMPLE or MAGES_GUILD.
  std::string GiverRole;
  std::string GiverCity;
  std::string MainDungeon;
  std::string SupportDungeon;
  // The lead item's word: parchment, tablet, diamond, map or hammer.
  std::string LeadItem;
  // The main dungeon's lore, which is also its arrival text.
  std::string ArrivalText;
};

struct SampleMainQuest {
  std::vector<SampleQuestText> Texts;
  std::array<SampleMainStage, SampleStageCount> Stages;
  // The closing paragraph, bound to the ending reflection.
  std::string Ending;

  // The text of that role; a key-not-found error "SAMPLE_QUEST_TEXT_MISSING:<role>" when there is none.
  const SampleQuestText& Text(std::string_view role) const;
};

// The main quest, with every text checked: a role or branch missing, a wrong province's clue without %cp
// or a wrong city's without %ccs, an unspoken text of 350 characters or more, a spoken text with more
// subtitle pages than cues (with a name of 25 letters put in), the campaign start's journal entry too long,
// or an arrival text over six lines of 60 characters give invalid data "SAMPLE_DATA_INVALID:main_quest.txt:
// <role>: <rule>". Each text's tokens are checked against its role's list when TEMPLATE.DAT is written
// (template_file.h).
SampleMainQuest MakeSampleMainQuest(const SampleWorldLists& world);
// The same from `blocks` read as if they were data/main_quest.txt.
SampleMainQuest MakeSampleMainQuest(const SampleWorldLists& world, const SampleBlocks& blocks);

// By province, whether the giver of that province's stage is a ruler and male, read from the first word of
// the giver's name, a ruler's title ("Lord", "Lady"); none for a giver of a temple or guild. The places are
// made before the texts, and the city of each ruler giver must stand where the game seats a ruler of the
// giver's sex. Invalid data "SAMPLE_DATA_INVALID:main_quest.txt: stage <n>: ..." for a ruler giver's name
// without a title.
std::array<std::optional<bool>, SampleStageCount> SampleRulerGiversMale();

// Checks one text for its kind: a spoken text with more subtitle pages than cues (with a name of 25 letters
// put in), an unspoken one of 350 characters or more, or an empty one give invalid data
// "SAMPLE_DATA_INVALID:main_quest.txt: <role>: <rule>"; a token that its role does not allow gives
// "SAMPLE_TEMPLATE_INVALID:<role>:<entry>: <rule>".
void CheckSampleQuestText(const SampleQuestText& text);

// The subtitle pages of a spoken text, after "%pcn" and "%pcf" are replaced by a name of `name_length`
// letters.
std::size_t SampleSubtitlePages(std::string_view text, std::size_t name_length);

// The lead item's word for a picture member of the shared lists ("TABLET.IMG" is "tablet"); invalid data for
// one that is no lead item.
std::string SampleLeadItemWord(std::string_view member);

// DUNGEON.TXT: eight blocks, each the main dungeon's name and its lore wrapped at 60 characters, with a line
// of only "#" between blocks.
std::string WriteSampleDungeonText(const SampleMainQuest& quest);

}  // namespace vuldo
