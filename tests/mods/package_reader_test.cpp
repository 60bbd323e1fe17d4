/*
 * Checks how a mod folder or .vulpak archive becomes a loaded package, and which diagnostics come
 * out when the input breaks a rule. Manifest and content tests hand entries straight to
 * ParseNormalizedEntries, while archive and folder tests write real files under a temporary
 * directory and go through LoadFromPath. Failures are reported as diagnostics in the returned
 * package, and their order is part of what is checked. The hash test joins both routes: a folder
 * and an archive with the same files must give the same ContentSha256.
 */
#include "mods/package_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace vuldo {
namespace {

namespace Reader = VuldoVulpakPackageReaderV01;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Deliberately loose JSON: it has a trailing comma and a comment, and gives capabilities as names
// in varying case and as a number. Tests that use it also show that the reader accepts all of
// this.
constexpr std::string_view kManifest =
    R"({"id": "better.swords", "name": "Better swords", "version": "1.2.0",
        "capabilities": ["DataPatch", "assetoverride", 2, "UiOverride"], /* lenient */ })";

// Leaves out the messages but keeps the order and any repeats, so two equal codes in a row must be
// expected twice.
std::vector<std::string> Codes(const VuldoLoadedModPackageV01& package) {
  std::vector<std::string> codes;
  for (const auto& diagnostic : package.Diagnostics) codes.push_back(diagnostic.Code);
  return codes;
}

VuldoLoadedModPackageV01 FromManifest(std::string_view manifest) {
  return Reader::ParseNormalizedEntries({{"mod.json", Of(manifest)}}, "mods/x", false);
}

// The fixed file name matters: when the manifest cannot be used, the id falls back to "pack",
// which the archive tests expect.
VuldoLoadedModPackageV01 FromArchive(const testing::TempDirectory& temp, const testing::ZipBuilder& zip) {
  WriteFile(temp / "pack.vulpak", zip.Build());
  return Reader::LoadFromPath((temp / "pack.vulpak").string());
}

TEST(ModManifest, ReportsEveryBrokenRuleInOrder) {
  // Codes lists everything a manifest must report, in order; an empty list means it is valid. Ids
  // have 3 to 64 characters after trimming, hence the 64-character row that passes and the
  // 65-character row that fails. A reserved id is recognised in any case and reported as reserved
  // alone, so VANILLA does not also give INVALID_MOD_ID. Two unreadable game versions yield one
  // diagnostic, but two unreadable dependency versions yield two.
  const struct {
    std::string_view Manifest;
    std::vector<std::string> Codes;
  } cases[] = {
      {"{}", {"INVALID_MOD_ID", "MISSING_NAME"}},
      {R"({"id": "abc", "name": "n"})", {}},
      {R"({"id": "  abc  ", "name": "n"})", {}},
      {R"({"ID": "a234567890123456789012345678901234567890123456789012345678901234", "NAME": "n"})", {}},
      {R"({"id": "ab", "name": "n"})", {"INVALID_MOD_ID"}},
      {R"({"id": "a2345678901234567890123456789012345678901234567890123456789012345", "name": "n"})",
       {"INVALID_MOD_ID"}},
      {R"({"id": "Abc", "name": "n"})", {"INVALID_MOD_ID"}},
      {R"({"id": "-abc", "name": "n"})", {"INVALID_MOD_ID"}},
      {R"({"id": "VANILLA", "name": "n"})", {"RESERVED_MOD_ID"}},
      {R"({"id": "vuldo.core", "name": " "})", {"RESERVED_MOD_ID", "MISSING_NAME"}},
      {R"({"schemaId": "quorvane_mod_manifest_v1", "schemaVersion": 2, "id": "abc", "name": "n",
           "version": "1.0"})",
       {"INVALID_SCHEMA", "INVALID_VERSION"}},
      {R"({"id": "abc", "name": "n", "minGameVersion": "x", "maxGameVersion": "y"})",
       {"INVALID_GAME_VERSION"}},
      {R"({"id": "abc", "name": "n", "minGameVersion": "0.1.0", "maxGameVersion": "y"})",
       {"INVALID_GAME_VERSION"}},
      {R"({"id": "abc", "name": "n", "maxGameVersion": "0.9.0"})", {"GAME_VERSION_TOO_NEW"}},
      {R"({"id": "abc", "name": "n", "maxGameVersion": " "})", {}},
      {R"({"id": "abc", "name": "n", "dependencies": [{"id": "abc"}]})", {"SELF_DEPENDENCY"}},
      {R"({"id": "abc", "name": "n", "dependencies": [{"id": "ABC", "minVersion": "x", "maxVersion": "y"}]})",
       {"INVALID_DEPENDENCY", "SELF_DEPENDENCY", "INVALID_DEPENDENCY_VERSION", "INVALID_DEPENDENCY_VERSION"}},
      {R"({"id": "abc", "name": "n", "dependencies": [{"id": "other", "maxVersion": "2.0.0"}]})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Manifest);
    const auto package = FromManifest(c.Manifest);
    EXPECT_EQ(Codes(package), c.Codes);
    // Each code in the table is an error, so a single one is enough to make the package invalid.
    EXPECT_EQ(package.IsValid(), c.Codes.empty());
  }
  // The diagnostic carries the trimmed id "abc", not the padded text from the manifest.
  const auto too_old = FromManifest(R"({"id": " abc ", "name": "n", "minGameVersion": "2.0.0"})");
  EXPECT_THAT(too_old.Diagnostics,
              ElementsAre(VuldoModDiagnosticV01{"GAME_VERSION_TOO_OLD", "ERROR", "abc",
                                                "Requires game >= 2.0.0, current is 1.0.0."}));
}

