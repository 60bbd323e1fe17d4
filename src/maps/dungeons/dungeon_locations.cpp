#include "maps/dungeons/dungeon_locations.h"

#include <algorithm>
#include <bit>
#include <set>
#include <utility>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/canonical_json.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoWorldDungeonLocationCompilerV01;

std::string LocationId(std::int32_t province, std::int32_t slot) {
  return fmt::format("VULDO-LOCATION-P{:02}-S{:02}", province, slot);
}

std::string MapId(std::int32_t province, std::int32_t slot) {
  return fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot);
}

bool HasLocationIds(std::int32_t province, std::int32_t slot, const std::string& location_id,
                    const std::string& map_id, const std::string& arrival_anchor_id) {
  return location_id == LocationId(province, slot) && map_id == MapId(province, slot) &&
         arrival_anchor_id == map_id + ":arrival:WORLD_TRAVEL";
}

// True when no two keys are equal, compared ordinally or ignoring case.
template <class Range, class Key>
bool AllDistinct(const Range& range, Key key, bool ignore_case = false) {
  std::set<std::string> seen;
  for (const auto& element : range)
    if (!seen.insert(ignore_case ? ToUpper(key(element)) : key(element)).second) return false;
  return true;
}

}  // namespace

void VuldoFixedStoryLocationBindingRegistryV01::Validate(std::string_view expected_disks_bak_sha256,
                                                         std::string_view expected_city_data_sha256) const {
  RequireData(Schema == Compiler::BindingSchema && Result == "PASS" && CompilerId == Compiler::CompilerId,
              "Fixed-story location binding registry identity is invalid.");
  RequireData(DisksBakSha256 == expected_disks_bak_sha256 && CityDataSha256 == expected_city_data_sha256 &&
                  IsHexSha256(GlobalQdaSha256),
              "Fixed-story location binding source identity is invalid.");
  RequireData(
      BindingCount == Compiler::FixedStoryCount && Bindings.size() == static_cast<std::size_t>(BindingCount),
      "Fixed-story location binding denominator is invalid.");
  const bool distinct = AllDistinct(Bindings, [](const auto& b) { return b.BindingId; }) &&
                        AllDistinct(Bindings, [](const auto& b) { return b.SourceRecordId; }) &&
                        AllDistinct(Bindings, [](const auto& b) { return b.LocationId; }) &&
                        AllDistinct(Bindings, [](const auto& b) { return b.DestinationMapId; }) &&
                        AllDistinct(
                            Bindings, [](const auto& b) { return b.NumericMifName; }, true) &&
                        AllDistinct(
                            Bindings, [](const auto& b) { return b.SemanticMifName; }, true);
  RequireData(distinct, "Fixed-story location binding registry contains duplicate identities.");
  for (const auto& b : Bindings) {
    const bool sound =
        b.ProvinceIndex >= 0 && b.ProvinceIndex <= 7 && (b.SourceSlot == 32 || b.SourceSlot == 33) &&
        IsHexSha256(b.NumericMifSha256) && !IsBlank(b.SourceName) && b.DisksBakLine > 0 &&
        HasLocationIds(b.ProvinceIndex, b.SourceSlot, b.LocationId, b.DestinationMapId, b.ArrivalAnchorId);
    RequireData(sound, "Fixed-story location binding registry contains an invalid source binding.");
  }
}

void VuldoProceduralDungeonLocationBindingRegistryV01::Validate(
    std::string_view expected_city_data_sha256) const {
  RequireData(
      Schema == Compiler::ProceduralBindingSchema && Result == "PASS" && CompilerId == Compiler::CompilerId,
      "Procedural-dungeon binding registry identity is invalid.");
  RequireData(CityDataSha256 == expected_city_data_sha256 && IsHexSha256(GlobalQdaSha256) &&
                  IsHexSha256(BaseMifSha256) && IsHexSha256(TemplateMifSha256) && IsHexSha256(InfoSha256),
              "Procedural-dungeon binding source identity is invalid.");
  RequireData(BindingCount == Compiler::ProceduralDungeonCount &&
                  Bindings.size() == static_cast<std::size_t>(BindingCount),
              "Procedural-dungeon binding denominator is invalid.");
  const bool distinct = AllDistinct(Bindings, [](const auto& b) { return b.BindingId; }) &&
                        AllDistinct(Bindings, [](const auto& b) { return b.LocationId; }) &&
                        AllDistinct(Bindings, [](const auto& b) { return b.DestinationMapId; }) &&
                        AllDistinct(Bindings, [](const auto& b) {
                          return fmt::format("{}:{}", b.ProvinceIndex, b.SourceSlot);
                        });
  RequireData(distinct, "Procedural-dungeon binding registry contains duplicate identities.");
  for (const auto& b : Bindings) {
    bool sound =
        b.ProvinceIndex >= 0 && b.ProvinceIndex <= 8 && b.SourceSlot >= Compiler::ProceduralSlotMinimum &&
        b.SourceSlot <= Compiler::ProceduralSlotMaximum && b.SourceName.empty() && b.AuthoredFlags == 0 &&
        !b.HasSecondBlockRow &&
        HasLocationIds(b.ProvinceIndex, b.SourceSlot, b.LocationId, b.DestinationMapId, b.ArrivalAnchorId) &&
        b.SeedAuthority == Compiler::ProceduralSeedAuthority &&
        b.DirectFootprintAuthority == Compiler::DirectWorldFootprintAuthority &&
        b.FourLevelOverrideAuthority == Compiler::SessionFourLevelOverrideAuthority &&
        !IsBlank(b.BaseSourceRecordId) && !IsBlank(b.TemplateSourceRecordId);
    // A world position outside the source domain fails inside the seed with its own message.
    sound = sound &&
            b.InitialRngState == Compiler::ComputeProceduralDungeonSeed(b.ProvinceIndex, b.WorldX, b.WorldY);
    RequireData(sound, "Procedural-dungeon binding registry contains an invalid source binding.");
  }
}

