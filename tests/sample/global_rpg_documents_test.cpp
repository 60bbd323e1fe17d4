// The global rules documents rebuilt from the sample's executable and spell lists show the sample's tables,
// and the rules registry loads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "compilers/router/content_router.h"
#include "compilers/rpg/global_rpg_compiler.h"
#include "content/context.h"
#include "rules/rpg/registry.h"
#include "sample/generator.h"
#include "sample/sample_folder.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Rpg = VuldoInProcessGlobalRpgCompilerV01;

// A world of seed 1 in a temporary folder of its own, with the compiler's inputs read back from
// it. A test can change Inputs in memory and call Build directly, or change the folder through
// SetSpellCost and go through a context. The two must agree when Measure is called, since it takes
// the executable's figures from the folder and the other digests from Inputs.
struct SampleInputs {
  testing::TempDirectory Temp;
  // Members are initialised in the order of their declaration, so Temp must stay above this line,
  // which uses it.
  std::filesystem::path Folder = Temp / "world";
  VuldoCompilerInputs Inputs;

  SampleInputs() {
    WriteSampleFolder(Folder, GenerateSampleWorld(1));
    Read();
  }

  // Fills Inputs from the folder as it stands now. It must run again after each write to the
  // folder, or Measure would pin digests of the old bytes.
  void Read() {
    const auto session = VuldoSourceSession::OpenValidated(Folder);
    Inputs.Module = session->UnpackedExecutable();
    for (const Rpg::SourceSpec& source : Rpg::Sources)
      Inputs.Files[std::string(source.Name)] = session->Provider().ReadAllBytes(source.Name).Bytes;
  }

  // What the release measures of the copy as it is now.
  ReleaseProfile Measure() const {
    // A new session sees the files as they are on disk at this call, not as they were when the
    // fixture was made.
    const auto session = VuldoSourceSession::OpenValidated(Folder);
    const VuldoFileBlob packed = session->Provider().ReadAllBytes("KVD.EXE");
    ReleaseProfile profile;
    // The length and the first digest are those of the packed KVD.EXE; UnpackedSha256 below is
    // that of the image unpacked from it, which the table tests change.
    profile.Files.KvdExeLength = static_cast<std::int64_t>(packed.Bytes->size());
    profile.Files.KvdExeSha256 = Sha256HexLower(*packed.Bytes);
    profile.Executable.UnpackedSha256 = Sha256HexLower(*session->UnpackedExecutable());
    ReleaseProfileCompilers& pins = profile.Compilers;
    pins.ClassesDatSha256 = Sha256HexLower(Inputs.File("CLASSES.DAT"));
    pins.SpellMkrTxtSha256 = Sha256HexLower(Inputs.File("SPELLMKR.TXT"));
    pins.SpellMkrTxtLength = static_cast<std::int64_t>(Inputs.File("SPELLMKR.TXT").size());
    pins.CustomSpellsSha256 = Sha256HexLower(Inputs.File("SPELLS.65"));
    pins.SpellListSha256 = Sha256HexLower(Inputs.File("SPELLS.LST"));
    // The subtype total and the document digests are taken from a build of these same inputs, so
    // the profile agrees with the copy from the start. Tests get a mismatch by changing the folder
    // or one pin afterwards.
    const VuldoCompilerOutput output = Rpg::Build(Inputs);
    pins.SpellEffectSubtypeTotal = output.Figures.SpellEffectSubtypeTotal;
    pins.Documents = output.Measured;
    return profile;
  }

  // Makes a context that holds the given profile and reads its source from the folder, not from
  // Inputs. The profile is not measured again here: one measured before SetSpellCost and activated
  // after it describes bytes that the folder no longer has.
  std::shared_ptr<VuldoContentContext> Activate(const ReleaseProfile& profile) const {
    auto context = std::make_shared<VuldoContentContext>(profile);
    const std::string root = Folder.string();
    // The digest passed here is that of the path's text, not of the folder's contents.
    context->SourceRuntime().Activate(
        {root, root, root, Sha256HexLower(root), nullptr, VuldoSourceSession::OpenValidated(Folder)});
    return context;
  }