TEST(ModManifest, AnUnreadableManifestLeavesOneDiagnosticAndNoContent) {
  // Message is only the start of the expected text, since the parser may add details after it. The
  // rows cover a null document, cut-off text, unknown or null capabilities, a null list and 65
  // nested arrays.
  const struct {
    std::string Manifest;
    std::string Message;
  } cases[] = {
      {"null", "mod.json deserialized to null."},
      {"{\"id\": ", "Failed to parse mod.json: JSON_SYNTAX"},
      {R"({"capabilities": ["Teleport"]})", "Failed to parse mod.json: "},
      {R"({"capabilities": [null]})", "Failed to parse mod.json: "},
      {R"({"conflicts": null})", "Failed to parse mod.json: "},
      {R"({"capabilities": [99]})", "Failed to parse mod.json: "},
      {std::string(65, '[') + std::string(65, ']'), "Failed to parse mod.json: JSON_TOO_DEEP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Manifest);
    // The extra data file would need a declared capability. Getting exactly one diagnostic shows
    // that content is not examined once the manifest has failed.
    const auto package = Reader::ParseNormalizedEntries(
        {{"mod.json", Of(c.Manifest)}, {"data/a.json", Of("{}")}}, "mods/broken.vulpak", true);
    ASSERT_EQ(Codes(package), std::vector<std::string>{"INVALID_MANIFEST_JSON"});
    EXPECT_THAT(package.Diagnostics[0].Message, ::testing::StartsWith(c.Message));
    // With no manifest to ask, the id comes from the file name without its extension and the name
    // from the whole file name.
    EXPECT_EQ(package.Diagnostics[0].ModId, "broken");
    EXPECT_EQ(package.Manifest.Name, "broken.vulpak");
    EXPECT_EQ(package.ContentSha256, "");
  }
  // A UTF-8 byte order mark before the JSON is skipped. The brace is not a hex digit, so it ends
  // the \xBF escape correctly.
  const auto marked = FromManifest("\xEF\xBB\xBF{\"id\": \"abc\", \"name\": \"n\"}");
  EXPECT_TRUE(marked.IsValid());
}

TEST(ModPackage, LooksForTheManifestOnlyAtTheTopInLowerCase) {
  // The manifest name is matched by case, unlike the content folders, and a copy in a subfolder
  // does not count.
  for (const char* name : {"MOD.JSON", "sub/mod.json"}) {
    const auto package = Reader::ParseNormalizedEntries({{name, Of("{}")}}, "p", false);
    EXPECT_EQ(Codes(package), std::vector<std::string>{"MISSING_MANIFEST"});
  }
}

TEST(ModPackage, SortsContentByWhereItLiesAndTheCapabilitiesItDeclares) {
  // Folder names match in any case. A texture is keyed by its file name without folder or
  // extension, so a/WALL.png and b/wall.bmp meet under "wall" and the later one wins. Audio loses
  // only its last extension: door.open.voc becomes door.open.
  const auto package = Reader::ParseNormalizedEntries(
      {{"mod.json", Of(kManifest)},
       {"assets/textures/a/WALL.png", Of("first")},
       {"assets/textures/b/wall.bmp", Of("second")},
       {"Assets/Audio/door.open.voc", Of("creak")},
       {"data/notes.txt", Of("not a patch")},
       {"ui/strings.json",
        Of(R"({"hud.banner": "Sharper!", "n": 1.50, "t": true, "HUD.BANNER": "Sharpest"})")},
       {"rules/r.json", Of(R"({"x": 1})")}},
      "mods/better-swords", false);

  // data/notes.txt is in the patch folder but is not JSON, and it is passed over without a
  // diagnostic.
  EXPECT_EQ(Codes(package), std::vector<std::string>{});
  ASSERT_EQ(package.TextureOverrides.size(), 1u);
  EXPECT_EQ(package.TextureOverrides.at("wall"), Of("second"));
  EXPECT_EQ(package.AudioOverrides.at("DOOR.OPEN"), Of("creak"));
  // Keys that differ only in case are one key, and the last value stays.
  EXPECT_EQ(package.UiStringOverrides.at("hud.banner"), "Sharpest");
  // Numbers keep the text they were written with, so 1.50 does not turn into 1.5.
  EXPECT_EQ(package.UiStringOverrides.at("N"), "1.50");
  EXPECT_EQ(package.UiStringOverrides.at("t"), "true");
  EXPECT_EQ(package.RuleOverrides.at("x"), "1");

  const auto bare = Reader::ParseNormalizedEntries({{"mod.json", Of(R"({"id": "abc", "name": "n"})")},
                                                    {"data/a.json", Of("{}")},
                                                    {"rules/r.json", Of("{}")},
                                                    {"ui/u.json", Of("{}")},
                                                    {"assets/textures/t.png", Of("t")},
                                                    {"assets/audio/s.voc", Of("s")},
                                                    {"docs/readme.txt", Of("hi")}},
                                                   "p", false);
  // Five of the six content files need a capability; docs/readme.txt does not. The indexes below
  // follow the order of the paths, not the order of the list above: audio, textures, data, rules,
  // ui.
  EXPECT_EQ(Codes(bare), std::vector<std::string>(5, "UNDECLARED_CAPABILITY"));
  EXPECT_EQ(bare.Diagnostics[2].Message,
            "Mod includes data patch 'data/a.json' without declaring DataPatch capability.");
  EXPECT_EQ(bare.Diagnostics[4].Message,
            "Mod includes UI override 'ui/u.json' without declaring UiOverride capability.");
}

TEST(ModPackage, ReadsPatchRecordsWithTheirFilesDomainAndTellsAnAbsentPayloadFromANullOne) {
  // Covers the ways a patch file can be odd. A record without a domain takes that of its file. A
  // file without a patches list is accepted as empty, while a null list or a null document is
  // reported. Operations may be names in any case or numbers.
  const auto package = Reader::ParseNormalizedEntries(
      {{"mod.json", Of(kManifest)},
       {"data/classes.json", Of(R"({"domain": "classes", "patches": [
            {"targetId": "KNIGHT", "operation": "merge", "payload": {"hp": 1.50}},
            {"domain": "Items", "targetId": "MAGE", "operation": 3},
            {"domain": "Spells", "targetId": "FIRE", "operation": "Replace", "PAYLOAD": null},
            {"targetId": "  "},
          ]})")},
       {"data/empty.json", Of(R"({"domain": "Races"})")},
       {"data/null.json", Of("null")},
       {"data/null-list.json", Of(R"({"patches": null})")},
       {"data/broken.json", Of(R"({"patches": [{"targetId": "A"}, {"targetId": 5}]})")},
       {"data/null-record.json", Of(R"({"patches": [null]})")}},
      "p", false);

  // Files are read in path order: broken, classes, empty, null-list, null-record, null. The hyphen
  // sorts before the dot, which puts null-list.json ahead of null.json. empty.json adds nothing to
  // the list.
  EXPECT_EQ(Codes(package),
            (std::vector<std::string>{"INVALID_PATCH_JSON", "INVALID_PATCH_TARGET", "INVALID_PATCH_FILE",
                                      "INVALID_PATCH_JSON", "INVALID_PATCH_FILE"}));
  EXPECT_EQ(package.Diagnostics[1].Message, "Patch in data/classes.json is missing targetId.");
  EXPECT_EQ(package.Diagnostics[2].Message, "Empty patch file: data/null-list.json");
  // The three come from classes.json. The first record of broken.json is well formed, but the bad
  // second one discards the whole file.
  ASSERT_EQ(package.DataPatches.size(), 3u);
  const auto& merge = package.DataPatches[0];
  EXPECT_EQ(merge.Domain, VuldoModDomainV01::Classes);
  EXPECT_EQ(merge.Operation, VuldoModPatchOperationV01::Merge);
  ASSERT_TRUE(merge.Payload.has_value());
  EXPECT_EQ(merge.Payload->Find("hp")->NumberText(), "1.50");
  // This record says Items, yet it ends up with the file's domain, whereas the Spells record below
  // keeps its own.
  EXPECT_EQ(package.DataPatches[1].Domain, VuldoModDomainV01::Classes);
  EXPECT_EQ(package.DataPatches[1].Operation, VuldoModPatchOperationV01::Remove);
  EXPECT_FALSE(package.DataPatches[1].Payload.has_value());
  EXPECT_EQ(package.DataPatches[2].Domain, VuldoModDomainV01::Spells);
  // An explicit null is a payload that is present and null. The Remove record above gave none, so
  // its Payload has no value.
  ASSERT_TRUE(package.DataPatches[2].Payload.has_value());
  EXPECT_TRUE(package.DataPatches[2].Payload->IsNull());
}

