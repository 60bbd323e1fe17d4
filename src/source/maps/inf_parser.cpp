#include "source/maps/inf_parser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"

namespace vuldo::InfParser {
namespace {

constexpr std::string_view kWhiteSpace = " \t\v\f";

std::string_view TrimInf(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(kWhiteSpace, at)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(kWhiteSpace, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A whole word that is a 32-bit signed decimal with an optional sign; "120,2,1" and "99999999999" are none.
std::optional<std::int32_t> Number(std::string_view word) {
  if (word.starts_with('+')) {
    word.remove_prefix(1);
    if (word.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> NumberAt(const std::vector<std::string_view>& words, std::size_t index) {
  return index < words.size() ? Number(words[index]) : std::nullopt;
}

bool IsSingleTextureDirective(std::string_view directive) {
  return directive == "*DRYCHASM" || directive == "*LAVACHASM" || directive == "*LEVELDOWN" ||
         directive == "*LEVELUP" || directive == "*WETCHASM";
}

// The text of the bytes as 7-bit ASCII, a byte of 128 or more read as "?", carriage returns deleted.
std::string AsciiText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const std::uint8_t byte : bytes) {
    if (byte == '\r') continue;
    text.push_back(byte < 128 ? static_cast<char>(byte) : '?');
  }
  return text;
}

class Reader {
 public:
  Reader(std::string_view filename, InfMetadata& inf) : filename_(filename), inf_(inf) {}

  void Line(std::string_view raw) {
    const std::string_view line = TrimInf(raw);
    if (line.empty()) return;
    if (line.starts_with('@')) {
      section_ = ToUpper(SplitWords(line).front());
      ++inf_.SectionLineCounts[section_];
      return;
    }
    ++inf_.SectionLineCounts[section_];
    if (section_ == "@FLOORS") {
      FloorOrWallLine(line, false);
    } else if (section_ == "@WALLS") {
      FloorOrWallLine(line, true);
    } else if (section_ == "@FLATS") {
      FlatLine(line);
    } else if (section_ == "@SOUND") {
      SoundLine(line);
    } else if (section_ == "@TEXT") {
      TextLine(line);
    }
  }

  void Finish() {
    inf_.VoxelTextureFilenames.assign(texture_names_.begin(), texture_names_.end());
    inf_.FlatTextureFilenames.assign(flat_names_.begin(), flat_names_.end());
    inf_.BoxCapIds.assign(box_caps_.begin(), box_caps_.end());
    inf_.BoxSideIds.assign(box_sides_.begin(), box_sides_.end());
    inf_.MenuIds.assign(menus_.begin(), menus_.end());
    inf_.TextIds.assign(text_ids_.begin(), text_ids_.end());
    inf_.KeyTextIds.assign(key_text_ids_.begin(), key_text_ids_.end());
    inf_.RiddleTextIds.assign(riddle_ids_.begin(), riddle_ids_.end());
    inf_.LoreTextIds.assign(lore_ids_.begin(), lore_ids_.end());
    std::stable_sort(inf_.KeyDefinitions.begin(), inf_.KeyDefinitions.end(),
                     [](const InfKeyMetadata& a, const InfKeyMetadata& b) { return a.TextId < b.TextId; });
  }

 private:
  void FloorOrWallLine(std::string_view line, bool wall) {
    if (!line.starts_with('*')) {
      TextureLine(line);
      return;
    }
    const std::vector<std::string_view> words = SplitWords(line);
    const std::string directive = ToUpper(words.front());
    ++inf_.DirectiveCounts[directive];
    const std::optional<std::int32_t> number = NumberAt(words, 1);
    if (directive == "*CEILING") {
      if (number) inf_.Ceiling.Height = *number;
      if (const auto scale = NumberAt(words, 2)) inf_.Ceiling.BoxScale = *scale;
      if (words.size() > 3) inf_.Ceiling.OutdoorDungeon = words[3] == "1";
      next_texture_is_ceiling_ = true;
    } else if (directive == "*BOXCAP" && number) {
      Pend(box_caps_, "*BOXCAP:", *number);
    } else if (!wall) {
      return;
    } else if (directive == "*BOXSIDE" && number) {
      Pend(box_sides_, "*BOXSIDE:", *number);
    } else if (directive == "*MENU" && number) {
      Pend(menus_, "*MENU:", *number);
    } else if (IsSingleTextureDirective(directive)) {
      pending_keys_.push_back(directive);
    }
  }

  void Pend(std::set<std::int32_t>& ids, std::string_view prefix, std::int32_t number) {
    ids.insert(number);
    pending_keys_.push_back(std::string(prefix) + std::to_string(number));
  }

  void TextureLine(std::string_view line) {
    const std::size_t hash = line.find('#');
    const std::vector<std::string_view> words = SplitWords(line.substr(0, hash));
    const std::string name = words.empty() ? std::string() : ToUpper(words.front());
    std::optional<std::int32_t> index;
    if (!name.empty()) {
      texture_names_.insert(name);
      index = static_cast<std::int32_t>(inf_.VoxelTextureEntries.size());
      const std::optional<std::int32_t> set_count =
          hash == std::string_view::npos ? std::nullopt : Number(TrimInf(line.substr(hash + 1)));
      AddEntries(name, set_count);
      for (const std::string& key : pending_keys_) inf_.SpecialTextureIds[key] = *index;
      pending_keys_.clear();
    }
    if (next_texture_is_ceiling_) {
      inf_.Ceiling.TextureFilename = name;
      if (index) inf_.SpecialTextureIds["*CEILING"] = *index;
      next_texture_is_ceiling_ = false;
    }
  }

  // A set line of N images appends N entries (none for N of 0 or below, whose count is still added); a plain
  // line one entry without a set index.
  void AddEntries(const std::string& name, std::optional<std::int32_t> set_count) {
    auto& entries = inf_.VoxelTextureEntries;
    const std::int64_t adding = set_count ? std::max(*set_count, 0) : 1;
    RequireData(static_cast<std::int64_t>(entries.size()) + adding <= MaxVoxelTextureEntries,
                "The INF texture table of {} would pass {} entries.", filename_, MaxVoxelTextureEntries);
    if (!set_count) {
      entries.push_back({static_cast<std::int32_t>(entries.size()), name, std::nullopt});
      ++inf_.VoxelTextureEntryCount;
      return;
    }
    for (std::int32_t i = 0; i < *set_count; ++i) {
      entries.push_back({static_cast<std::int32_t>(entries.size()), name, i});
    }
    const std::int64_t count = std::int64_t{inf_.VoxelTextureEntryCount} + *set_count;
    RequireData(count >= INT32_MIN, "The INF texture count of {} leaves the 32-bit range.", filename_);
    inf_.VoxelTextureEntryCount = static_cast<std::int32_t>(count);
  }

  void FlatLine(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (line.starts_with('*')) {
      const std::string directive = ToUpper(words.front());
      ++inf_.DirectiveCounts[directive];
      if (directive == "*ITEM") {
        if (const auto item = NumberAt(words, 1)) pending_item_ = *item;
      }
      return;
    }
    std::string_view first = words.front();
    FlatEntryMetadata flat{.Index = static_cast<std::int32_t>(inf_.FlatEntries.size()),
                           .SourceFilenamePrefixedWithMinus = first.starts_with('-')};
    while (first.starts_with('-')) first.remove_prefix(1);
    flat.Filename = ToUpper(first);
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i].find(':') != std::string_view::npos) Modifier(words[i], flat);
    }
    flat.ItemId = pending_item_;
    pending_item_.reset();
    flat_names_.insert(flat.Filename);
    inf_.FlatEntries.push_back(std::move(flat));
    ++inf_.FlatTextureEntryCount;
  }

  void Modifier(std::string_view word, FlatEntryMetadata& flat) {
    const std::optional<std::int32_t> value = word.find(':') == 1 ? Number(word.substr(2)) : std::nullopt;
    RequireData(value.has_value(), "Malformed INF flat modifier '{}' in {}.", word, filename_);
    const char letter = static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
    switch (letter) {
      case 'Y':
        RequireData(!flat.SourceYOffsetVuldoUnits, "Duplicate INF Y modifier for {} in {}.", flat.Filename,
                    filename_);
        flat.SourceYOffsetVuldoUnits = value;
        return;
      case 'S':
        RequireData(!flat.SourceLightIntensity, "Duplicate INF S modifier for {} in {}.", flat.Filename,
                    filename_);
        RequireData(*value >= 0, "Negative INF S modifier for {} in {}.", flat.Filename, filename_);
        flat.SourceLightIntensity = value;
        return;
      case 'F':
        RequireData(!flat.SourceFlatProperties, "Duplicate INF F modifier for {} in {}.", flat.Filename,
                    filename_);
        flat.SourceFlatProperties = value;
        return;
      default:
        Throw(ErrorKind::InvalidData, fmt::format("Unknown INF flat modifier '{}' in {}.", word, filename_));
    }
  }

  void SoundLine(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (const auto number = NumberAt(words, 1)) inf_.SoundFilenames[*number] = ToUpper(words.front());
  }

  void TextLine(std::string_view line) {
    if (line.size() >= 5 && EqualsIgnoreCase(line.substr(0, 5), "*TEXT")) {
      if (const auto number = NumberAt(SplitWords(line), 1)) {
        current_text_ = *number;
        text_ids_.insert(*number);
        ++inf_.TextBlockCount;
      }
      ++inf_.DirectiveCounts["*TEXT"];
    } else if (line.starts_with('+')) {
      KeyLine(line);
    } else if (line.starts_with('^')) {
      if (current_text_ >= 0) riddle_ids_.insert(current_text_);
      ++inf_.RiddleCount;
    } else if (line.starts_with('~')) {
      if (current_text_ >= 0) lore_ids_.insert(current_text_);
      ++inf_.LoreTextCount;
    } else if (current_text_ >= 0) {
      lore_ids_.insert(current_text_);
      ++inf_.LoreTextCount;
    }
  }

  void KeyLine(std::string_view line) {
    RequireData(current_text_ >= 0, "INF key definition has no owning *TEXT block in {}.", filename_);
    const std::vector<std::string_view> words = SplitWords(line.substr(1));
    const std::optional<std::int32_t> key = words.size() == 1 ? Number(words.front()) : std::nullopt;
    RequireData(key && *key >= 1, "Malformed INF key definition '{}' in {}.", line, filename_);
    RequireData(!key_text_ids_.contains(current_text_), "Duplicate INF key text index {} in {}.",
                current_text_, filename_);
    inf_.KeyDefinitions.push_back({current_text_, *key, (*key - 1) % 12});
    key_text_ids_.insert(current_text_);
    ++inf_.KeyCount;
  }

  std::string_view filename_;
  InfMetadata& inf_;
  std::string section_ = "@FLOORS";
  bool next_texture_is_ceiling_ = false;
  std::vector<std::string> pending_keys_;
  std::optional<std::int32_t> pending_item_;
  std::int32_t current_text_ = -1;
  std::set<std::string> texture_names_;
  std::set<std::string> flat_names_;
  std::set<std::int32_t> box_caps_, box_sides_, menus_, text_ids_, key_text_ids_, riddle_ids_, lore_ids_;
};

}  // namespace

InfMetadata Parse(std::string_view filename, const VuldoFileBlob& blob, const VuldoInfKey& key) {
  const std::span<const std::uint8_t> stored = blob.View();
  std::vector<std::uint8_t> decoded(stored.begin(), stored.end());
  if (EqualsIgnoreCase(blob.Source, "GLOBAL.QDA")) ApplyInfScramble(decoded, key);

  InfMetadata inf{
      .Filename = std::string(filename), .File = blob.ToMetadata(), .DecodedSha256 = Sha256Hex(decoded)};
  const std::string text = AsciiText(decoded);
  Reader reader(filename, inf);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = std::string_view(text).substr(start, end - start);
    if (!line.empty()) ++inf.LineCount;
    reader.Line(line);
    start = end + 1;
  }
  reader.Finish();
  return inf;
}

}  // namespace vuldo::InfParser