  // Writes a spell list in which spell 12 costs `cost`, as both copies of the list.
  void SetSpellCost(std::uint8_t cost) {
    VuldoBytes list = Inputs.File("SPELLS.LST");
    // A spell record is 85 bytes long with its cost at byte 50, so the cost of spell 12 lies at 12
    // * 85 + 50 = 1070.
    list[12 * 85 + 50] = cost;
    // Both files get the same bytes, because the build stops with ORIGINAL_SPELL_REGISTRIES_DIFFER
    // when they disagree.
    WriteFile(Folder / "SPELLS.LST", list);
    WriteFile(Folder / "SPELLSG.65", list);
    Read();
  }

  // Takes the bare file name; the build's keys carry AssetPrefix before it.
  json::Value Document(const VuldoCompilerOutput& output, std::string_view name) const {
    const VuldoCompiledDocument* document = output.Find(std::string(Rpg::AssetPrefix) + std::string(name));
    EXPECT_NE(document, nullptr) << name;
    return json::Parse(std::string(document->Bytes.begin(), document->Bytes.end()));
  }
};

TEST(SampleGlobalRpgDocuments, BuildsTheTwentyDocumentsTheSameEveryTime) {
  const SampleInputs sample;
  const VuldoCompilerOutput output = Rpg::Build(sample.Inputs);
  ASSERT_EQ(output.Documents.size(), 20u);
  EXPECT_EQ(output.Figures.SpellEffectSubtypeTotal, 58);
  // Compares whole documents, keys and bytes alike. The release pins them by digest, so a build
  // that varied from run to run could not be served.
  EXPECT_EQ(Rpg::Build(sample.Inputs).Documents, output.Documents);
  for (const VuldoCompiledDocument& document : output.Documents) {
    SCOPED_TRACE(document.Key);
    EXPECT_EQ(document.Bytes.back(), '\n');
  }
}

// Hands the built documents to the registry in the order of RequiredArtifactFileNames. The texts
// carry no names, so text i must be the document of name i, and the output must hold each of those
// names.
VuldoGlobalRpgRegistryV01 LoadRules(const VuldoCompilerOutput& output) {
  VuldoGlobalRpgRegistryV01::DocumentTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const VuldoCompiledDocument* document = output.Find(
        std::string(Rpg::AssetPrefix) + std::string(VuldoGlobalRpgRegistryV01::RequiredArtifactFileNames[i]));
    texts[i] = std::string(document->Bytes.begin(), document->Bytes.end());
  }
  return VuldoGlobalRpgRegistryV01::LoadFromTexts(texts);
}

TEST(SampleGlobalRpgDocuments, TheRulesRegistryLoadsTheSamplesClassesAndSpells) {
  const SampleInputs sample;
  const VuldoGlobalRpgRegistryV01 rules = LoadRules(Rpg::Build(sample.Inputs));
  ASSERT_EQ(rules.Classes.size(), 18u);
  EXPECT_EQ(rules.Classes[0].OriginalName, "Mage");
  EXPECT_EQ(rules.Classes[1].OriginalName, "Oathblade");
  // These are the filled slots, not the room in the list: the next slot, 64, is empty, and filling
  // it stops the build, as a case further down shows.
  ASSERT_EQ(rules.Spells.size(), 64u);
  EXPECT_EQ(rules.Spells[0].OriginalName, "Second Wind");
  EXPECT_EQ(rules.Spells[0].StoredPointCost, 40);
  EXPECT_EQ(rules.Spells[12].StoredPointCost, 35);
  EXPECT_EQ(rules.Effects.size(), 25u);
  EXPECT_EQ(rules.Artifacts.size(), 16u);
}

