// The eight weapon and armour materials read from the executable, and the item visuals of the starting
// dungeon: the key, the equipment remnant, the treasure pile and the explicit placeholder.

#include <fmt/format.h>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// These four offsets are written out again as text in SourceOffsets and MaterialReference, so a
// change here has to be made there too.
constexpr std::int64_t kMaterialNames = 0x3E03F;
// One byte a material: the eight bonuses fill 0x3E078 to 0x3E07F, and the chances follow directly
// at 0x3E080.
constexpr std::int64_t kMaterialBonuses = 0x3E078;
constexpr std::int64_t kMaterialChances = 0x3E080;
// Two bytes a material, so the eight prices take 16 bytes, 0x3E282 to 0x3E291.
constexpr std::int64_t kMaterialPrices = 0x3E282;
// The length of all four tables; entry i of each describes the same material.
constexpr std::int32_t kMaterials = 8;

json::Value SourceOffsets() {
  json::Value offsets = json::Value::EmptyObject();
  offsets.Add("MaterialNames", "0x3E03F");
  offsets.Add("MaterialBonuses", "0x3E078");
  offsets.Add("MaterialChances", "0x3E080");
  offsets.Add("MaterialPriceMultipliers", "0x3E282");
  return offsets;
}

// Writes the same members in both cases, so readers meet one record shape. For an unresolved
// visual the six presentation members are null and the status says that it is disabled.
void AddBillboard(json::Value& record, bool resolved) {
  const auto value = [&](std::string_view text) {
    return resolved ? json::Value(text) : json::Value(nullptr);
  };
  record.Add("pivot", value("BOTTOM_CENTER"));
  record.Add("scale", value("NATIVE_PIXELS_PER_128_UNITS"));
  record.Add("billboard_mode", value("Y_AXIS"));
  record.Add("palette_id", value("PAL.COL"));
  // Written apart from the others because the helper above takes text and this member is a number.
  record.Add("transparent_index", resolved ? json::Value(0) : json::Value(nullptr));
  record.Add("lighting_mode", value("DISTANCE_LIT_CUTOUT"));
  record.Add("validation_status", resolved ? "ACCEPTED_EXACT" : "UNRESOLVED_EXPLICIT_DISABLED");
}

// `id` serves twice, as the record's stable id and as the owner asked of the catalog. It has to
// match the catalog's spelling exactly, since an owner that the catalog lacks yields an empty
// array, not an error.
json::Value ItemVisual(const FrameCatalog& frames, std::string_view id, std::string_view resource) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", id);
  record.Add("original_resource_identity", resource);
  record.Add("assets", frames.Require('I', id));
  AddBillboard(record, true);
  return record;
}

}  // namespace

// Depends on the module digest alone, so the records of one build share the same reference.
std::string MaterialReference(std::string_view module_sha256) {
  return fmt::format(
      "classic executable version 1.07, unpacked module {}: names 0x3E03F, bonuses 0x3E078, chances 0x3E080, "
      "price multipliers 0x3E282",
      module_sha256);
}

// Reads the four parallel tables first, then makes one record an index, in the order of the
// module.
json::Value BuildMaterialRegistry(const PopulationSources& sources) {
  const std::vector<std::string> names = ReadCStrings(sources.Module, kMaterialNames, kMaterials);
  const std::vector<std::uint8_t> bonuses = Slice(sources.Module, kMaterialBonuses, kMaterials);
  const std::vector<std::uint8_t> chances = Slice(sources.Module, kMaterialChances, kMaterials);
  const std::vector<std::uint16_t> prices = ReadWords(sources.Module, kMaterialPrices, kMaterials);
  std::vector<json::Value> records;
  for (std::int32_t i = 0; i < kMaterials; ++i) {
    // The index is padded to two digits. With a slug "x", index 3 gives the id "material_03_x" and
    // the stable id "MATERIAL-03-X", so both change if the name in the module does.
    const std::string id = fmt::format("material_{:02}_{}", i, Slug(names[i]));
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", ReplaceAll(ToUpper(id), "_", "-"));
    record.Add("id", id);
    record.Add("display_name", names[i]);
    record.Add("source_reference", MaterialReference(sources.ModuleSha256));
    record.Add("confidence", "high");
    record.Add("notes",
               "Exact material values are source-backed from local KVD.EXE after PKLITE unpacking; price "
               "multipliers are stored in quarters.");
    record.Add("raw_source_path", "authenticated Vuldo 1.07 KVD.EXE normalized module");
    // The values are read from the player's own executable, so no outside page is cited.
    record.Add("external_source_url", "");
    record.Add("unresolved_fields", json::Value::EmptyArray());
    record.Add("original_material_id", i);
    // Bonuses are signed: going through int8 turns the byte 0xFF into -1, where a direct widening
    // would give 255. The chances below stay unsigned.
    record.Add("material_bonus", static_cast<std::int32_t>(static_cast<std::int8_t>(bonuses[i])));
    record.Add("material_chance", static_cast<std::int32_t>(chances[i]));
    // Kept as the raw count of quarters: 4 is the plain price and 6 is one and a half times it.
    record.Add("price_multiplier_quarters", static_cast<std::int32_t>(prices[i]));
    record.Add("source_offsets", SourceOffsets());
    records.push_back(std::move(record));
  }
  return Registry("VULDO_ITEM_MATERIAL_REGISTRY_V01", std::move(records), {std::string(MaterialProvenance)});
}

// Three visuals take their frames from the catalog. The placeholder asks it for nothing and
// carries an empty asset list, so it needs no catalog row.
json::Value BuildItemVisualRegistry(const FrameCatalog& frames) {
  std::vector<json::Value> records;
  records.push_back(ItemVisual(frames, "VULDO-ITEM-VISUAL-KEY-V01", "KEY.IMG#flat:5"));
  records.push_back(ItemVisual(frames, "VULDO-ITEM-VISUAL-EQUIPMEN-V01", "EQUIPMEN.IMG#flat:8"));
  records.push_back(ItemVisual(frames, "VULDO-ITEM-VISUAL-TREASRE2-V01", "TREASRE2.IMG#flat:10"));
  json::Value placeholder = json::Value::EmptyObject();
  placeholder.Add("stable_id", "VULDO-ITEM-VISUAL-UNRESOLVED-V01");
  placeholder.Add("original_resource_identity", "UNRESOLVED_EXPLICIT");
  placeholder.Add("assets", json::Value::EmptyArray());
  AddBillboard(placeholder, false);
  records.push_back(std::move(placeholder));
  return Registry("VULDO_ITEM_VISUAL_REGISTRY_V01", std::move(records),
                  {"prism-ready-texture-vault manifest"});
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
