/*
 * Exercises the two halves of the replacement catalog against real files in temporary folders. The
 * reader turns a JSON profile into candidates, which hold full paths, and into entries, which hold
 * shortened names and hashes. The validator takes such candidates, gives each a status with its
 * ordered rejection reasons, and builds the catalog from the accepted ones. The last test compares
 * how the two normalize path text, because both hash paths and do not treat foreign roots alike.
 */
#include "tools/probe/replacement_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace reader = VuldoReplacementCatalogProfileReader;
namespace validator = VuldoReplacementCatalogValidator;

// A copy's folder and, beside it, the developer's own folder with a picture and a sound.
class ReplacementCatalogTest : public ::testing::Test {
 protected:
  // Folders must exist before the files are written into them. The same small PNG content is put
  // on both sides of the folder boundary, so a rejection of inside.png can come from its place
  // alone, and old.set exists so that its rejection can come from its extension alone.
  ReplacementCatalogTest() {
    CreateFolders(copy_ / "copy");
    CreateFolders(own_ / "own" / "art");
    WriteFile(copy_ / "copy" / "WALLB.SET", "classic");
    WriteFile(copy_ / "copy" / "inside.png", "\x89PNG\r\n\x1a\n");
    WriteFile(Own("art/wallb.png"), "\x89PNG\r\n\x1a\n");
    WriteFile(Own("art/door.wav"), "RIFF\x24\0\0\0WAVE");
    WriteFile(Own("art/old.set"), "classic");
  }

  std::string Copy() const { return (copy_ / "copy").string(); }
  // Returns the joined path as text, which the tests compare with the reader's resolved paths and
  // hash for the expected digests.
  std::string Own(std::string_view relative) const { return (own_ / "own" / relative).string(); }

  testing::TempDirectory copy_;
  testing::TempDirectory own_;
};

TEST_F(ReplacementCatalogTest, LoadsALenientProfileAndResolvesPathsAgainstItsFolder) {
  const std::string profile = Own("profile.json");
  // One profile covers several lenient rules at once: a padded scheme, member names in any case, a
  // comment and trailing commas. The unknown member replacement_path holds a number where the real
  // member holds text, and it must be ignored rather than fail the load.
  WriteFile(profile, R"({
    // keys in any case, comments and trailing commas
    "scheme": "  vuldo-replacement-catalog-profile-v1 ",
    "ENTRIES": [
      { "kind": "Voxel", "originalfilename": "arena/wallb.set", "REPLACEMENTPATH": "art/wallb.png", },
      { "Kind": "sound", "OriginalFilename": "DOOR.VOC", "ReplacementPath": ")" +
                         Own("art/door.wav") + R"(", "replacement_path": 7 },
      null,
      { "Kind": "flat", "OriginalFilename": "X.IMG", "ReplacementPath": "art/noextension" },
    ],
  })");
  const auto plan = reader::Load(profile);
  EXPECT_EQ(plan.Scheme, "vuldo-replacement-catalog-profile-v1");
  EXPECT_EQ(plan.ProfileFilename, "profile.json");
  // The hash is taken over the text of the path, not over the contents of the profile.
  EXPECT_EQ(plan.ProfilePathSha256, Sha256Hex(profile));
  EXPECT_TRUE(plan.ProfileFileExists);
  // The null element counts too, so entry indexes stay equal to positions in the JSON array.
  ASSERT_EQ(plan.EntryCount(), 4);
  ASSERT_EQ(plan.Candidates.size(), 4u);

  // The candidate keeps the original name as written, folder included, and only its replacement
  // path is resolved. The validator needs that raw name to be able to reject one that is a path;
  // the entry below holds the shortened form, so arena/wallb.set becomes WALLB.SET there.
  EXPECT_EQ(plan.Candidates[0],
            (VuldoReplacementPathCandidate{"Voxel", "arena/wallb.set", Own("art/wallb.png")}));
  EXPECT_EQ(plan.Entries[0], (VuldoReplacementCatalogProfileEntryMetadata{
                                 .EntryIndex = 0,
                                 .Kind = "Voxel",
                                 .OriginalFilename = "WALLB.SET",
                                 .ReplacementFilename = "wallb.png",
                                 .ReplacementExtension = "PNG",
                                 .ReplacementPathSha256 = Sha256Hex(Own("art/wallb.png")),
                                 .ReplacementFileExists = true,
                                 .ReplacementPathWasRelative = true}));
  // The second entry gives a full path, so it is not joined to the profile's folder and the
  // candidate carries it unchanged.
  EXPECT_FALSE(plan.Entries[1].ReplacementPathWasRelative);
  EXPECT_EQ(plan.Candidates[1].ReplacementPath, Own("art/door.wav"));
  // A null element is an entry with three empty values.
  EXPECT_EQ(plan.Candidates[2], VuldoReplacementPathCandidate{});
  EXPECT_EQ(plan.Entries[2].EntryIndex, 2);
  // An empty path stays empty and is hashed as empty text; it is not resolved to the profile's
  // folder.
  EXPECT_EQ(plan.Entries[2].ReplacementPathSha256, Sha256Hex(""));
  EXPECT_FALSE(plan.Entries[2].ReplacementFileExists);
  // A name without a dot has an empty extension, and an absent replacement file does not stop the
  // load. Judging both is left to the validator.
  EXPECT_EQ(plan.Entries[3].ReplacementExtension, "");
  EXPECT_FALSE(plan.Entries[3].ReplacementFileExists);
}

