/*
 * Builds the citizen dialogue catalog from synthetic template and name chunk files and checks its
 * content, its refusals and the lookups that serve it. Sections and NameLists make a complete
 * valid input, Inputs encodes it in memory, and the refusal tests spoil one part of it. For the
 * lookups, AddDialogueFiles writes the same files into an install and pins their hashes and the
 * measured catalog in its profile. Activating the install then yields the context through which
 * assets, directions and holiday notices are requested.
 */
#include "compilers/dialogue/citizen_dialogue_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/reader.h"
#include "compilers/compiler_fixture.h"
#include "compilers/router/content_router.h"
#include "encoders/world/name_chunk_writer.h"
#include "encoders/world/template_writer.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;
using ::testing::HasSubstr;
using testing::Install;
using Texts = std::vector<std::string>;

// Section labels have four digits, so 47 becomes "0047".
std::string Label(int number) { return fmt::format("{:04}", number); }

// The number at the end is the position in the list, which lets a lookup test tell exactly which
// entry it received.
Texts Numbered(const std::string& stem, int count) {
  Texts texts;
  for (int i = 0; i < count; ++i) texts.push_back(stem + " " + std::to_string(i));
  return texts;
}

// Every section that the catalog and the lookups use, with the counts they require.
std::vector<TemplateSectionToWrite> Sections() {
  std::vector<TemplateSectionToWrite> sections;
  // Fifteen holiday sections, so notice index i comes from section 47 + i.
  for (int n = 47; n <= 61; ++n) sections.push_back({Label(n), {"Holiday " + std::to_string(n)}});
  for (int n = 100; n <= 129; ++n)
    sections.push_back({Label(n), Numbered("Greeting " + std::to_string(n), 2)});
  for (int n : {159, 160}) sections.push_back({Label(n), {"Rumour " + std::to_string(n)}});
  sections.push_back({"0260", Numbered("north", 8)});
  sections.push_back({"0261", Numbered("south", 8)});
  sections.push_back({"0262", Numbered("Occupation", 100)});
  // One section for each of the hundred occupations in 0262: occupation i is described by section
  // 263 + i.
  for (int n = 263; n <= 362; ++n) sections.push_back({Label(n), Numbered("Work " + std::to_string(n), 3)});
  sections.push_back({"0363", Numbered("Joke", 24)});
  for (int n = 364; n <= 371; ++n) sections.push_back({Label(n), Numbered("Oath " + std::to_string(n), 10)});
  return sections;
}

// The compiler requires 58 lists; the count is a parameter so that a test can supply 57.
std::vector<Texts> NameLists(int count = 58) {
  std::vector<Texts> lists;
  for (int i = 0; i < count; ++i) lists.push_back(Numbered("Chunk" + std::to_string(i), 2));
  return lists;
}

VuldoBytes Bytes(std::string_view text) { return {text.begin(), text.end()}; }

VuldoCompilerInputs Inputs(const std::vector<TemplateSectionToWrite>& sections,
                           const std::vector<Texts>& lists = NameLists()) {
  VuldoCompilerInputs inputs;
  inputs.Files["TEMPLATE.DAT"] = std::make_shared<const VuldoBytes>(Bytes(WriteTemplateDat(sections)));
  inputs.Files["NAMECHNK.DAT"] = std::make_shared<const VuldoBytes>(WriteNameChunks(lists));
  return inputs;
}

// The install with both files, and a profile that pins them and the catalog that they give.
void AddDialogueFiles(Install& install) {
  const VuldoCompilerInputs inputs = Inputs(Sections());
  WriteFile(install.Folder.Path() / "TEMPLATE.DAT", inputs.File("TEMPLATE.DAT"));
  WriteFile(install.Folder.Path() / "NAMECHNK.DAT", inputs.File("NAMECHNK.DAT"));
  install.Profile.Compilers.TemplateDatSha256 = Sha256HexLower(inputs.File("TEMPLATE.DAT"));
  install.Profile.Compilers.NameChnkDatSha256 = Sha256HexLower(inputs.File("NAMECHNK.DAT"));
  // The pins come from building the same inputs, so the catalog served later must match them in
  // length and hash.
  install.Profile.Compilers.Documents = Dialogue::Build(inputs).Measured;
}

