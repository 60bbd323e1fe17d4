// The humanoid presentation: the 111 component files with their frames and placement offsets, the resolver
// document with the class codes and the precedence of the selection rules, and the file-name tables that the
// selection composes names from.

#include <fmt/format.h>

#include <array>

#include "base/error.h"
#include "base/text/case.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// BuildHumanoidComponentRegistry compares this with the number of records it made, so a catalog
// with one component too few or one too many stops the build.
constexpr std::size_t kComponents = 111;
// A CFA file's header holds its x and y offsets at bytes 6 and 8.
constexpr std::size_t kCfaHeaderBytes = 10;
// Position in the unpacked module of the 18 class code bytes, 0x3E450 to 0x3E461.
constexpr std::int64_t kClassCodes = 0x3E450;
// Compared with the module in this order, so the order is part of the check. The values tie in
// with the unarmored rules of SelectorPrecedence: 32 to 36, 229 and 230 have bit 0x20 set, 76 is
// 0x4C and 15 is 0x0F.
constexpr std::array<std::uint8_t, 18> kExpectedClassCodes = {32,  33,  34,  35, 36, 229, 230, 199, 200,
                                                              201, 202, 203, 76, 77, 14,  15,  16,  17};
// The lower-case tokens in module order. The resolver publishes them, and BuildHumanoidFilenames
// demands that the first name table reads exactly the same, case included.
const std::vector<std::string> kBodyTokens = {"plt", "chn", "ltr", "una", "mag", "mnk", "bar"};
constexpr std::string_view kResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";

// One run of consecutive strings in the module: where it starts and how many strings to read from
// there.
struct NameTable {
  std::string_view Name;
  std::int64_t Offset;
  std::int32_t Count;
};
// The body types must stay first, because BuildHumanoidFilenames checks the first table read
// against kBodyTokens. The seven tokens, each three letters and a terminator, fill 28 bytes from
// 0x4239A, which ends right before the next table at 0x423B6.
constexpr NameTable kNameTables[] = {
    {"human_body_types", 0x4239A, 7},
    {"human_body_templates", 0x423B6, 3},
    {"premade_human_action_templates", 0x423DD, 4},
    {"human_weapon_overlay_templates", 0x42411, 12},
    {"male_citizen_templates", 0x41C0A, 3},
    {"female_citizen_templates", 0x41C31, 3},
};

// Both ends are inclusive: the body selector prints as
// "normalized.module.raw.bin@0x4239A-0x423B5", and the filename composition range starts at the
// very next byte, 0x423B6.
std::string ModuleRange(std::int64_t first, std::int64_t last) {
  return fmt::format("normalized.module.raw.bin@0x{:X}-0x{:X}", first, last);
}

// Each rule is cited by the module bytes that it reads.
json::Value HumanoidSourceRanges() {
  json::Value ranges = json::Value::EmptyObject();
  ranges.Add("body_selector", ModuleRange(0x4239A, 0x423B5));
  ranges.Add("shield_selector", ModuleRange(0x42411, 0x42499));
  ranges.Add("weapon_selector", ModuleRange(0x42397, 0x42399));
  ranges.Add("action_selector", ModuleRange(0x423DD, 0x42410));
  ranges.Add("filename_composition", ModuleRange(0x423B6, 0x423DC));
  ranges.Add("weapon_remap_bytes", ModuleRange(0x42397, 0x42399));
  ranges.Add("filename_tables", ModuleRange(0x4239A, 0x4249A));
  return ranges;
}

// States the rules as data for the resolver document; nothing here evaluates them. The order
// inside a list is the precedence. Code 0xE5 has bit 0x20 set and goes to MAG, 0x4C has it clear
// and goes to MNK, and 14 meets none of the three tests and ends at UNA.
json::Value SelectorPrecedence() {
  json::Value precedence = json::Value::EmptyObject();
  precedence.Add("equipped_armor", Strings({"PLATE", "CHAIN", "LEATHER"}));
  precedence.Add("unarmored_class", Strings({"CLASS_CODE_BIT_0X20_TO_MAG", "CLASS_CODE_0X4C_TO_MNK",
                                             "CLASS_CODE_0X0F_TO_BAR", "OTHER_TO_UNA"}));
  precedence.Add("female_prefix", "1_EXCEPT_PLATE_REUSES_0");
  precedence.Add("weapon_overlay", "STANDARD_OR_PLATE_OR_BARBARIAN; MAGE_AND_MONK_SUPPRESS");
  precedence.Add("shield_overlay", "STANDARD_OR_PLATE; BODY_MAG_OR_LATER_SUPPRESSES");
  return precedence;
}

}  // namespace

// Groups a component by the last three letters of its stem, ignoring case. The stem ends at the
// last dot, or is the whole name if there is none. The overlay is the fallback: "01AXE.CFA" ends
// in AXE, which is no walk or action suffix, and so counts as a weapon overlay.
std::string HumanoidComponentGroup(std::string_view file_name) {
  const std::string stem = ToUpper(file_name.substr(0, file_name.rfind('.')));
  if (stem.ends_with("WLK")) return "HUMANOID_BODY_WALK";
  // The length test keeps the unsigned subtraction from wrapping for stems under three letters;
  // those get an empty suffix and fall through to the overlay. The view points into `stem`, which
  // must therefore outlive it.
  const std::string_view last = stem.size() >= 3 ? std::string_view(stem).substr(stem.size() - 3) : "";
  for (const std::string_view action : {"ATT", "BOW", "KIC", "SPL", "STF", "SWD"})
    if (last == action) return "HUMANOID_BODY_ACTION";
  return "HUMANOID_WEAPON_OVERLAY";
}