TEST_F(ReplacementCatalogTest, RefusesWhatIsNoProfile) {
  const std::string profile = Own("bad.json");
  // A path of blanks counts as no path and is refused with its own message, not reported as a file
  // that was not found.
  EXPECT_VULDO_ERROR(reader::Load("  "), ErrorKind::InvalidOperation,
                     "Replacement catalog profile path is required when profile loading is enabled.");
  // The error is caught by hand because the parameter matters as well: it holds only the file
  // name, without the folder.
  try {
    reader::Load(Own("absent.json"));
    ADD_FAILURE() << "an absent profile was loaded";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::FileNotFound);
    EXPECT_EQ(error.Message(), "Replacement catalog profile file was not found.");
    EXPECT_EQ(error.Parameter(), "absent.json");
  }
  // The texts are, in turn, broken JSON, an object in place of the entry list, a number as a kind,
  // an array as the root and a boolean as the scheme. Syntax errors and wrong types must give the
  // same outer message, with the cause kept as the inner error.
  for (const char* text :
       {"{", R"({"Entries": {}})", R"({"Entries": [{"Kind": 3}]})", R"([1])", R"({"Scheme": false})"}) {
    WriteFile(profile, text);
    try {
      reader::Load(profile);
      ADD_FAILURE() << text;
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::InvalidOperation) << text;
      EXPECT_EQ(error.Message(), "Replacement catalog profile JSON could not be parsed.") << text;
      EXPECT_NE(error.Inner(), nullptr) << text;
    }
  }
  // Member names ignore case but the scheme value does not. It is trimmed before the comparison,
  // so the message quotes it without the surrounding blanks.
  WriteFile(profile, R"({"Scheme": " Vuldo-Replacement-Catalog-Profile-V1 "})");
  EXPECT_VULDO_ERROR(
      reader::Load(profile), ErrorKind::InvalidOperation,
      "Unsupported replacement catalog profile scheme 'Vuldo-Replacement-Catalog-Profile-V1'.");
  // A JSON null as the root is accepted and loads as a profile without entries, unlike the array
  // root refused above.
  WriteFile(profile, "null");
  EXPECT_EQ(reader::Load(profile).EntryCount(), 0);
}