TEST(ModPackage, ReadsADataPatchUpToItsBoundAndRefusesOneByteMore) {
  // The payload's text is filled out to the file's size.
  constexpr std::string_view kPatch =
      R"({"patches": [{"targetId": "KNIGHT", "operation": "Replace", "payload": ""}]})";
  // The last four characters of kPatch are the closing quote and three brackets, so the filler
  // lands inside the empty payload string. The size must be at least that of kPatch, or the
  // unsigned subtraction wraps around.
  const auto patch_of = [&](std::size_t size) {
    std::string text(kPatch);
    text.insert(text.size() - 4, size - text.size(), 'x');
    return text;
  };
  const auto read = [&](std::size_t size) {
    return Reader::ParseNormalizedEntries(
        {{"mod.json", Of(kManifest)}, {"data/big.json", Of(patch_of(size))}}, "p", false);
  };

  const auto at_bound = read(VuldoModApiAuthorityV01::MaxDataPatchBytes);
  EXPECT_THAT(Codes(at_bound), ::testing::IsEmpty());
  ASSERT_EQ(at_bound.DataPatches.size(), 1u);
  // Everything but the filler is fixed text, so the payload's length is the file size less kPatch.
  // This shows that nothing was cut off at the bound.
  EXPECT_EQ(at_bound.DataPatches[0].Payload->AsString().size(),
            VuldoModApiAuthorityV01::MaxDataPatchBytes - kPatch.size());

  const auto over = read(VuldoModApiAuthorityV01::MaxDataPatchBytes + 1);
  // One byte over the bound refuses the whole file instead of shortening it, and the parser's
  // JSON_TOO_LARGE appears in the message.
  EXPECT_THAT(Codes(over), ElementsAre("INVALID_PATCH_JSON"));
  EXPECT_THAT(over.Diagnostics[0].Message,
              HasSubstr("Malformed JSON patch in data/big.json: JSON_TOO_LARGE:"));
  EXPECT_TRUE(over.DataPatches.empty());
}

