// NAMECHNK.DAT: the pieces from which citizens', snakes', dungeons' and quest creatures' names are built.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "base/text/parse.h"
#include "base/text/strings.h"
#include "encoders/world/name_chunk_writer.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "sample/world/place_names.h"

namespace vuldo {
namespace {

constexpr std::string_view ChunksFile = "namechunks.txt";
constexpr std::size_t ListCount = 58;
// Lists that open a word; their chunks begin with a capital.
constexpr int OpeningLists[] = {0,  2,  4,  6,  11, 13, 15, 17, 19, 21, 23, 25, 27,
                                29, 31, 33, 35, 37, 41, 43, 45, 47, 50, 54, 55};
constexpr int FirstShortList = 47;
constexpr int LastShortList = 49;

bool Opens(int list) {
  for (int opening : OpeningLists) {
    if (opening == list) return true;
  }
  return false;
}

// The lists that a race's rule or a quest creature's name joins into a single word, in order.
const std::vector<std::vector<int>> JoinedWords = {
    {0, 1},       {2, 3},       {4, 5},   {6, 7, 8},    {6, 7, 8, 9}, {6, 7, 8, 9, 10}, {11, 12}, {13, 14},
    {15, 16},     {17, 18},     {19, 20}, {21, 22},     {23, 24},     {25, 26},         {27, 28}, {29, 30},
    {31, 32},     {33, 34},     {35, 36}, {37, 38},     {39, 40},     {41, 42},         {43, 44}, {45, 46},
    {47, 48, 49}, {50, 51, 52}, {50, 52}, {50, 52, 53}, {55, 56, 57},
};

// The lists that make each kind of quest creature's name; a word of list 54 and a space may open the last
// kind's. A lair is named after its creature, and a place name longer than the game keeps is cut, so the
// longest name of each kind must leave room for the rest of the lair's.
const std::vector<std::vector<int>> CreatureNames = {
    {47, 48, 49}, {50, 51, 52}, {50, 52, 53}, {54, 55, 56, 57}};
constexpr int CreatureTitleList = 54;
constexpr std::string_view LairSuffix = "'s Lair";

void CheckCreatureNameLengths(const std::vector<std::vector<std::string>>& lists) {
  for (const std::vector<int>& name : CreatureNames) {
    std::size_t longest = 0;
    for (int list : name) {
      std::size_t chunk = 0;
      for (const std::string& piece : lists[list]) chunk = std::max(chunk, piece.size());
      longest += chunk + (list == CreatureTitleList ? 1 : 0);
    }
    RequireSampleData(longest + LairSuffix.size() <= SamplePlaceNameMaxLength, ChunksFile,
                      fmt::format("lists {} make names of up to {} letters, too long for a lair's name",
                                  name.front(), longest));
  }
}

// Every word that the lists can join must be one that can be said.
void CheckJoins(const std::vector<std::vector<std::string>>& lists) {
  for (const std::vector<int>& word : JoinedWords) {
    std::vector<std::string> made = {""};
    for (int list : word) {
      std::vector<std::string> longer;
      for (const std::string& prefix : made) {
        for (const std::string& chunk : lists[list]) longer.push_back(prefix + chunk);
      }
      made = std::move(longer);
    }
    for (const std::string& name : made) {
      const std::string checked = word.front() == 15 ? name + "sen" : name;
      if (std::optional<std::string> broken = BrokenJoinRule(checked))
        FailSampleData(ChunksFile, fmt::format("lists {} join into {}: {}", word.front(), checked, *broken));
    }
  }
}

}  // namespace

void AddNameChunks(SampleContext& context) {
  std::vector<std::vector<std::string>> lists;
  for (std::string_view line : Split(SampleDataText(ChunksFile), '\n')) {
    if (Trim(line).empty() || line.starts_with('#')) continue;
    const std::size_t colon = line.find(':');
    const std::optional<int> parsed =
        colon == std::string_view::npos ? std::nullopt : TryParseInteger<int>(line.substr(0, colon));
    const int index = parsed.value_or(-1);
    RequireSampleData(index == static_cast<int>(lists.size()), ChunksFile,
                      fmt::format("list {} is missing or out of order", lists.size()));
    std::vector<std::string> chunks;
    for (std::string_view chunk : Split(line.substr(colon + 1), ' '))
      if (!chunk.empty()) chunks.emplace_back(chunk);
    RequireSampleData(chunks.size() >= 6, ChunksFile,
                      fmt::format("list {} holds fewer than six chunks", index));
    for (const std::string& chunk : chunks) {
      const bool capital = chunk.front() >= 'A' && chunk.front() <= 'Z';
      if (Opens(index))
        RequireSampleData(capital, ChunksFile,
                          fmt::format("list {} opens a word, but {} has no capital", index, chunk));
      if (index >= FirstShortList && index <= LastShortList)
        RequireSampleData(chunk.size() <= 2, ChunksFile,
                          fmt::format("list {}: {} is longer than two letters", index, chunk));
    }
    lists.push_back(std::move(chunks));
  }
  RequireSampleData(lists.size() == ListCount, ChunksFile,
                    fmt::format("{} lists, not {}", lists.size(), ListCount));
  CheckJoins(lists);
  CheckCreatureNameLengths(lists);
  context.Files.Add("NAMECHNK.DAT", WriteNameChunks(lists), SampleFilePlace::Loose);
}

}  // namespace vuldo