TEST(CitizenDialogueCompiler, BuildsTheCatalogFromTheTemplatesAndNameChunks) {
  const VuldoCompilerOutput output = Dialogue::Build(Inputs(Sections()));
  ASSERT_EQ(output.Documents.size(), 1u);
  EXPECT_EQ(output.Documents[0].Key, Dialogue::AssetKey);
  // A second build from equal inputs must give identical documents, because the profile pins the
  // output by its hash.
  EXPECT_EQ(Dialogue::Build(Inputs(Sections())).Documents, output.Documents);
  const std::string text(output.Documents[0].Bytes.begin(), output.Documents[0].Bytes.end());
  // The exact indentation and line ends are part of the contract too, since the hash covers the
  // bytes and not the parsed values.
  EXPECT_TRUE(text.starts_with("{\n  \"jokes\": [\n    \"Joke 0\",\n"));
  const json::Value catalog = json::Parse(text);
  // The 32 sections are the thirty from 0100 to 0129 plus 0159 and 0160; the others go into lists
  // of their own.
  EXPECT_EQ(catalog.Find("sections")->Members().size(), 32u);
  EXPECT_EQ(catalog.Find("sections")->Members().back().Name, "0160");
  EXPECT_EQ(catalog.Find("occupations")->Items().size(), 100u);
  // Description 99 comes from section 263 + 99 = 362, and item 2 is its third text.
  EXPECT_EQ(catalog.Find("occupation_descriptions")->Items()[99].Items()[2].AsString(), "Work 362 2");
  EXPECT_EQ(catalog.Find("oaths_by_province")->Items()[7].Items()[0].AsString(), "Oath 371 0");
  EXPECT_EQ(catalog.Find("name_chunks")->Items().size(), 58u);
  // The catalog records the hash of the template file it was built from.
  EXPECT_EQ(catalog.Find("template_source_sha256")->AsString(),
            Sha256HexLower(Inputs(Sections()).File("TEMPLATE.DAT")));
}