TEST(ModPackage, ChecksTheEntryAssemblyOfAScriptMod) {
  // Builds a manifest around the text in extra, which must bring its own trailing comma. The
  // doubled braces are how fmt writes single ones. The package always holds bin/entry.dll, so the
  // cases differ only in what the manifest says about it.
  const auto with = [](std::string_view extra, bool events) {
    const std::string manifest = fmt::format(R"({{"id": "abc", "name": "n", {} "capabilities": [{}]}})",
                                             extra, events ? "\"GameplayEvents\"" : "");
    return Reader::ParseNormalizedEntries({{"mod.json", Of(manifest)}, {"bin/entry.dll", Of("MZ")}}, "p",
                                          false);
  };
  EXPECT_EQ(Codes(with(R"("entryAssembly": "bin/entry.dll", "entryType": "A.B",)", false)),
            std::vector<std::string>{"UNDECLARED_CAPABILITY"});
  EXPECT_EQ(Codes(with(R"("entryAssembly": "bin/other.dll", "entryType": "A.B",)", true)),
            std::vector<std::string>{"MISSING_ENTRY_ASSEMBLY"});
  // A path that climbs out of the package is treated like a file that is not there, although
  // bin/entry.dll exists.
  EXPECT_EQ(Codes(with(R"("entryAssembly": "../bin/entry.dll", "entryType": "A.B",)", true)),
            std::vector<std::string>{"MISSING_ENTRY_ASSEMBLY"});
  // After JSON unescaping the path is \bin\entry.dll, which normalises to the stored
  // bin/entry.dll. The bytes are kept even though the missing type makes the package invalid.
  const auto untyped = with(R"("entryAssembly": "\\bin\\entry.dll",)", true);
  EXPECT_EQ(Codes(untyped), std::vector<std::string>{"MISSING_ENTRY_TYPE"});
  EXPECT_EQ(untyped.ScriptAssemblyBytes, Of("MZ"));
  const auto script = with(R"("entryAssembly": "bin/entry.dll", "entryType": "A.B",)", true);
  EXPECT_TRUE(script.IsValid());
  EXPECT_EQ(script.ScriptAssemblyBytes, Of("MZ"));
}

