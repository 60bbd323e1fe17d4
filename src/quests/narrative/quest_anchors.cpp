/*
 * Finds where quest items lie in the normalized map packages and writes those places into the
 * quest core JSON, in place. For each campaign stage, FillStageAnchors looks up the support map
 * and the main map, has QuestFlats collect and sort the matching flats, and turns each into a JSON
 * anchor under the stage. QuestFlats takes a flat's layer and entry from the anchor's id strings
 * and its raw map word from the cell list through CellWord. Nothing is kept between calls, and
 * input that doesn't fit raises an invalid-data error that quotes the offending id, number or
 * member name.
 */
#include "quests/narrative/quest_anchors.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <tuple>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo::VuldoQuestAnchorBuilderV01 {
namespace {

struct FoundFlat {
  std::int32_t LevelIndex = 0;
  std::string Layer;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t SourceWord = 0;
  std::int32_t FlatIndex = 0;
  std::string Asset;
};

// Parses the whole text or fails: empty text, trailing characters and values outside 32 bits are
// all rejected. std::from_chars takes no "0x" prefix, so callers strip it first.
std::int32_t ParseNumber(std::string_view text, int base) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  RequireData(error == std::errc{} && end == text.data() + text.size(), "NARRATIVE_QUEST_ANCHOR_INVALID:{}",
              text);
  return value;
}

// The map word of a cell's layer, from the package's cell list.
std::int32_t CellWord(const VuldoNormalizedMapPackage& package, const VuldoNormalizedAnchor& anchor,
                      std::string_view layer) {
  for (const VuldoNormalizedCell& cell : package.TileGrid) {
    if (cell.LevelId != anchor.LevelId || cell.X != anchor.X || cell.Y != anchor.Y) continue;
    // Only "FLOR" reads the floor word; every other layer reads the map word. The comparison needs
    // the upper-case layer name that QuestFlats passes.
    std::string_view word = layer == "FLOR" ? cell.FloorWord : cell.MapWord;
    if (word.starts_with("0x") || word.starts_with("0X")) word.remove_prefix(2);
    // For example, "0x00A3" loses its prefix and gives 163.
    return ParseNumber(word, 16);
  }
  Throw(ErrorKind::InvalidData, "NARRATIVE_QUEST_ANCHOR_INVALID:" + anchor.AnchorId);
}

// The flats of the quest item id in a package. A flat anchor's id ends in ":<layer>:flat:<entry>", and its
// source record is "<asset>#flat:<entry>".
std::vector<FoundFlat> QuestFlats(const VuldoNormalizedMapPackage& package) {
  std::vector<FoundFlat> flats;
  // A quest flat may sit in any of these lists, so the item id picks it out, not the list.
  for (const std::vector<VuldoNormalizedAnchor>* list :
       {&package.ItemAnchors, &package.LootAnchors, &package.QuestAnchors, &package.NpcAnchors,
        &package.MonsterSpawnAnchors}) {
    for (const VuldoNormalizedAnchor& anchor : *list) {
      if (anchor.OriginalEntityIndex != QuestAnchorSourceItemId) continue;
      const std::size_t flat = anchor.AnchorId.rfind(":flat:");
      // Searches backwards from just before ":flat:" for the colon that opens the layer. In
      // "M:FLOR:flat:12" the marker is at 6 and that colon at 1, so the layer is the four
      // characters from 2, "FLOR". A missing marker carries npos through to the check below.
      const std::size_t layer_start = flat == std::string::npos ? flat : anchor.AnchorId.rfind(':', flat - 1);
      const std::size_t record = anchor.SourceRecordId.rfind("#flat:");
      RequireData(layer_start != std::string::npos && record != std::string::npos,
                  "NARRATIVE_QUEST_ANCHOR_INVALID:{}", anchor.AnchorId);
      FoundFlat found;
      found.Layer = ToUpper(anchor.AnchorId.substr(layer_start + 1, flat - layer_start - 1));
      found.X = anchor.X;
      found.Y = anchor.Y;
      // Skips the six characters of "#flat:", so "A.B#flat:12" gives entry 12 and asset "A.B".
      found.FlatIndex = ParseNumber(std::string_view(anchor.SourceRecordId).substr(record + 6), 10);
      found.Asset = anchor.SourceRecordId.substr(0, record);
      found.SourceWord = CellWord(package, anchor, found.Layer);
      const auto level =
          std::find_if(package.Levels.begin(), package.Levels.end(),
                       [&](const VuldoNormalizedLevel& l) { return l.LevelId == anchor.LevelId; });
      RequireData(level != package.Levels.end(), "NARRATIVE_QUEST_ANCHOR_INVALID:{}", anchor.AnchorId);
      found.LevelIndex = level->LevelIndex;
      flats.push_back(std::move(found));
    }
  }
  // Orders by level, then row, column and layer. The ordinals in the anchor ids follow this order,
  // so changing it renumbers them.
  std::sort(flats.begin(), flats.end(), [](const FoundFlat& a, const FoundFlat& b) {
    return std::tie(a.LevelIndex, a.Y, a.X, a.Layer) < std::tie(b.LevelIndex, b.Y, b.X, b.Layer);
  });
  return flats;
}