const VuldoProceduralDungeonFourLevelOverrideStateV01&
VuldoProceduralDungeonFourLevelOverrideStateV01::Empty() {
  static const VuldoProceduralDungeonFourLevelOverrideStateV01 empty{
      std::string(Compiler::FourLevelOverrideStateSchema), {}};
  return empty;
}

void VuldoProceduralDungeonFourLevelOverrideStateV01::Validate() const {
  bool sound = Schema == Compiler::FourLevelOverrideStateSchema &&
               Keys.size() <= static_cast<std::size_t>(Compiler::MaximumFourLevelOverrideKeys);
  for (std::size_t i = 0; sound && i < Keys.size(); ++i) {
    const auto& key = Keys[i];
    sound = key.ProvinceIndex >= 0 && key.ProvinceIndex <= 8 &&
            key.SourceSlot >= Compiler::ProceduralSlotMinimum &&
            key.SourceSlot <= Compiler::ProceduralSlotMaximum &&
            std::find(Keys.begin(), Keys.begin() + static_cast<std::ptrdiff_t>(i), key) ==
                Keys.begin() + static_cast<std::ptrdiff_t>(i);
  }
  RequireData(sound, "Procedural-dungeon four-level override state is invalid.");
}

namespace VuldoWorldDungeonLocationCompilerV01 {

std::uint32_t ComputeProceduralDungeonSeed(std::int32_t province_index, std::int32_t world_x,
                                           std::int32_t world_y) {
  RequireInRange(province_index >= 0 && province_index <= 8 && world_x >= 0 && world_x <= 0xFFFF &&
                     world_y >= 0 && world_y <= 0xFFFF,
                 "provinceIndex", "Procedural-dungeon seed input is outside the source domain.");
  const auto x = static_cast<std::uint32_t>(world_x);
  const std::uint32_t low = (x + static_cast<std::uint32_t>(province_index)) & 0xFF;
  const std::uint32_t packed = (static_cast<std::uint32_t>(world_y) << 16) | (x & 0xFF00) | low;
  return ~std::rotl(packed, 5);
}

bool ResolveFourLevelOverride(const VuldoProceduralDungeonLocationBindingV01& binding,
                              const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  state.Validate();
  return std::any_of(state.Keys.begin(), state.Keys.end(), [&](const auto& key) {
    return key.ProvinceIndex == binding.ProvinceIndex && key.SourceSlot == binding.SourceSlot;
  });
}

std::string SerializeCanonical(const VuldoFixedStoryLocationBindingRegistryV01& registry) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(registry);
}

std::string SerializeCanonical(const VuldoProceduralDungeonLocationBindingRegistryV01& registry) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(registry);
}

std::string SerializeCanonical(const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(state);
}

namespace {

void WriteCanonical(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path full = FullPath(path);
  if (full.has_parent_path()) CreateFolders(full.parent_path());
  WriteFile(full, text);
}

}  // namespace

void WriteBindingRegistry(const VuldoFixedStoryLocationBindingRegistryV01& registry,
                          const std::filesystem::path& path, std::string_view expected_disks_bak_sha256,
                          std::string_view expected_city_data_sha256) {
  registry.Validate(expected_disks_bak_sha256, expected_city_data_sha256);
  WriteCanonical(path, SerializeCanonical(registry));
}

void WriteProceduralBindingRegistry(const VuldoProceduralDungeonLocationBindingRegistryV01& registry,
                                    const std::filesystem::path& path,
                                    std::string_view expected_city_data_sha256) {
  registry.Validate(expected_city_data_sha256);
  WriteCanonical(path, SerializeCanonical(registry));
}

std::string RebaseOwnedId(std::string_view value, std::string_view prior_map_id,
                          std::string_view destination_map_id) {
  if (value.empty()) return {};
  const bool owned = value.size() > prior_map_id.size() && value.starts_with(prior_map_id) &&
                     value[prior_map_id.size()] == ':';
  RequireData(owned, "Source descriptor owns an invalid player-start identity: {}", value);
  return std::string(destination_map_id) + std::string(value.substr(prior_map_id.size()));
}

}  // namespace VuldoWorldDungeonLocationCompilerV01
}  // namespace vuldo