TEST(ModPackage, NormalisesEntryPathsAndRefusesThoseThatLeaveThePackage) {
  // Normalising turns backslashes into slashes and drops a leading slash, but it does not resolve
  // "..", which is left for the second check to refuse. That check looks at whole segments, so
  // "a..b/c" passes. The row with a NUL gives its length, because a plain literal would end at the
  // NUL.
  const struct {
    std::string_view Path;
    std::string_view Normalized;
    bool Safe;
  } cases[] = {
      {"data/a.json", "data/a.json", true},
      {"/abs/file.json", "abs/file.json", true},
      {"a\\b.json", "a/b.json", true},
      {"../x", "../x", false},
      {"a/../b", "a/../b", false},
      {"a\\..\\b", "a/../b", false},
      {"C:x", "C:x", false},
      {"", "", false},
      {" ", " ", false},
      {"a..b/c", "a..b/c", true},
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(Reader::NormalizeEntryPath(c.Path), c.Normalized);
    // The check receives the normalised text, which is how "a\..\b" is caught as "a/../b".
    EXPECT_EQ(Reader::IsSafeRelativePath(c.Normalized), c.Safe);
  }
}

TEST(ModArchive, RefusesHostileArchivesWithOneDiagnostic) {
  using testing::ZipBuilder;
  const Bytes manifest = Of(R"({"id": "abc", "name": "n"})");
  // Each archive must fail with exactly one code. Messages that end in a colon and a space are
  // prefixes, with details following. A name that is not UTF-8 counts as a malformed archive even
  // when it starts with "../". Duplicates are found after normalising, so a/b.json and a\b.json
  // collide. The size declared for "big" is one byte more than 256 MiB.
  const struct {
    const char* Name;
    ZipBuilder Zip;
    std::string Code;
    std::string Message;
  } cases[] = {
      {"slip", ZipBuilder().Add({"mod.json", manifest}).Add({"../x", Of("x")}), "SECURITY_ZIP_SLIP",
       "Unsafe archive entry path rejected: ../x"},
      {"backslash slip", ZipBuilder().Add({"a\\..\\b", Of("x")}), "SECURITY_ZIP_SLIP",
       "Unsafe archive entry path rejected: a\\..\\b"},
      {"drive", ZipBuilder().Add({"C:x", Of("x")}), "SECURITY_ZIP_SLIP",
       "Unsafe archive entry path rejected: C:x"},
      {"name that is not UTF-8", ZipBuilder().Add({"../\xFF", Of("x")}), "ARCHIVE_MALFORMED",
       "Corrupt .vulpak ZIP archive: "},
      {"repeated",
       ZipBuilder().Add({"mod.json", manifest}).Add({"a/b.json", Of("1")}).Add({"a\\b.json", Of("2")}),
       "ARCHIVE_DUPLICATE_ENTRY", "Duplicate archive entry rejected: a/b.json"},
      {"exactly repeated", ZipBuilder().Add({"mod.json", manifest}).Add({"mod.json", manifest}),
       "ARCHIVE_DUPLICATE_ENTRY", "Duplicate archive entry rejected: mod.json"},
      {"empty", ZipBuilder(), "ARCHIVE_ENTRY_LIMIT", "Archive entry count 0 exceeds bounds (1..4096)."},
      {"declares too much", ZipBuilder().Add({"big", Of("x"), false, 268435457u}),
       "ARCHIVE_UNCOMPRESSED_LIMIT", "Uncompressed archive payload exceeds safety limit."},
      {"encrypted", ZipBuilder().Add({"mod.json", manifest, false, {}, {}, 1}), "ARCHIVE_MALFORMED",
       "Corrupt .vulpak ZIP archive: "},
      {"unknown method", ZipBuilder().Add({"mod.json", manifest, false, {}, {}, 0, 99}), "ARCHIVE_MALFORMED",
       "Corrupt .vulpak ZIP archive: "},
      {"bad checksum", ZipBuilder().Add({"mod.json", manifest, true, {}, 12345u}), "ARCHIVE_MALFORMED",
       "Corrupt .vulpak ZIP archive: "},
      {"short length", ZipBuilder().Add({"mod.json", manifest, true, 3u}), "ARCHIVE_MALFORMED",
       "Corrupt .vulpak ZIP archive: "},
  };
  const testing::TempDirectory temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto package = FromArchive(temp, c.Zip);
    // Asserts rather than expects, because the next check reads the first diagnostic and would go
    // out of range on an empty list.
    ASSERT_EQ(Codes(package), std::vector<std::string>{c.Code}) << package.Diagnostics[0].Message;
    EXPECT_THAT(package.Diagnostics[0].Message, ::testing::StartsWith(c.Message));
    EXPECT_TRUE(package.IsArchive);
    EXPECT_EQ(package.Manifest.Id, "pack");
  }
}