std::string Member(const json::Value& object, std::string_view name) {
  const json::Value* member = object.Find(name);
  RequireData(member != nullptr && member->IsString(), "NARRATIVE_SECTION_INVALID:{}", name);
  return member->AsString();
}

}  // namespace

// Entries of `maps` must not be null, since the search dereferences them. Stages are changed one
// by one, so an error in a later stage leaves the earlier ones already filled.
void FillStageAnchors(json::Value& quest_core,
                      const std::vector<std::shared_ptr<const VuldoNormalizedMapPackage>>& maps) {
  json::Value* campaign = quest_core.Find("main_campaign");
  json::Value* stages = campaign != nullptr && campaign->IsObject() ? campaign->Find("stages") : nullptr;
  // A quest core without a campaign or a stage array is left as it is, without an error.
  if (stages == nullptr || !stages->IsArray()) return;
  for (json::Value& stage : stages->Items()) {
    const json::Value* number_member = stage.Find("stage_number");
    RequireData(number_member != nullptr && number_member->IsInteger(),
                "NARRATIVE_SECTION_INVALID:stage_number");
    const std::int64_t number = number_member->AsInt64();
    // The prefix selects the stage's members, such as "support_map_id", and names the resulting
    // array; the role goes into the anchors.
    for (const auto& [prefix, role] : {std::pair{"support", "SUPPORT"}, std::pair{"main", "MAIN"}}) {
      const std::string key = prefix;
      const std::string map_id = Member(stage, key + "_map_id");
      const std::string mif = Member(stage, key + "_source_map_id");
      const auto package =
          std::find_if(maps.begin(), maps.end(), [&](const auto& p) { return p->Identity.MapId == map_id; });
      RequireData(package != maps.end(), "NARRATIVE_QUEST_ANCHOR_MAP_MISSING:{}", map_id);
      const std::string& mif_sha256 = (*package)->Provenance.PrimarySha256;
      // A SHA-256 digest in hex has 64 digits; only the length is checked here.
      RequireData(mif_sha256.size() == 64, "NARRATIVE_QUEST_ANCHOR_SOURCE_MISSING:{}", mif);
      // The main item is named by the stage itself, while the support item's id is built from the
      // stage number: stage 3 gives "VULDO-QUEST-ITEM-STAFF-LEAD-03-V01".
      const std::string item = key == "main" ? Member(stage, "staff_piece_item_id")
                                             : fmt::format("VULDO-QUEST-ITEM-STAFF-LEAD-{:02}-V01", number);
      json::Value anchors = json::Value::EmptyArray();
      // Restarts for each role of each stage and is raised before use, so the second main flat of
      // stage 3 becomes "VULDO-QUEST-ANCHOR-03-MAIN-02-V01".
      int ordinal = 0;
      for (const FoundFlat& flat : QuestFlats(**package)) {
        json::Value a = json::Value::EmptyObject();
        a.Add("anchor_id", fmt::format("VULDO-QUEST-ANCHOR-{:02}-{}-{:02}-V01", number, role, ++ordinal));
        a.Add("role", role);
        a.Add("map_id", map_id);
        a.Add("mif_name", mif);
        a.Add("mif_sha256", mif_sha256);
        a.Add("level_index", flat.LevelIndex);
        a.Add("layer", flat.Layer);
        a.Add("x", flat.X);
        a.Add("y", flat.Y);
        a.Add("source_word", flat.SourceWord);
        a.Add("flat_index", flat.FlatIndex);
        a.Add("source_item_id", QuestAnchorSourceItemId);
        a.Add("asset", flat.Asset);
        a.Add("semantic_item_id", item);
        a.Add("semantic_event", "PLAYER_ACQUIRED_ITEM");
        a.Add("duplicate_policy", "FIRST_STAGE_ITEM_GRANT_WINS");
        anchors.Append(std::move(a));
      }
      // Stored even when the map has no matching flat, in which case the array is empty.
      stage.Set(key + "_quest_anchors", std::move(anchors));
    }
  }
}

}  // namespace vuldo::VuldoQuestAnchorBuilderV01