// Joins two sources by file name: the frame objects come from the catalog, the placement offsets
// from the header of the CFA file itself. The catalog decides which files take part, so a CFA file
// without H rows gets no record.
json::Value BuildHumanoidComponentRegistry(const PopulationSources& sources) {
  std::vector<json::Value> records;
  for (const std::string& file : sources.Frames.Identifiers('H')) {
    json::Value assets = sources.Frames.Require('H', file);
    const VuldoBytes& cfa = sources.Inputs->File(file);
    // Must come before the offset reads below: the second one starts at byte 8 and takes two
    // bytes, so ten bytes are the least that will do.
    RequireData(cfa.size() >= kCfaHeaderBytes, "POPULATION_HUMANOID_SOURCE_TRUNCATED:{}", file);
    const std::string stem = file.substr(0, file.rfind('.'));
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", fmt::format("VULDO-POPULATION-CFA-{}-V01", stem));
    record.Add("source_asset_id", file);
    record.Add("source_template_token", stem);
    record.Add("component_group", HumanoidComponentGroup(file));
    record.Add("frame_assets", std::move(assets));
    record.Add("palette_id", "PAL.COL");
    record.Add("transparent_index", 0);
    record.Add("pivot", "BOTTOM_CENTER");
    record.Add("authority_status", "SOURCE_RASTER_EXACT");
    record.Add("selection_authority",
               "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01 exact unpacked KVD selector semantics");
    record.Add("source_x_offset", static_cast<std::int32_t>(U16(cfa, 6)));
    record.Add("source_y_offset", static_cast<std::int32_t>(U16(cfa, 8)));
    records.push_back(std::move(record));
  }
  // Checked after the loop, so a truncated file is reported by name before a wrong count is.
  RequireData(records.size() == kComponents, "POPULATION_HUMANOID_COMPONENT_COUNT_CHANGED");
  return Registry("VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01", std::move(records),
                  {ModuleProvenance(sources.ModuleSha256), std::string(VaultManifestProvenance)});
}

// Publishes the class codes only after they match the expected bytes, so another module stops the
// build here. BuildHumanoidFilenames later takes `source_ranges` from the returned document, so
// that member name is shared between the two.
json::Value BuildHumanoidResolver(const PopulationSources& sources) {
  const std::vector<std::uint8_t> codes = Slice(sources.Module, kClassCodes, kExpectedClassCodes.size());
  RequireData(std::equal(codes.begin(), codes.end(), kExpectedClassCodes.begin()),
              "POPULATION_CLASS_CODES_CHANGED");
  json::Value class_codes = json::Value::EmptyArray();
  // Widened so that the codes go out as plain integers: the byte 0xE5 becomes 229.
  for (const std::uint8_t code : codes) class_codes.Append(static_cast<std::int32_t>(code));
  json::Value resolver = json::Value::EmptyObject();
  resolver.Add("registry_id", kResolverId);
  resolver.Add("registry_version", "V01");
  resolver.Add("source_module_sha256", sources.ModuleSha256);
  resolver.Add("original_class_codes", std::move(class_codes));
  resolver.Add("body_tokens", Strings(kBodyTokens));
  resolver.Add("selector_precedence", SelectorPrecedence());
  resolver.Add("source_ranges", HumanoidSourceRanges());
  resolver.Add("authority_status", "EXACT_UNPACKED_KVD_SELECTOR_SEMANTICS");
  resolver.Add("runtime_owner", "Mivolund.Foundation.Population.VuldoHumanoidPresentationResolverV01");
  resolver.Add("unresolved", json::Value::EmptyArray());
  return resolver;
}

// Reads the six name tables and publishes each under its name, once with its offset and once with
// its strings. `resolver` should be the document from BuildHumanoidResolver, whose source ranges
// are copied here.
json::Value BuildHumanoidFilenames(const PopulationSources& sources, const json::Value& resolver) {
  json::Value offsets = json::Value::EmptyObject();
  json::Value tables = json::Value::EmptyObject();
  std::vector<std::vector<std::string>> strings;
  for (const NameTable& table : kNameTables)
    strings.push_back(ReadCStrings(sources.Module, table.Offset, table.Count));
  // Only the body types are compared with known text; the strings of the other tables are
  // published as read.
  RequireData(strings.front() == kBodyTokens, "POPULATION_BODY_TYPE_TABLE_CHANGED");
  // `strings` was filled in the order of kNameTables, so one index serves both.
  for (std::size_t t = 0; t < std::size(kNameTables); ++t) {
    offsets.Add(std::string(kNameTables[t].Name), fmt::format("0x{:X}", kNameTables[t].Offset));
    tables.Add(std::string(kNameTables[t].Name), Strings(strings[t]));
  }
  const json::Value* ranges = resolver.Find("source_ranges");
  json::Value filenames = json::Value::EmptyObject();
  filenames.Add("registry_id", "VULDO_HUMANOID_SOURCE_FILENAME_REGISTRY_V01");
  filenames.Add("registry_version", "V01");
  filenames.Add("source_module_sha256", sources.ModuleSha256);
  filenames.Add("source_offsets", std::move(offsets));
  filenames.Add("tables", std::move(tables));
  // A resolver without ranges gives an explicit null, so the member is present either way.
  filenames.Add("selector_source_ranges", ranges != nullptr ? *ranges : json::Value(nullptr));
  filenames.Add("selector_registry_id", kResolverId);
  filenames.Add("authority_status", "EXACT_UNPACKED_KVD_BYTES_AND_SELECTOR_SEMANTICS");
  filenames.Add("unresolved", json::Value::EmptyArray());
  return filenames;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