// Each case is validated alone, so no reason can come from a duplicate. The whole reason list is
// compared, which fixes the order as well as the set.
TEST_F(ReplacementCatalogTest, GivesEveryDefectOfACandidateItsReasonInOrder) {
  struct Case {
    VuldoReplacementPathCandidate Candidate;
    std::vector<std::string> Reasons;
  };
  // An empty list means accepted, so a padded kind and a lower-case original name are both fine. A
  // missing extension is reported as missing and not also as unsupported. An original asset
  // extension such as that of old.set likewise gets its own reason in place of the general one.
  // The path ending in a separator names an existing folder, yet it counts as having no file name
  // and no file. The last case shows that the allowed extensions depend on the kind: a sound file
  // is refused for a voxel texture.
  const std::vector<Case> cases = {
      {{" VoxelTexture ", "wallb.set", Own("art/wallb.png")}, {}},
      {{"FLAT", "arena\\x.img", Own("art/wallb.png")}, {"original-filename-must-not-be-a-path"}},
      {{"picture", "", ""},
       {"unsupported-kind", "missing-original-filename", "missing-replacement-path",
        "missing-replacement-filename", "replacement-file-missing", "missing-replacement-extension"}},
      {{"sound", "DOOR.VOC", Own("art/wallb.png")}, {"unsupported-replacement-extension"}},
      {{"flat", "Y.IMG", Own("art/old.set")}, {"replacement-path-uses-original-vuldo-asset-extension"}},
      {{"flat", "Y.IMG", Own("art/")},
       {"missing-replacement-filename", "replacement-file-missing", "missing-replacement-extension"}},
      {{"flat", "Z.IMG", Copy() + "/inside.png"}, {"replacement-path-inside-original-vuldo-install"}},
      {{"voxel", "WALLB.SET", Own("art/door.wav")}, {"unsupported-replacement-extension"}},
  };
  for (const Case& test : cases) {
    std::vector<VuldoReplacementPathCandidate> candidates = {test.Candidate};
    // The install folder is passed with a trailing separator, and inside.png must still be
    // recognized as lying within it.
    const auto plan = validator::Validate(candidates, Copy() + "/");
    ASSERT_EQ(plan.Entries.size(), 1u);
    EXPECT_EQ(plan.Entries[0].RejectionReasons, test.Reasons)
        << test.Candidate.Kind << " " << test.Candidate.ReplacementPath;
    EXPECT_EQ(plan.Entries[0].Status, test.Reasons.empty() ? "Accepted" : "Rejected");
  }
}

TEST_F(ReplacementCatalogTest, TheFirstAcceptedCandidateOfAFileWinsAndTheCatalogListsAcceptedNames) {
  // The key for duplicates is the kind together with the original name, compared without case.
  // VoxelTexture and voxel are the same kind here, so the third candidate collides with the
  // second, while the flat texture of the same name does not.
  const std::vector<VuldoReplacementPathCandidate> candidates = {
      {"voxel", "wallb.set", Own("art/missing.png")},  // rejected: blocks nothing
      {"voxel", "WALLB.SET", Own("art/wallb.png")},
      {"VoxelTexture", "wallb.SET", Own("art/wallb.png")},  // a duplicate, though valid
      {"flat", "WALLB.SET", Own("art/wallb.png")},          // another kind is another key
      {"sound", "door.voc", Own("art/door.wav")},
      {"flat", "ALPHA.IMG", Own("art/wallb.png")},
  };
  // An empty install folder gives no candidate the reason for lying inside the install.
  const auto plan = validator::Validate(candidates, "");
  EXPECT_EQ(plan.Scheme, "vuldo-replacement-catalog-validation-v1");
  // Catalog names are upper case and sorted within their kind, so ALPHA.IMG precedes WALLB.SET
  // although it was the last candidate.
  EXPECT_EQ(plan.Catalog, (VuldoReplacementCatalog{.VoxelTextureFilenames = {"WALLB.SET"},
                                                   .FlatTextureFilenames = {"ALPHA.IMG", "WALLB.SET"},
                                                   .SoundFilenames = {"DOOR.VOC"}}));
  std::vector<std::string> order;
  for (const auto& entry : plan.Entries)
    order.push_back(entry.Kind + " " + entry.OriginalFilename + " " + entry.ReplacementFilename + " " +
                    entry.Status);
  // Sorted by kind, classic name and replacement name; equal keys keep the candidates' order.
  EXPECT_THAT(
      order,
      ElementsAre("FlatTexture ALPHA.IMG wallb.png Accepted", "FlatTexture WALLB.SET wallb.png Accepted",
                  "Sound DOOR.VOC door.wav Accepted", "VoxelTexture WALLB.SET missing.png Rejected",
                  "VoxelTexture WALLB.SET wallb.png Accepted", "VoxelTexture WALLB.SET wallb.png Rejected"));
  // The two wallb.png rows have equal sort keys, so their order rests on the sort being stable.
  // Row 4 is the earlier, accepted candidate and row 5 the later one. Duplicates are settled in
  // candidate order, before sorting.
  EXPECT_THAT(plan.Entries[5].RejectionReasons, ElementsAre("duplicate-original-filename"));
  EXPECT_EQ(plan.Entries[4].ReplacementPathSha256, Sha256Hex(Own("art/wallb.png")));

  const auto summary = plan.ToSummary();
  EXPECT_EQ(summary.EntryCount, 6);
  EXPECT_EQ(summary.AcceptedCount, 4);
  EXPECT_EQ(summary.RejectedCount, 2);
  // Kinds, statuses and extensions are counted over rejected entries too: the three voxel textures
  // are one accepted and two rejected, and the five PNG files include the missing one.
  EXPECT_EQ(summary.KindCounts,
            (std::map<std::string, std::int32_t>{{"FlatTexture", 2}, {"Sound", 1}, {"VoxelTexture", 3}}));
  EXPECT_EQ(summary.StatusCounts, (std::map<std::string, std::int32_t>{{"Accepted", 4}, {"Rejected", 2}}));
  EXPECT_EQ(summary.ReplacementExtensionCounts,
            (std::map<std::string, std::int32_t>{{"PNG", 5}, {"WAV", 1}}));
  EXPECT_EQ(summary.Entries, plan.Entries);
  EXPECT_THAT(VuldoReplacementCatalogValidationPlanMetadata{}.ToSummary().Entries, IsEmpty());
}