TEST(ModArchive, StopsAnInflationBombWithinTheBudget) {
  // 300 MiB of zeros, declared as one byte: only the bytes actually inflated count.
  const Bytes zeros(std::size_t{300} << 20, 0);
  const testing::TempDirectory temp;
  // Zeros compress so well that the archive stays far below the file size limit. The declared
  // length of one byte passes the check of declared sizes, so the limit has to trip during
  // inflation; the message differs from that of the declared case.
  const auto package =
      FromArchive(temp, testing::ZipBuilder().Add({"mod.json", Of("{}")}).Add({"bomb", zeros, true, 1u}));
  ASSERT_EQ(Codes(package), std::vector<std::string>{"ARCHIVE_UNCOMPRESSED_LIMIT"});
  EXPECT_EQ(package.Diagnostics[0].Message, "Decompressed archive stream exceeded safety limit.");
}

TEST(ModArchive, BoundsTheArchiveFileSize) {
  const testing::TempDirectory temp;
  // An empty file is not a ZIP either, but the size check comes first and decides the code.
  WriteFile(temp / "zero.vulpak", Bytes{});
  auto package = Reader::LoadFromPath((temp / "zero.vulpak").string());
  ASSERT_EQ(Codes(package), std::vector<std::string>{"ARCHIVE_SIZE_LIMIT"});
  EXPECT_EQ(package.Diagnostics[0].Message, "Archive size 0 bytes violates allowed bounds (1..67108864).");

  // Grows the file to one byte over 64 MiB without building a real archive. The contents do not
  // matter, since the size alone must refuse it.
  std::filesystem::resize_file(temp / "zero.vulpak", 67108865);
  package = Reader::LoadFromPath((temp / "zero.vulpak").string());
  EXPECT_EQ(package.Diagnostics[0].Message,
            "Archive size 67108865 bytes violates allowed bounds (1..67108864).");

  // Nine bytes are within the size bounds, so this reaches the ZIP reader and fails there.
  WriteFile(temp / "text.vulpak", std::string_view("not a zip"));
  EXPECT_EQ(Codes(Reader::LoadFromPath((temp / "text.vulpak").string())),
            std::vector<std::string>{"ARCHIVE_MALFORMED"});
}