TEST(SampleGlobalRpgDocuments, TheDocumentsHoldTheSamplesTablesByTheirRules) {
  const SampleInputs sample;
  const VuldoCompilerOutput output = Rpg::Build(sample.Inputs);

  // Class codes 32, 33, 34 with dispatch bytes 2, 0, 1; code 35; code 230; code 199 without bit 0x20.
  const json::Value classes = sample.Document(output, "VULDO_CLASS_REGISTRY_V01.json");
  // Class is the index from zero in the records. The halves and quarters are cut before they are
  // added: for I = 51 the rows give 102, 51 + 25 = 76, 51 + 12 + 25 = 88, then 153 in BX with 0 in
  // AX, then 51, then 0.
  const struct {
    std::size_t Class;
    const char* Formula;
  } formulas[] = {
      {0, "AX=BX=low16(2*I)"},
      {1, "AX=BX=low16(I+floor(I/2))"},
      {2, "AX=BX=low16(I+floor(I/4)+floor(I/2))"},
      {3, "BX=low16(3*I); AX=0"},
      {6, "AX=BX=low16(I)"},
      {7, "AX=BX=0"},
  };
  for (const auto& f : formulas) {
    SCOPED_TRACE(f.Class);
    EXPECT_EQ(classes.Find("records")
                  ->Items()[f.Class]
                  .Find("magicka_formula_for_converted_intelligence_I")
                  ->AsString(),
              f.Formula);
  }

  // Race 0 variant 0 starts with a Strength byte of 135: (135 * 100 + 128) / 256 = 53.
  const json::Value races = sample.Document(output, "VULDO_RACE_REGISTRY_V01.json");
  const json::Value& variant = races.Find("records")->Items()[0].Find("variants")->Items()[0];
  EXPECT_EQ(variant.Find("encoded_attribute_baselines")->Find("Strength")->AsInt64(), 135);
  // Adding 128, half of the divisor, rounds to the nearest: 13500 / 256 is about 52.7, which
  // integer division alone would cut to 52.
  EXPECT_EQ(variant.Find("rounded_percent_equivalents")->Find("Strength")->AsInt64(), 53);
  // The order of the members matters as well as their values, since a document is pinned by the
  // digest of its bytes.
  EXPECT_EQ(variant.Members()[0].Name, "encoded_attribute_baselines");

  // Effect 0 prices its four subtypes by formulas 4, 16, 5, 5; effect 1 has one subtype and prices it by its
  // dispatch byte 2; effect 8 asks no least target (255); effect 9 prices all eight subtypes by formula 17.
  const json::Value effects = sample.Document(output, "VULDO_SPELL_EFFECT_REGISTRY_V01.json");
  // The return type auto drops any reference, so the caller gets a vector of its own, which a
  // range-for over the call keeps alive until the loop ends.
  const auto subtypes = [&](std::size_t effect) {
    return effects.Find("records")->Items()[effect].Find("spellmaker_subtypes")->Items();
  };
  std::vector<std::int64_t> first;
  for (const json::Value& subtype : subtypes(0)) first.push_back(subtype.Find("formula_id")->AsInt64());
  EXPECT_EQ(first, (std::vector<std::int64_t>{4, 16, 5, 5}));
  ASSERT_EQ(subtypes(1).size(), 1u);
  EXPECT_EQ(subtypes(1)[0].Find("subtype_id")->AsInt64(), 0);
  EXPECT_EQ(subtypes(1)[0].Find("original_name")->AsString(), "Burning Health");
  EXPECT_EQ(subtypes(1)[0].Find("formula_id")->AsInt64(), 2);
  // The 255 of the table shows here as 65535, all ones in the sixteen bits of this field.
  EXPECT_EQ(subtypes(8)[0].Find("minimum_target_u16")->AsInt64(), 65535);
  EXPECT_EQ(subtypes(9).size(), 8u);
  for (const json::Value& subtype : subtypes(9)) EXPECT_EQ(subtype.Find("formula_id")->AsInt64(), 17);
  EXPECT_EQ(effects.Find("status")->AsString(), "FROZEN_IMPLEMENTED_V02_PRODUCT_SPELLMAKER");
  EXPECT_EQ(effects.Find("description_templates")->Find("sha256")->AsString(),
            Sha256HexLower(sample.Inputs.File("SPELLMKR.TXT")));

  // Creature 5 resists by mask 8, the bit of cold; creature 11 by mask 4, fire; the rat by none.
  const json::Value resistance = sample.Document(output, "VULDO_RESISTANCE_IMMUNITY_PROFILE_V01.json");
  // The records count from zero and the creatures from one: creature 5 is record 4, creature 11 is
  // record 10 and the rat is record 0.
  const auto direct = [&](std::size_t monster) {
    std::vector<std::string> names;
    for (const json::Value& name :
         resistance.Find("records")->Items()[monster].Find("direct_element_bits")->Items())
      names.push_back(name.AsString());
    return names;
  };
  EXPECT_EQ(direct(4), std::vector<std::string>{"Cold"});
  EXPECT_EQ(direct(10), std::vector<std::string>{"Fire"});
  EXPECT_TRUE(direct(0).empty());

  // The manifest lists the other nineteen by their served bytes, the spellmaker profile before "SPELL_".
  const json::Value manifest = sample.Document(output, "VULDO_GLOBAL_RPG_CONTRACT_MANIFEST_V01.json");
  const std::vector<json::Value>& listed = manifest.Find("records")->Items();
  // The manifest is the twentieth document and leaves itself out, as it could not hold a digest of
  // its own final bytes.
  ASSERT_EQ(listed.size(), 19u);
  std::vector<std::string> paths;
  for (const json::Value& record : listed) {
    const std::string path = record.Find("path")->AsString();
    paths.push_back(path);
    const VuldoCompiledDocument* document = output.Find(std::string(Rpg::AssetPrefix) + path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(record.Find("size")->AsInt64(), static_cast<std::int64_t>(document->Bytes.size()));
    EXPECT_EQ(record.Find("sha256")->AsString(), Sha256HexLower(document->Bytes));
  }
  // In byte order "M" comes before "_", so SPELLMAKER precedes SPELL_EFFECT. An order that passed
  // over the underscore would compare "M" with "E" and swap the two.
  EXPECT_EQ(paths[15], "VULDO_SPELLMAKER_PROFILE_V01.json");
  EXPECT_EQ(paths[16], "VULDO_SPELL_EFFECT_REGISTRY_V01.json");
}

// What the copy holds, not what the code expects: a renamed class and a dearer spell show in the registries.
TEST(SampleGlobalRpgDocuments, AChangedClassNameAndSpellCostShowInTheRegistries) {
  SampleInputs sample;
  // Inputs holds its files by shared pointer, so the change is made in a copy and the pointer is
  // then replaced.
  auto image = std::make_shared<VuldoBytes>(*sample.Inputs.Module);
  const std::string renamed = "Magi";
  // The new name has as many letters as "Mage", so it is written over the old one in place and the
  // bytes after it stay as they were.
  std::copy(renamed.begin(), renamed.end(), image->begin() + 0x3E462);
  sample.Inputs.Module = image;
  auto spells = std::make_shared<VuldoBytes>(sample.Inputs.File("SPELLS.LST"));
  (*spells)[12 * 85 + 50] = 99;
  // Both names get the same object, so the build's comparison of the two lists passes.
  sample.Inputs.Files["SPELLS.LST"] = spells;
  sample.Inputs.Files["SPELLSG.65"] = spells;

  // Build is called directly, with no release profile in play. Through a context the changed list
  // would be refused by its digest before its contents could show.
  const VuldoCompilerOutput output = Rpg::Build(sample.Inputs);
  const VuldoGlobalRpgRegistryV01 rules = LoadRules(output);
  EXPECT_EQ(rules.Classes[0].OriginalName, "Magi");
  EXPECT_EQ(rules.Spells[12].StoredPointCost, 99);
  const json::Value classes = sample.Document(output, "VULDO_CLASS_REGISTRY_V01.json");
  EXPECT_EQ(classes.Find("records")->Items()[0].Find("original_name")->AsString(), "Magi");
  // The class name stands in a second document too, beside its formula, and must follow the
  // executable there as well.
  const json::Value formulas = sample.Document(output, "VULDO_DERIVED_STAT_PROFILE_V01.json");
  EXPECT_EQ(formulas.Find("magicka")->Find("class_formulas")->Items()[0].Find("class")->AsString(), "Magi");
}

// Each broken table or file stops the build with its own code.
TEST(SampleGlobalRpgDocuments, ABrokenTableStopsTheBuild) {
  const SampleInputs sample;
  using Image = VuldoBytes;
  const struct {
    // The tail of a code tells where the build stopped. Writing 254 at 0x40F07, the dispatch byte
    // of effect 0, gives ":0:254", and writing 16 one byte further on, for effect 1, gives
    // ":1:16".
    std::string Code;
    // Each row sets one of the two functions and leaves the other null. The lambdas must capture
    // nothing, or they would not convert to these plain function pointers.
    void (*BreakImage)(Image&);
    // An X at byte 52 makes a slot count as filled. At 64 * 85 + 52 = 5492 it fills the slot right
    // after the 64 used ones, and the count of 65 is refused. At 70 * 85 + 52 = 6002 it leaves
    // slots 64 to 69 empty before it; that makes 65 too, yet the order is what gets reported. Both
    // lists change together, so that their comparison does not stop the build first.
    void (*BreakSpells)(Image& list, Image& copy, Image& custom);
  } cases[] = {
      {"CLASS_CODE_INDEX_ALIGNMENT_INVALID:3", [](Image& m) { m[0x3E450 + 3] = 36; }, nullptr},
      {"ARMOR_HIT_THRESHOLD_TABLE_CHANGED", [](Image& m) { m[0x43C91 + 2] = 11; }, nullptr},
      {"SHIELD_POINTER_TABLE_CHANGED", [](Image& m) { m[0x417C5] = 0; }, nullptr},
      {"CONDITION_THRESHOLD_TABLE_CHANGED", [](Image& m) { m[0x417EA] = 2; }, nullptr},
      {"ELEMENT_INTRINSIC_TABLE_CHANGED", [](Image& m) { m[0x43744 + 4] = 1; }, nullptr},
      {"EFFECT_ELEMENT_FLAG_INVALID:3", [](Image& m) { m[0x40E58 + 3] = 2; }, nullptr},
      {"MATERIAL_ROLL_PARTITION_INVALID", [](Image& m) { m[0x3E080 + 6] = 100; }, nullptr},
      {"SPELLMAKER_FORMULA_DISPATCH_CHANGED", [](Image& m) { m[0x411C4] ^= 1; }, nullptr},
      {"SPELLMAKER_SPECIAL_DISPATCH_CHANGED:0:254", [](Image& m) { m[0x40F07] = 254; }, nullptr},
      {"SPELLMAKER_DIRECT_DISPATCH_INVALID:1:16", [](Image& m) { m[0x40F07 + 1] = 16; }, nullptr},
      {"ORIGINAL_SPELL_REGISTRIES_DIFFER", nullptr, [](Image&, Image& copy, Image&) { copy[3] ^= 1; }},
      {"CUSTOM_SPELL_TEMPLATE_NOT_EMPTY", nullptr, [](Image&, Image&, Image& custom) { custom[100] = 1; }},
      {"ORIGINAL_POPULATED_SPELL_COUNT_CHANGED:65", nullptr,
       [](Image& list, Image& copy, Image&) { list[64 * 85 + 52] = copy[64 * 85 + 52] = 'X'; }},
      {"ORIGINAL_SPELL_SLOT_ORDER_CHANGED:70", nullptr,
       [](Image& list, Image& copy, Image&) { list[70 * 85 + 52] = copy[70 * 85 + 52] = 'X'; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    VuldoCompilerInputs inputs = sample.Inputs;
    // Copying the inputs copies only pointers to the bytes. Each blob that a case may change is
    // therefore cloned, or the damage of one case would stay in sample for the cases after it.
    auto image = std::make_shared<Image>(*inputs.Module);
    auto list = std::make_shared<Image>(inputs.File("SPELLS.LST"));
    auto copy = std::make_shared<Image>(inputs.File("SPELLSG.65"));
    auto custom = std::make_shared<Image>(inputs.File("SPELLS.65"));
    if (c.BreakImage) c.BreakImage(*image);
    if (c.BreakSpells) c.BreakSpells(*list, *copy, *custom);
    inputs.Module = image;
    inputs.Files["SPELLS.LST"] = list;
    inputs.Files["SPELLSG.65"] = copy;
    inputs.Files["SPELLS.65"] = custom;
    EXPECT_VULDO_ERROR(Rpg::Build(inputs), ErrorKind::InvalidOperation, "VULDO_R35_GLOBAL_RPG_" + c.Code);
  }
}

// Reads one spell's cost from the bytes of a served spell registry. The spell is counted from
// zero, as in SetSpellCost, and the value comes from a sixteen-bit field, so the cast loses
// nothing.
std::uint16_t SpellCost(const VuldoBytes& registry, std::size_t spell) {
  const json::Value document = json::Parse(std::string(registry.begin(), registry.end()));
  return static_cast<std::uint16_t>(
      document.Find("records")->Items()[spell].Find("stored_point_cost_u16")->AsInt64());
}

// Three results must agree for each key: the bytes of a direct build from Inputs, the bytes that
// the router serves from the folder, and the digest that the profile pins.
TEST(SampleGlobalRpgDocuments, TheRouterServesEveryDocumentWithTheBytesTheBuildMeasured) {
  const SampleInputs sample;
  const ReleaseProfile profile = sample.Measure();
  const auto context = sample.Activate(profile);
  const VuldoCompilerOutput output = Rpg::Build(sample.Inputs);
  for (const VuldoCompiledDocument& document : output.Documents) {
    SCOPED_TRACE(document.Key);
    const VuldoBytes served = VuldoInProcessRegistryContentProviderV01::BuildCanonicalAsset(
        *context, GlobalRpgProducer, document.Key);
    EXPECT_EQ(served, document.Bytes);
    const ReleaseProfileDocument* row = profile.Compilers.FindDocument(document.Key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Sha256, Sha256HexLower(served));
  }
}

TEST(SampleGlobalRpgDocuments, AChangedSpellListIsRefusedAndNothingIsKept) {
  SampleInputs sample;
  // Measured before the list changes, so that its pins describe the old bytes. Moving this below
  // SetSpellCost would leave nothing to refuse.
  const ReleaseProfile profile = sample.Measure();
  const std::string spells = std::string(Rpg::AssetPrefix) + "VULDO_SPELL_REGISTRY_V01.json";
  sample.SetSpellCost(99);
  const auto context = sample.Activate(profile);
  EXPECT_VULDO_ERROR(Rpg::RequireCanonicalAsset(*context, spells), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_SOURCE_SHA256_MISMATCH:SPELLS.LST");
  // The failed build left nothing behind: under a profile of the changed copy the next context serves it.
  const auto changed = sample.Activate(sample.Measure());
  EXPECT_EQ(SpellCost(Rpg::RequireCanonicalAsset(*changed, spells), 12), 99);
  // The first context still refuses after another has served the same key, so a document built
  // under one profile does not answer for another.
  EXPECT_VULDO_ERROR(Rpg::RequireCanonicalAsset(*context, spells), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_SOURCE_SHA256_MISMATCH:SPELLS.LST");

  // A subtype total that the release did not measure is refused too.
  ReleaseProfile other_total = sample.Measure();
  // Only this pin is altered, so the digests of the sources still match and the build gets as far
  // as its total. The error ends with the 58 that was built, not with the 57 that was pinned.
  other_total.Compilers.SpellEffectSubtypeTotal = 57;
  EXPECT_VULDO_ERROR(Rpg::RequireCanonicalAsset(*sample.Activate(other_total), spells),
                     ErrorKind::InvalidOperation, "VULDO_R35_GLOBAL_RPG_EFFECT_SUBTYPE_TOTAL_CHANGED:58");
}

// Both copies are served under the same key and differ in the cost of spell 12, so a store shared
// by key alone would show up as a wrong cost.
TEST(SampleGlobalRpgDocuments, EachContextKeepsTheDocumentsOfItsOwnCopy) {
  SampleInputs first;
  SampleInputs second;
  second.SetSpellCost(99);
  const std::string spells = std::string(Rpg::AssetPrefix) + "VULDO_SPELL_REGISTRY_V01.json";
  const auto a = first.Activate(first.Measure());
  const auto b = second.Activate(second.Measure());
  EXPECT_EQ(SpellCost(Rpg::RequireCanonicalAsset(*a, spells), 12), 35);
  EXPECT_EQ(SpellCost(Rpg::RequireCanonicalAsset(*b, spells), 12), 99);
  // The first context is asked again after the second has built its own document, which would show
  // if that build had replaced the first one's.
  EXPECT_EQ(SpellCost(Rpg::RequireCanonicalAsset(*a, spells), 12), 35);
}

}  // namespace
}  // namespace vuldo