// The profile's load plan keeps a drive-rooted or double-separator path as written; the validator, and with
// it every binding and cache, takes the full path of every path alike.
TEST(ReplacementPaths, TheLoadPlanKeepsForeignRootsAndTheValidatorMakesEveryPathFull) {
  // Empty text stays empty in both functions instead of turning into the current folder. Both also
  // remove dot segments, so /own/./art/../art/a.png becomes /own/art/a.png.
  EXPECT_EQ(reader::NormalizePathForHash(""), "");
  EXPECT_EQ(reader::NormalizePathForHash("C:\\Art\\a.png"), "C:\\Art\\a.png");
  EXPECT_EQ(reader::NormalizePathForHash("//server/a.png"), "//server/a.png");
  EXPECT_EQ(reader::NormalizePathForHash("/own/./art/../art/a.png"), "/own/art/a.png");
  EXPECT_EQ(validator::NormalizePathForHash(" "), "");
  EXPECT_EQ(validator::NormalizePathForHash("C:\\Art\\a.png"), FullPathText("C:\\Art\\a.png"));
  // This guards against the two functions being merged: the reader returns the same text
  // unchanged, so the digests of the two results would differ.
  EXPECT_NE(validator::NormalizePathForHash("C:\\Art\\a.png"), "C:\\Art\\a.png");
  EXPECT_EQ(validator::NormalizePathForHash("/own/./art/../art/a.png"), "/own/art/a.png");
  // Goes through a whole validation to show that the stored digest is built from the full path,
  // not from the candidate's text.
  const auto plan = validator::Validate({{"voxel", "WALLB.SET", "C:/Art/a.png"}}, "");
  EXPECT_EQ(plan.Entries[0].ReplacementPathSha256, Sha256Hex(FullPathText("C:/Art/a.png")));
  // Slash and backslash both separate segments, whichever comes last, and a trailing separator
  // leaves an empty segment.
  EXPECT_EQ(reader::GetLastPathSegment("a/b\\c.png"), "c.png");
  EXPECT_EQ(reader::GetLastPathSegment("a\\b/"), "");
  // Only the text after the last dot counts, in upper case and without the dot: a.tar.Png gives
  // PNG, and a name ending in a dot gives nothing.
  EXPECT_EQ(reader::NormalizeExtension("a.tar.Png"), "PNG");
  EXPECT_EQ(reader::NormalizeExtension("a."), "");
  // Drive roots and double separators count as absolute by their text alone; the path need not
  // exist.
  EXPECT_TRUE(reader::IsAbsolutePath("c:/a"));
  EXPECT_TRUE(reader::IsAbsolutePath("\\\\share\\a"));
  EXPECT_FALSE(reader::IsAbsolutePath("art/a.png"));
}

}  // namespace
}  // namespace vuldo