TEST(ModPackage, DispatchesOnWhatThePathHolds) {
  const testing::TempDirectory temp;
  // A path of blanks counts as empty and gives no id to report.
  auto package = Reader::LoadFromPath("  ");
  EXPECT_EQ(
      package.Diagnostics,
      (std::vector<VuldoModDiagnosticV01>{{"MOD_PATH_EMPTY", "ERROR", "", "Mod path cannot be empty."}}));
  package = Reader::LoadFromPath((temp / "gone.VULPAK").string());
  EXPECT_EQ(Codes(package), std::vector<std::string>{"MOD_PATH_NOT_FOUND"});
  // Nothing exists at the path, so its extension, in any case, decides whether it counts as an
  // archive.
  EXPECT_TRUE(package.IsArchive);
  EXPECT_EQ(package.Manifest.Id, "gone");
  EXPECT_FALSE(Reader::LoadFromPath((temp / "gone").string()).IsArchive);
}

void WriteTree(const std::filesystem::path& root,
               const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [path, content] : files) {
    // Creating the parent first also creates the root itself when a file lies at the top level.
    CreateFolders((root / path).parent_path());
    WriteFile(root / path, std::string_view(content));
  }
}

TEST(ModPackage, AFolderAndAnArchiveOfOneModShareTheirContentHash) {
  const std::vector<std::pair<std::string, std::string>> files = {{"mod.json", std::string(kManifest)},
                                                                  {"data/b.json", "{}"},
                                                                  {"data/a-c.txt", "x"},
                                                                  {"data/a/z.txt", "y"}};
  const testing::TempDirectory temp;
  WriteTree(temp / "better-swords", files);
  testing::ZipBuilder forward, backward;
  // The two archives differ in entry order and in the third argument, and the second also has an
  // entry for the folder "data/". None of this may reach the hash, which covers paths, sizes and
  // contents of files.
  for (const auto& [path, content] : files) forward.Add({path, Of(content), true});
  for (auto it = files.rbegin(); it != files.rend(); ++it) backward.Add({it->first, Of(it->second)});
  backward.Add({"data/", {}});
  WriteFile(temp / "forward.vulpak", forward.Build());
  WriteFile(temp / "backward.vulpak", backward.Build());

  const auto folder = Reader::LoadFromPath((temp / "better-swords").string());
  const auto archive = Reader::LoadFromPath((temp / "forward.vulpak").string());
  EXPECT_TRUE(folder.IsValid());
  EXPECT_FALSE(folder.IsArchive);
  EXPECT_TRUE(archive.IsArchive);
  EXPECT_EQ(folder.ContentSha256, archive.ContentSha256);
  EXPECT_EQ(Reader::LoadFromPath((temp / "backward.vulpak").string()).ContentSha256, archive.ContentSha256);

  // Worked by hand: one line per file in ordinal order ("data/a-c.txt" before "data/a/z.txt").
  std::string lines;
  // The hyphen (0x2D) sorts before the slash (0x2F), so data/a-c.txt precedes data/a/z.txt.
  // Sorting folder by folder could give another order and so another hash.
  for (const auto& path : {"data/a-c.txt", "data/a/z.txt", "data/b.json", "mod.json"}) {
    // The result is used without a check, so each path in this list must also be in files.
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == path; });
    lines += fmt::format("{}:{}:{}\n", path, it->second.size(), Sha256HexLower(it->second));
  }
  EXPECT_EQ(folder.ContentSha256, Sha256HexLower(lines));

  // One extra space leaves the manifest's meaning alone but changes its bytes, and the hash
  // follows the bytes.
  WriteFile(temp / "better-swords" / "mod.json", std::string(kManifest) + " ");
  EXPECT_NE(Reader::LoadFromPath((temp / "better-swords").string()).ContentSha256, archive.ContentSha256);
}

