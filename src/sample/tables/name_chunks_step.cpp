// NAMECHNK.DAT: the pieces from which citizens', snakes', dungeons' and quest creatures' names are built.

#include <string>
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
constexpr int OpeningLists[] = {0,  2,  4,  6,  11, 13, 15, 17, 19, 21, 23, 25, 27, 29,
                                31, 33, 35, 37, 41, 43, 45, 47, 50, 53, 55, 56, 57};
constexpr int FirstShortList = 47;
constexpr int LastShortList = 49;

bool Opens(int list) {
  for (int opening : OpeningLists) {
    if (opening == list) return true;
  }
  return false;
}

// Words are made of the chunks, with single spaces inside some of the later lists.
std::vector<std::string> ChunksOf(std::string_view line) {
  std::vector<std::string> chunks;
  for (std::string_view word : Split(line, ' ')) {
    if (word.empty()) continue;
    const bool joins =
        !chunks.empty() && (chunks.back() == "the" || chunks.back() == "of" || chunks.back() == "of the");
    if (joins) {
      chunks.back() += " " + std::string(word);
    } else {
      chunks.emplace_back(word);
    }
  }
  return chunks;
}

// The lists that one race's rule joins into a single word, in order.
const std::vector<std::vector<int>> JoinedWords = {
    {0, 1},   {2, 3},   {4, 5},   {6, 7, 8}, {6, 7, 8, 9}, {6, 7, 8, 9, 10}, {11, 12},     {13, 14}, {15, 16},
    {17, 18}, {19, 20}, {21, 22}, {23, 24},  {25, 26},     {27, 28},         {29, 30},     {31, 32}, {33, 34},
    {35, 36}, {37, 38}, {39, 40}, {41, 42},  {43, 44},     {45, 46},         {47, 48, 49},
};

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
    std::vector<std::string> chunks = ChunksOf(line.substr(colon + 1));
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
  context.Files.Add("NAMECHNK.DAT", WriteNameChunks(lists), SampleFilePlace::Loose);
}

}  // namespace vuldo
