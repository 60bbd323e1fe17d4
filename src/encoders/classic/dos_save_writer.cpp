#include "encoders/classic/dos_save_writer.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo {

namespace {

constexpr std::size_t kEngineLength = 17983;
constexpr std::size_t kPrefixLength = 3663;
constexpr std::size_t kPlayerLength = 1054;
constexpr std::size_t kSaveGameLength = 166631;
constexpr std::size_t kSnapshotOffset = 64768;
constexpr std::size_t kLayerOffset = 3559;
constexpr std::size_t kLayerBytes = 32768;
constexpr std::size_t kCustomSpellsLength = 2720;
constexpr std::size_t kCityDataLength = 11052;

void Check(bool ok, std::string_view what) {
  RequireArgument(ok, "slot", fmt::format("DOS_SAVE_WRITE_INVALID:{}", what));
}

void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  StoreLittleEndian<std::uint16_t>(b, at, v);
}
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  StoreLittleEndian<std::uint32_t>(b, at, v);
}

void PutText(std::vector<std::uint8_t>& b, std::size_t at, std::size_t width, const std::string& text,
             std::string_view what) {
  Check(text.size() < width || (text.size() == width && width == 32), what);
  for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

void PutBlock(std::vector<std::uint8_t>& b, std::size_t at, std::size_t length,
              const std::vector<std::uint8_t>& block, std::string_view what) {
  if (block.empty()) return;
  Check(block.size() == length, what);
  std::copy(block.begin(), block.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<std::uint8_t> PlayerRecord(const DosPlayerToWrite& p) {
  std::vector<std::uint8_t> b(kPlayerLength, 0);
  PutU32(b, 0, p.RandomSeed);
  b[4] = p.RaceId;
  b[5] = p.ClassId;
  b[6] = p.StoredLevel;
  b[7] = p.Female ? 1 : 0;
  PutText(b, 9, 32, p.Name, "name");
  std::copy(p.CurrentAttributes.begin(), p.CurrentAttributes.end(), b.begin() + 41);
  std::copy(p.BaseAttributes.begin(), p.BaseAttributes.end(), b.begin() + 49);
  PutU16(b, 89, p.Health);
  PutU16(b, 91, p.MaximumHealth);
  PutU16(b, 93, p.FatigueStored);
  PutU16(b, 102, p.Magicka);
  PutU16(b, 104, p.MaximumMagicka);
  b[107] = p.FaceIndex;
  Check(p.Items.size() <= 40, "items");
  for (const DosInventoryItemToWrite& item : p.Items) {
    Check(item.SlotIndex >= 0 && item.SlotIndex < 40, "item slot");
    const std::size_t at = 110 + 19 * static_cast<std::size_t>(item.SlotIndex);
    b[at] = item.SlotId;
    PutU16(b, at + 1, item.Weight);
    b[at + 3] = item.HandsOrCharges;
    PutU16(b, at + 6, item.Condition);
    PutU16(b, at + 8, item.MaximumCondition);
    PutU32(b, at + 10, item.Price);
    b[at + 14] = item.Flags;
    b[at + 16] = item.Material;
  }
  Check(p.KnownSpellIds.size() <= 160, "spells");
  b[870] = static_cast<std::uint8_t>(p.KnownSpellIds.size());
  std::copy(p.KnownSpellIds.begin(), p.KnownSpellIds.end(), b.begin() + 871);
  PutU32(b, 1033, p.Experience);
  PutU16(b, 1037, p.StatusFlags);
  std::copy(p.StatusCounters.begin(), p.StatusCounters.end(), b.begin() + 1039);
  PutU16(b, 1050, p.ActiveEffects);
  PutU16(b, 1052, p.ShieldValue);
  return b;
}

std::vector<std::uint8_t> PlayerData(const DosPlayerDataToWrite& d) {
  std::vector<std::uint8_t> b(kPrefixLength - kPlayerLength, 0);
  PutU32(b, 0, d.Gold);
  PutU16(b, 6, d.Flags2);
  PutU32(b, 10, d.GameTime);
  b[34] = d.Flags7;
  b[36] = d.WorldMode;
  PutU16(b, 70, d.WildernessBlockX);
  PutU16(b, 72, d.WildernessBlockY);
  PutU32(b, 84, d.WildernessSeed);
  std::copy(d.Keyring.begin(), d.Keyring.end(), b.begin() + 144);
  const std::vector<std::uint8_t> buffs =
      d.RawBuffs.empty() ? WriteDosConditionRecords(d.Conditions) : d.RawBuffs;
  PutBlock(b, 158, 960, buffs, "buffs");
  PutText(b, 1120, 20, d.CurrentLocationName, "location name");
  PutText(b, 1140, 36, d.CurrentMapName, "map name");
  PutBlock(b, 2056, 164, d.CityQuests, "city quests");
  PutBlock(b, 2220, 208, d.PalaceQuests, "palace quests");
  PutBlock(b, 2484, 10, d.MainQuest, "main quest");
  PutU16(b, 2566, d.GeneratedQuestRefreshPhase);
  PutU16(b, 2572, d.WorldX);
  PutU16(b, 2574, d.WorldY);
  PutU16(b, 2576, d.ExteriorContactMapWordOffset);
  std::copy(d.ArtifactQuest.begin(), d.ArtifactQuest.end(), b.begin() + 2587);
  return b;
}

std::vector<std::uint8_t> SaveGame(const DosCurrentWorldToWrite& w) {
  std::vector<std::uint8_t> b(kSaveGameLength, 0);
  const std::size_t s = kSnapshotOffset;
  Check(w.Width >= 1 && w.Width <= 128 && w.Height >= 1 && w.Height <= 128, "dimensions");
  b[s + 2] = w.LevelIndex;
  PutU16(b, s + 2127, w.Width);
  PutU16(b, s + 2129, w.Height);
  PutText(b, s + 2167, 13, w.MifName, "map file name");
  PutU16(b, s + 2248, w.PlayerX);
  PutU16(b, s + 2250, w.PlayerZ);
  PutU16(b, s + 2252, w.PlayerY);
  PutU16(b, s + 2258, w.FacingHeading);
  for (std::size_t layer = 0; layer < 3; ++layer) {
    const std::vector<std::uint16_t>& words = w.Layers[layer];
    if (words.empty()) continue;
    Check(words.size() == 128 * 128, "layer");
    for (std::size_t i = 0; i < words.size(); ++i)
      PutU16(b, s + kLayerOffset + kLayerBytes * layer + 2 * i, words[i]);
  }
  return b;
}

std::vector<std::uint8_t> Filled(const std::vector<std::uint8_t>& bytes, std::size_t length,
                                 std::string_view what) {
  if (bytes.empty()) return std::vector<std::uint8_t>(length, 0);
  Check(bytes.size() == length, what);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> WriteDosConditionRecords(const std::vector<DosConditionRecordToWrite>& records) {
  Check(records.size() <= 16, "conditions");
  std::vector<std::uint8_t> b(960, 0);
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t at = 60 * i;
    if (i >= records.size()) {
      b[at + 59] = 255;
      continue;
    }
    const DosConditionRecordToWrite& r = records[i];
    PutU16(b, at, r.MinutesUntilNextPulse);
    PutU16(b, at + 2, r.Duration);
    PutU16(b, at + 4, r.Interval);
    for (std::size_t a = 0; a < 8; ++a) b[at + 6 + a] = static_cast<std::uint8_t>(r.AttributeModifiers[a]);
    PutU16(b, at + 14, static_cast<std::uint16_t>(r.FirstMagnitude));
    PutU16(b, at + 16, static_cast<std::uint16_t>(r.SecondModifier));
    PutU16(b, at + 18, static_cast<std::uint16_t>(r.ThirdModifier));
    PutU16(b, at + 22, static_cast<std::uint16_t>(r.Marker));
    PutU16(b, at + 40, r.Taken ? 420 : 0);
    b[at + 58] = r.Class;
  }
  return b;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteDosSaveSlot(
    const DosSaveSlotToWrite& slot, std::int32_t slot_number, std::span<const std::uint8_t> key_stream) {
  Check(key_stream.size() == kPrefixLength, "key stream");
  Check(slot_number >= 0 && slot_number <= 9, "slot number");
  std::vector<std::uint8_t> engine(kEngineLength, 0);
  const std::vector<std::uint8_t> player = PlayerRecord(slot.Player);
  const std::vector<std::uint8_t> data = PlayerData(slot.PlayerData);
  std::copy(player.begin(), player.end(), engine.begin());
  std::copy(data.begin(), data.end(), engine.begin() + kPlayerLength);
  for (std::size_t i = 0; i < kPrefixLength; ++i) engine[i] ^= key_stream[i];

  const std::string suffix = fmt::format(".{:02}", slot_number);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  files.emplace_back("SAVEENGN" + suffix, std::move(engine));
  files.emplace_back("SAVEGAME" + suffix, SaveGame(slot.World));
  files.emplace_back("STATES" + suffix, std::vector<std::uint8_t>(28800, 0));
  files.emplace_back("SPELLS" + suffix, Filled(slot.CustomSpells, kCustomSpellsLength, "custom spells"));
  files.emplace_back("SPELLSG" + suffix, std::vector<std::uint8_t>(10880, 0));
  files.emplace_back("AUTOMAP" + suffix, std::vector<std::uint8_t>(131136, 0));
  files.emplace_back("CITYDATA" + suffix, Filled(slot.CityData, kCityDataLength, "city data"));
  files.emplace_back("LOG" + suffix, slot.Journal);
  for (const auto& [name, bytes] : slot.Sidecars) files.emplace_back(name, bytes);
  return files;
}

}  // namespace vuldo