TEST(ModPackage, RefusesLinksAndSpecialFilesInsideAFolderButNotAsTheFolderItself) {
  const testing::TempDirectory temp;
  WriteTree(temp / "real", {{"mod.json", R"({"id": "abc", "name": "n"})"}});
  // The path given for the mod may itself be a link to a folder; the refusals below concern what
  // lies inside.
  std::filesystem::create_directory_symlink(temp / "real", temp / "alias");
  EXPECT_TRUE(Reader::LoadFromPath((temp / "alias").string()).IsValid());

  WriteTree(temp / "linked", {{"mod.json", "{}"}});
  // The diagnostic names the link by its own place in the folder, not by its target.
  std::filesystem::create_symlink("/etc/passwd", temp / "linked" / "passwd");
  auto package = Reader::LoadFromPath((temp / "linked").string());
  ASSERT_EQ(Codes(package), std::vector<std::string>{"SECURITY_PATH_TRAVERSAL"});
  EXPECT_EQ(package.Diagnostics[0].Message, "Unsafe relative path: passwd");

  WriteTree(temp / "piped", {{"mod.json", "{}"}});
  std::filesystem::create_directory(temp / "piped" / "sub");
  // An ordinary open for reading waits on a pipe that has no writer, so the reader must judge the
  // file type before opening it. Placing the pipe in a subfolder shows that the check goes below
  // the top level.
  ASSERT_EQ(mkfifo((temp / "piped" / "sub" / "fifo").c_str(), 0600), 0);
  package = Reader::LoadFromPath((temp / "piped").string());
  ASSERT_EQ(Codes(package), std::vector<std::string>{"SECURITY_PATH_TRAVERSAL"});
  EXPECT_EQ(package.Diagnostics[0].Message, "Unsafe relative path: sub/fifo");
  EXPECT_FALSE(package.IsArchive);
}

TEST(ModPackage, ReadsAFolderOfExactlyTheEntryLimitAndNoMore) {
  const testing::TempDirectory temp;
  WriteTree(temp / "many", {{"mod.json", R"({"id": "abc", "name": "n"})"}});
  // Counting from 1 makes 4095 files, which with mod.json come to 4096, exactly the limit. The
  // file added afterwards is the 4097th.
  for (int i = 1; i < 4096; ++i) WriteFile(temp / "many" / fmt::format("f{}", i), std::string_view("x"));
  EXPECT_TRUE(Reader::LoadFromPath((temp / "many").string()).IsValid());
  WriteFile(temp / "many" / "one-more", std::string_view("x"));
  const auto package = Reader::LoadFromPath((temp / "many").string());
  // The diagnostic uses the folder's name, "many", rather than the manifest's id "abc", and
  // nothing else is reported.
  EXPECT_EQ(package.Diagnostics,
            (std::vector<VuldoModDiagnosticV01>{
                {"MOD_ENTRY_LIMIT", "ERROR", "many", "Mod folder exceeds maximum entry limit."}}));
}

}  // namespace
}  // namespace vuldo
