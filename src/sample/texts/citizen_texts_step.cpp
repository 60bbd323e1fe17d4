// The citizens' sections of TEMPLATE.DAT: holiday notices, greetings, rumours, directions, occupations with
// their descriptions, jokes and oaths.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/text/strings.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "sample/texts/template_file.h"

namespace vuldo {
namespace {

// Section numbers are laid end to end in places: the descriptions take 263 to 362, one for each of
// the 100 occupations, the jokes 363, and the oaths start at 364. Raising OccupationCount would
// run into the jokes.
constexpr std::string_view CitizensFile = "citizens.txt";
constexpr std::string_view OccupationsFile = "occupations.txt";
constexpr std::string_view LoreFile = "citizen_lore.txt";
constexpr int OccupationCount = 100;
constexpr int DescriptionsEach = 3;
constexpr int JokeCount = 24;
constexpr int OathsEach = 10;
constexpr int HolidayCount = 15;
constexpr int FirstHolidaySection = 47;
constexpr int FirstDescriptionSection = 263;
constexpr int FirstOathSection = 364;

// Each section is stored with a list of tokens. The sections below start from a copy of this one
// and add the few that suit them alone.
const std::vector<std::string> SpeechTokens = {"n",  "fn",  "cn",  "ct",  "lp", "ra", "pcf", "pcn",
                                               "oc", "doc", "jok", "oth", "g",  "g2", "g3",  "st"};
const std::vector<std::string> HolidayTokens = {"cn", "ct", "lp", "t", "tem"};

// Pads to four digits, so that sorting labels as text in AddTemplateFile gives the numeric order:
// "0047" comes before "0100", while "47" would come after "100".
std::string Label(int number) { return fmt::format("{:04d}", number); }

// Finds a named block and insists on its exact size, so callers may index up to count. The
// reference points into `blocks`, which must outlive it.
const std::vector<std::string>& Block(const SampleBlocks& blocks, std::string_view file,
                                      const std::string& name, std::size_t count) {
  const auto found = blocks.find(name);
  RequireSampleData(found != blocks.end(), file, name + " is missing");
  RequireSampleData(found->second.size() == count, file,
                    fmt::format("{} holds {} items, not {}", name, found->second.size(), count));
  return found->second;
}

}  // namespace

// Appends to the section list shared through the context. AddTemplateFile writes what the list
// holds when it runs, so this step has to come before it.
void AddCitizenTexts(SampleContext& context) {
  std::vector<SampleTemplateSection>& sections = context.TemplateSections;
  const auto lore = ReadSampleBlocks(LoreFile, false);
  const std::vector<std::string>& holidays = Block(lore, LoreFile, "holidays", HolidayCount);
  // One section per holiday, each with a single text: 47 for the first holiday up to 61 for the
  // fifteenth.
  for (int h = 0; h < HolidayCount; ++h)
    sections.push_back({Label(FirstHolidaySection + h), {holidays[h]}, HolidayTokens});

  const auto speech = ReadSampleBlocks(CitizensFile, true);
  // The thirty sections form two runs of fifteen, 100 to 114 and 115 to 129. The first of each run
  // holds 12 texts and the others 3; the sixth of each run, 105 and 120, may also use "sn".
  for (int number = 100; number <= 129; ++number) {
    const std::size_t count = number == 100 || number == 115 ? 12 : 3;
    std::vector<std::string> tokens = SpeechTokens;
    if (number == 105 || number == 120) tokens.push_back("sn");
    sections.push_back({Label(number), Block(speech, CitizensFile, Label(number), count), tokens});
  }
  // Every settlement has a tavern and a temple, so a rumour may name the first of each.
  std::vector<std::string> rumour_tokens = SpeechTokens;
  rumour_tokens.insert(rumour_tokens.end(), {"nt", "tem"});
  for (int number : {159, 160})
    sections.push_back({Label(number), Block(speech, CitizensFile, Label(number), 12), rumour_tokens});
  // A way's answer names the place's heading, far or near: a near place may still lie fifteen cells off.
  std::vector<std::string> direction_tokens = SpeechTokens;
  direction_tokens.push_back("di");
  for (const std::string label : {"0260", "0261"}) {
    const std::vector<std::string>& directions = Block(speech, CitizensFile, label, 8);
    // The count of 8 does not show whether an answer says where to go, so each one is also
    // searched for its direction token.
    for (const std::string& direction : directions)
      RequireSampleData(Contains(direction, "%di"), CitizensFile, "a direction without %di: " + direction);
    sections.push_back({label, directions, direction_tokens});
  }

  std::vector<std::string> occupations;
  std::vector<std::string> phrases;
  for (std::string_view line : Split(SampleDataText(OccupationsFile), '\n')) {
    if (Trim(line).empty() || line.starts_with('#')) continue;
    const std::vector<std::string_view> parts = Split(line, '|');
    RequireSampleData(parts.size() == 2, OccupationsFile, fmt::format("not occupation | phrase: {}", line));
    // Both lists grow together, one entry per line, so phrases[o] belongs to occupations[o]
    // further down.
    occupations.emplace_back(Trim(parts[0]));
    phrases.emplace_back(Trim(parts[1]));
    // The frames read "I have spent my life ...", "My hands are sore from ...": the phrase leads with the
    // work.
    const std::string_view verb = Split(phrases.back(), ' ').front();
    RequireSampleData(verb.ends_with("ing"), OccupationsFile,
                      "a phrase that does not begin with its work: " + phrases.back());
  }
  RequireSampleData(occupations.size() == OccupationCount, OccupationsFile,
                    fmt::format("{} occupations, not {}", occupations.size(), OccupationCount));
  sections.push_back({"0262", occupations, {}});
  // A missing block becomes an empty list, which the next check reports. The conditional yields a
  // temporary copy in either case, and binding it to a const reference keeps it alive to the end
  // of the function.
  const std::vector<std::string>& frames =
      lore.count("frames") ? lore.at("frames") : std::vector<std::string>{};
  RequireSampleData(frames.size() >= 12, LoreFile, "fewer than a dozen description frames");
  // The counter runs on across occupations. With 12 frames the first occupation gets frames 0, 1
  // and 2, the second 3, 4 and 5, and the fifth starts again at 0. The minimum of a dozen also
  // keeps the modulo from dividing by zero and the three frames of one occupation apart.
  std::size_t next_frame = 0;
  for (int o = 0; o < OccupationCount; ++o) {
    std::vector<std::string> descriptions;
    for (int d = 0; d < DescriptionsEach; ++d) {
      const std::string& frame = frames[next_frame++ % frames.size()];
      RequireSampleData(Contains(frame, "{}"), LoreFile, "a frame without {}: " + frame);
      descriptions.push_back(ReplaceAll(frame, "{}", phrases[o]));
    }
    sections.push_back({Label(FirstDescriptionSection + o), descriptions, {}});
  }
  sections.push_back({"0363", Block(lore, LoreFile, "jokes", JokeCount), {}});
  // Only provinces before the capital's index get oaths. The block's name is built from the
  // world's province name, so renaming a province means renaming its block in citizen_lore.txt.
  for (int p = 0; p < SampleCapitalProvince; ++p) {
    const std::string name = "oaths of " + context.World.Provinces[p].Name;
    sections.push_back({Label(FirstOathSection + p), Block(lore, LoreFile, name, OathsEach), {}});
  }
}

void AddTemplateFile(SampleContext& context) {
  // Works on a copy, so the context keeps its sections in the order they were added. The sort is
  // stable: sections with equal labels stay in that order too.
  std::vector<SampleTemplateSection> sections = context.TemplateSections;
  std::stable_sort(
      sections.begin(), sections.end(),
      [](const SampleTemplateSection& a, const SampleTemplateSection& b) { return a.Label < b.Label; });
  context.Files.AddText("TEMPLATE.DAT", WriteTemplateFile(sections), SampleFilePlace::Loose);
}

}  // namespace vuldo