TEST(CitizenDialogueCompiler, RefusesSectionsAndNameChunksThatDoNotFit) {
  auto sections = Sections();
  for (auto& section : sections)
    if (section.Label == "0262") section.Items.pop_back();
  EXPECT_VULDO_ERROR(Dialogue::Build(Inputs(sections)), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_TEMPLATE_SECTION_COUNT_MISMATCH:0262:99");
  sections = Sections();
  std::erase_if(sections, [](const auto& section) { return section.Label == "0129"; });
  EXPECT_VULDO_ERROR(Dialogue::Build(Inputs(sections)), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_REQUIRED_TEMPLATE_SECTION_MISSING:0129");
  VuldoCompilerInputs repeated = Inputs(Sections());
  // The repeated section is appended to the encoded bytes, after the valid file, so everything
  // before it is still complete.
  VuldoBytes doubled = repeated.File("TEMPLATE.DAT");
  const VuldoBytes extra = Bytes("#0262\r\nAgain\r\n");
  doubled.insert(doubled.end(), extra.begin(), extra.end());
  repeated.Files["TEMPLATE.DAT"] = std::make_shared<const VuldoBytes>(doubled);
  EXPECT_VULDO_ERROR(Dialogue::Build(repeated), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_DUPLICATE_TEMPLATE_SECTION:0262");
  EXPECT_VULDO_ERROR(Dialogue::Build(Inputs(Sections(), NameLists(57))), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_NAME_CHUNK_COUNT_MISMATCH:57");

  // A record is a two-byte length with the low byte first, a count byte, and then strings ended by
  // zero. The length counts the whole record, so 2 is too small even for the three header bytes.
  EXPECT_VULDO_ERROR(Dialogue::ParseNameChunks(VuldoBytes{2, 0, 0}), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_INVALID_NAME_RECORD:0");
  // The first record takes exactly 5 bytes; the two left at offset 5 cannot hold another header.
  // This error reports the offset.
  EXPECT_VULDO_ERROR(Dialogue::ParseNameChunks(VuldoBytes{5, 0, 1, 'a', 0, 5, 0}), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_TRUNCATED_NAME_HEADER:5");
  // The second record promises one string, but its 5 bytes end before a zero. Here the number is
  // the index of the record, not its offset.
  EXPECT_VULDO_ERROR(Dialogue::ParseNameChunks(VuldoBytes{5, 0, 1, 'a', 0, 5, 0, 1, 'b', 'c'}),
                     ErrorKind::InvalidData, "CITIZEN_DIALOGUE_UNTERMINATED_NAME_STRING:1");
  // The length says 6, but the one announced string ends after 5 bytes, so 'x' is left over.
  EXPECT_VULDO_ERROR(Dialogue::ParseNameChunks(VuldoBytes{6, 0, 1, 'a', 0, 'x'}), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_NAME_RECORD_RESIDUE:0");
  // A no-break space in a name chunk stays as it is.
  EXPECT_EQ(Dialogue::ParseNameChunks(VuldoBytes{6, 0, 1, 'a', 0xFF, 0}), (std::vector<Texts>{{"a\u00a0"}}));
}

TEST(CitizenDialogueCompiler, ServesTheCheckedCatalogAndTheLookups) {
  // A leading backslash and backslashes as separators are accepted, but a leading space or a
  // different letter case is not.
  EXPECT_TRUE(Dialogue::SupportsAsset(
      "\\Vuldo\\ClassicOriginal\\Population\\Resources\\VuldoCitizenDialogueCatalogV01.json"));
  EXPECT_FALSE(Dialogue::SupportsAsset(" " + std::string(Dialogue::AssetKey)));
  EXPECT_FALSE(Dialogue::SupportsAsset(
      "vuldo/ClassicOriginal/Population/Resources/VuldoCitizenDialogueCatalogV01.json"));

  Install install;
  AddDialogueFiles(install);
  const auto context = install.Activate();
  const VuldoBytes catalog = Dialogue::RequireCanonicalAsset(*context, Dialogue::AssetKey);
  EXPECT_EQ(catalog, Dialogue::Build(Inputs(Sections())).Documents[0].Bytes);
  // The general content provider must return the same bytes as the direct call.
  EXPECT_EQ(VuldoInProcessRegistryContentProviderV01::BuildCanonicalAsset(
                *context, "GLOBAL_RPG_AUTHORITY_GRAPH_V01", Dialogue::AssetKey),
            catalog);
  EXPECT_EQ(Dialogue::RequireDirectionSection(*context, 261), Numbered("south", 8));
  // Index 14 is the last notice: 47 + 14 = 61.
  EXPECT_EQ(Dialogue::RequireHolidayNotice(*context, 14), "Holiday 61");
  // The same through the current context.
  const auto before = VuldoContentContext::Install(context);
  EXPECT_EQ(VuldoOriginalHolidayNoticeTextV01::Require(0), "Holiday 47");
  EXPECT_EQ(VuldoOriginalCitizenDirectionsV01::RequireSection(260), Numbered("north", 8));
  // Puts the previous context back, since the installed one is global and would otherwise stay in
  // force for later tests.
  VuldoContentContext::Install(before);
  EXPECT_VULDO_ERROR(Dialogue::RequireDirectionSection(*context, 259), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Dialogue::RequireHolidayNotice(*context, 15), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  // The rejected key is quoted unchanged, including its leading space.
  EXPECT_VULDO_ERROR(Dialogue::RequireCanonicalAsset(*context, " x"), ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_ASSET_UNSUPPORTED: x");
}

TEST(CitizenDialogueCompiler, RefusesACopyThatTheProfileDoesNotPin) {
  Install install;
  AddDialogueFiles(install);
  // Keeps the correct pins, both to restore the profile between the steps and to give the hashes
  // expected in the messages.
  const ReleaseProfile measured = install.Profile;

  // Only the pin changes, not the file, so the messages carry the actual hash. The catalog and the
  // holiday lookup both check the template, each with its own error prefix.
  install.Profile.Compilers.TemplateDatSha256 = std::string(64, '0');
  const auto other_template = install.Activate();
  EXPECT_VULDO_ERROR(Dialogue::RequireCanonicalAsset(*other_template, Dialogue::AssetKey),
                     ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_TEMPLATE_SHA256_MISMATCH:" + *measured.Compilers.TemplateDatSha256);
  EXPECT_VULDO_ERROR(Dialogue::RequireHolidayNotice(*other_template, 0), ErrorKind::InvalidData,
                     "HOLIDAY_NOTICE_TEMPLATE_SHA256_MISMATCH:" + *measured.Compilers.TemplateDatSha256);

  // The template pin must be right again, or its check would fail before the output is compared.
  install.Profile = measured;
  install.Profile.Compilers.Documents.clear();
  // With no document pinned, the refusal is reported as a length mismatch with the length that was
  // built.
  const std::size_t length = Dialogue::Build(Inputs(Sections())).Documents[0].Bytes.size();
  EXPECT_VULDO_ERROR(Dialogue::RequireCanonicalAsset(*install.Activate(), Dialogue::AssetKey),
                     ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_OUTPUT_LENGTH_MISMATCH:" + std::to_string(length));

  install.Profile = measured;
  // The pinned length is still correct, so the length check passes and the hash comparison is
  // reached.
  install.Profile.Compilers.Documents[0].Sha256 = std::string(64, '0');
  EXPECT_VULDO_ERROR(Dialogue::RequireCanonicalAsset(*install.Activate(), Dialogue::AssetKey),
                     ErrorKind::InvalidData,
                     "CITIZEN_DIALOGUE_OUTPUT_SHA256_MISMATCH:" + measured.Compilers.Documents[0].Sha256);
}

}  // namespace
}  // namespace vuldo
