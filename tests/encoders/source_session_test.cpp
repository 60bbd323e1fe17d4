// A copy of the classic data written with the archive writer, opened as a provider and a validated session.
#include <chrono>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/packed_executable_writer.h"
#include "source/archive/file_provider.h"
#include "source/archive/hashing.h"
#include "source/archive/install_locator.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// The archives here are written with this key. Its eight bytes all differ, so using them in the
// wrong order would show in the result.
constexpr VuldoInfKey kKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

// Adds no terminating zero, so Text("i") is one byte long, as the lengths in the identity test
// need.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Gives each test its own temporary folder and the means to fill it with an archive and loose
// files. Files must be in place before a provider or session is opened, since the index is made at
// that moment; what a test changes afterwards is there to be noticed. GoogleTest makes a new
// fixture object per test, so no files carry over through it.
class SourceSessionTest : public ::testing::Test {
 protected:
  // The archive name is a parameter so that a test can place a second archive under another
  // spelling.
  void WriteArchive(std::vector<QdaMemberToWrite> members, std::string_view name = "GLOBAL.QDA") {
    WriteFile(folder_ / name, WriteQdaArchive(members, kKey));
  }
  void WriteLoose(std::string_view name, std::string_view text) { WriteFile(folder_ / name, text); }
  // Moves the file's own time on by seven seconds and leaves its bytes alone, so only a time
  // comparison can notice the change. Starting from the stored time, not the clock, makes sure
  // that the value differs.
  void Touch(std::string_view name) {
    const auto path = folder_ / name;
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(7));
  }
  // A sound copy: START.MIF in the archive, KVD.EXE loose, in the given case.
  void WriteSoundCopy(std::string_view start = "START.MIF", std::string_view exe = "KVD.EXE") {
    WriteArchive({{"A.IMG", Text("img")}, {"B.INF", Text("@FLOORS\r\n")}, {std::string(start), Text("mif")}});
    WriteLoose(exe, "MZ packed");
  }

  testing::TempDirectory folder_;
};

TEST_F(SourceSessionTest, WrittenArchiveReadsBackAndScramblesOnlyInfMembers) {
  WriteSoundCopy();
  const auto provider = VuldoFileProvider::Open(folder_.Path());
  const VuldoFileBlob img = provider->ReadAllBytes("a.img");
  EXPECT_EQ(Bytes(img.View().begin(), img.View().end()), Text("img"));
  EXPECT_EQ(img.Source, "GLOBAL.QDA");

  // Reading an INF member gives the stored, scrambled bytes; the caller has to apply the key.
  const VuldoFileBlob inf = provider->ReadAllBytes("B.INF");
  Bytes stored(inf.View().begin(), inf.View().end());
  // Byte 0 is '@' ^ (0x11 + 0), byte 1 is 'F' ^ (0x22 + 1).
  EXPECT_EQ(stored[0], '@' ^ 0x11);
  EXPECT_EQ(stored[1], 'F' ^ 0x23);
  // XOR undoes itself, so the call restores the text: '@' ^ 0x11 ^ 0x11 is '@' again.
  ApplyInfScramble(stored, kKey);
  EXPECT_EQ(stored, Text("@FLOORS\r\n"));
}

TEST_F(SourceSessionTest, WriterRefusesWhatTheArchiveCannotHold) {
  const Bytes none;
  // In order: an empty name, nine characters before the dot, a byte outside ASCII, and two names
  // that differ only in case. The duplicate error gives the second spelling.
  const struct {
    std::vector<QdaMemberToWrite> Members;
    std::string Message;
  } cases[] = {
      {{{"", none}}, "QDA_MEMBER_NAME_INVALID:"},
      {{{"ABCDEFGHI.IMG", none}}, "QDA_MEMBER_NAME_INVALID:ABCDEFGHI.IMG"},
      {{{"A\x80.IMG", none}}, "QDA_MEMBER_NAME_INVALID:A\x80.IMG"},
      {{{"A.IMG", none}, {"a.img", none}}, "QDA_MEMBER_NAME_DUPLICATE:a.img"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(WriteQdaArchive(c.Members, kKey), ErrorKind::Argument, c.Message);
  }
  // An archive without members is just a 16-bit count of zero.
  EXPECT_EQ(WriteQdaArchive({}, kKey), (Bytes{0, 0}));
}

TEST_F(SourceSessionTest, LooseFileWinsOverTheMemberOfTheSameName) {
  WriteSoundCopy();
  WriteLoose("a.img", "loose bytes");
  const auto provider = VuldoFileProvider::Open(folder_.Path());
  // The loose a.img and the member A.IMG share one entry, and the archive counts as a file itself:
  // 3 members + 2 other loose files = 5.
  EXPECT_EQ(provider->Index().Count(), 5);  // A.IMG, B.INF, GLOBAL.QDA, KVD.EXE, START.MIF

  const FileMetadata metadata = provider->TryGetFileMetadata("A.IMG");
  // 11 is the length of "loose bytes"; the member's "img" would give 3.
  EXPECT_EQ(metadata, (FileMetadata{"a.img", "loose", true, 11, {}, {}, false}));
  const auto slice = provider->TryOpenReadOnly("A.img");
  ASSERT_TRUE(slice.has_value());
  EXPECT_EQ(slice->RelativePath, "A.img");  // the caller's spelling for a loose file
  EXPECT_EQ(slice->Source, "loose");
  EXPECT_EQ(provider->LoosePath("A.IMG"), folder_ / "a.img");
  EXPECT_EQ(provider->LoosePath("B.INF"), std::nullopt);

  const auto member = provider->TryOpenReadOnly("b.inf");
  ASSERT_TRUE(member.has_value());
  EXPECT_EQ(member->RelativePath, "B.INF");  // the archive's spelling for a member
  // For an absent name the Try call returns a value that says so, while the two calls below throw,
  // each with its own message.
  EXPECT_EQ(provider->TryGetFileMetadata("none.img"), FileMetadata::Missing("none.img"));
  EXPECT_VULDO_ERROR(provider->OpenReadOnly("none.img"), ErrorKind::FileNotFound,
                     "Vuldo file not found in the immutable source index.");
  EXPECT_VULDO_ERROR(provider->ReadAllBytes("none.img"), ErrorKind::FileNotFound,
                     "Vuldo file not found in loose files or GLOBAL.QDA.");
}

TEST_F(SourceSessionTest, TouchedLooseFileFailsItsReadsWhileMembersStillRead) {
  WriteSoundCopy();
  const auto provider = VuldoFileProvider::Open(folder_.Path());
  // The change comes after opening, so the file no longer has the time that the index holds. A.IMG
  // is read from GLOBAL.QDA, which was not touched.
  Touch("KVD.EXE");
  EXPECT_VULDO_ERROR(provider->OpenReadOnly("KVD.EXE"), ErrorKind::InvalidData,
                     "Vuldo loose source file changed or disappeared after indexing: KVD.EXE");
  EXPECT_NO_THROW(provider->OpenReadOnly("A.IMG"));
}

TEST_F(SourceSessionTest, OpenRefusesLinksTwoSpellingsAndCaseDuplicates) {
  WriteSoundCopy();
  // Each planted loose file is removed before the next step, so that an error can have only one
  // cause.
  std::filesystem::create_symlink(folder_ / "KVD.EXE", folder_ / "OTHER.DAT");
  EXPECT_VULDO_ERROR(VuldoFileProvider::Open(folder_.Path()), ErrorKind::InvalidData,
                     HasSubstr("Vuldo source file must not be a reparse point: "));
  std::filesystem::remove(folder_ / "OTHER.DAT");

  // Needs a file system that tells case apart; otherwise this would write to KVD.EXE itself.
  WriteLoose("kvd.exe", "other");
  EXPECT_VULDO_ERROR(VuldoFileProvider::Open(folder_.Path()), ErrorKind::InvalidData,
                     HasSubstr("Vuldo source contains case-insensitive duplicate loose files: "));
  std::filesystem::remove(folder_ / "kvd.exe");

  // Two archives get a message of their own in place of the general duplicate error.
  WriteArchive({{"A.IMG", Text("x")}}, "global.qda");
  EXPECT_VULDO_ERROR(VuldoFileProvider::Open(folder_.Path()), ErrorKind::InvalidData,
                     "Vuldo source contains multiple case-insensitive GLOBAL.QDA candidates.");
  EXPECT_VULDO_ERROR(VuldoFileProvider::Open(folder_ / "none"), ErrorKind::DirectoryNotFound,
                     (folder_ / "none").string());
  // A blank path is an argument error, not a missing folder.
  EXPECT_VULDO_ERROR(VuldoFileProvider::Open(" "), ErrorKind::Argument,
                     "Vuldo source directory is required.");
}

TEST_F(SourceSessionTest, SubfoldersAreNotIndexedAndTheArchiveIsOptional) {
  WriteLoose("START.MIF", "mif");
  CreateFolders(folder_ / "MAPS");
  WriteFile(folder_ / "MAPS" / "X.MIF", "x");
  const auto provider = VuldoFileProvider::Open(folder_.Path());
  EXPECT_EQ(provider->GlobalQda(), nullptr);
  // Only START.MIF is counted, as X.MIF lies one level down.
  EXPECT_EQ(provider->Index().Count(), 1);
}

TEST_F(SourceSessionTest, CopyOpensWhateverTheCaseOfItsNames) {
  for (const auto& [start, exe] : {std::pair{"START.MIF", "KVD.EXE"}, std::pair{"start.mif", "kvd.exe"}}) {
    SCOPED_TRACE(start);
    // A new folder per round keeps the two spellings from meeting as duplicates.
    testing::TempDirectory copy;
    WriteFile(copy / "global.qda",
              WriteQdaArchive(std::vector<QdaMemberToWrite>{{start, Text("mif")}}, kKey));
    // Two bytes are enough: validation accepts the executable without unpacking it, but would
    // refuse an empty file.
    WriteFile(copy / exe, "MZ");
    const auto session = VuldoSourceSession::OpenValidated(copy.Path());
    EXPECT_TRUE(session->Validation().IsValid());
    // The first required file is the start map, hashed from the archive here because there is no
    // loose copy.
    EXPECT_EQ(session->RequiredHashes()[0].second, Hashing::Sha256Hex(Text("mif")));
    EXPECT_EQ(session->GlobalQdaSha256(), session->Provider().GlobalQda()->Sha256());
    EXPECT_NO_THROW(session->VerifyStillValid());
  }
}

TEST_F(SourceSessionTest, IdentityListsArchiveEntriesAndRequiredFilesInOrder) {
  WriteArchive({{"A.IMG", Text("i")}, {"B.INF", Text("n")}});
  WriteLoose("KVD.EXE", "MZ");
  WriteLoose("START.MIF", "mif");
  const auto session = VuldoSourceSession::OpenValidated(folder_.Path());
  const auto& provider = session->Provider();
  const std::string text = VuldoSourceSession::BuildIdentityText(provider, session->RequiredHashes());

  // Reads times from the provider's index, as the expected text must match them to the tick. The
  // name must be indexed, or there is nothing to dereference.
  const auto ticks = [&](std::string_view name) {
    return *provider.Index().TryGet(name)->LastWriteTimeUtcTicks;
  };
  const std::uint64_t qda_length = FileSize(folder_ / "GLOBAL.QDA");
  // A version line comes first, then the archive with its hash and member count, one line per
  // indexed file with source, length and time, and the required hashes. Both lists are in name
  // order, so KVD.EXE stands before START.MIF. Archive members carry a time of 0.
  const std::string expected =
      "vuldo-source-session-v1\n"
      "GLOBAL.QDA\t" +
      provider.GlobalQda()->Sha256() +
      "\t2\n"
      "A.IMG\tGlobalQda\t1\t0\n"
      "B.INF\tGlobalQda\t1\t0\n"
      "GLOBAL.QDA\tLooseFile\t" +
      std::to_string(qda_length) + "\t" + std::to_string(ticks("GLOBAL.QDA")) +
      "\n"
      "KVD.EXE\tLooseFile\t2\t" +
      std::to_string(ticks("KVD.EXE")) +
      "\n"
      "START.MIF\tLooseFile\t3\t" +
      std::to_string(ticks("START.MIF")) +
      "\n"
      "REQUIRED\tKVD.EXE\t" +
      Hashing::Sha256Hex(Text("MZ")) +
      "\n"
      "REQUIRED\tSTART.MIF\t" +
      Hashing::Sha256Hex(Text("mif")) + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(session->Identity(), Sha256Hex(expected));

  // Unchanged files give the same identity on a second opening; a new time alone gives another,
  // even with equal contents.
  EXPECT_EQ(VuldoSourceSession::OpenValidated(folder_.Path())->Identity(), session->Identity());
  Touch("START.MIF");
  EXPECT_NE(VuldoSourceSession::OpenValidated(folder_.Path())->Identity(), session->Identity());
}

TEST_F(SourceSessionTest, ValidationCollectsEveryFault) {
  WriteArchive({{"A.IMG", Text("x")}});
  // Two faults at once, an empty file and a missing one: both must appear in a single message,
  // joined by a semicolon.
  WriteLoose("START.MIF", "");
  EXPECT_VULDO_ERROR(VuldoSourceSession::OpenValidated(folder_.Path()), ErrorKind::InputOutput,
                     "Vuldo source validation failed: Required Vuldo source file is empty: START.MIF; "
                     "Required Vuldo source file is missing: KVD.EXE");

  testing::TempDirectory bare;
  WriteFile(bare / "GLOBAL.QDA", WriteQdaArchive({}, kKey));
  // Catches by type instead of using the macro, because the separate errors are reached through
  // the exception's Result.
  try {
    VuldoSourceSession::OpenValidated(bare.Path());
    FAIL() << "no error";
  } catch (const VuldoSourceValidationException& error) {
    EXPECT_EQ(error.Result().Errors,
              (std::vector<std::string>{"GLOBAL.QDA has no entries.",
                                        "Required Vuldo source file is missing: START.MIF",
                                        "Required Vuldo source file is missing: KVD.EXE"}));
  }

  testing::TempDirectory loose_only;
  WriteFile(loose_only / "START.MIF", "mif");
  // KVD.EXE is missing as well, so only part of the message is compared.
  EXPECT_VULDO_ERROR(VuldoSourceSession::OpenValidated(loose_only.Path()), ErrorKind::InputOutput,
                     HasSubstr("GLOBAL.QDA is missing."));
  // Passing false lifts the need for an archive, and names that differ only in case merge into the
  // first spelling. As KVD.EXE is not on this list, one loose file makes a valid source.
  const VuldoSourceValidationPolicy no_archive(false, {"start.mif", "START.MIF"});
  EXPECT_EQ(no_archive.RequiredFiles(), (std::vector<std::string>{"start.mif"}));
  const auto session = VuldoSourceSession::OpenValidated(loose_only.Path(), &no_archive);
  EXPECT_NO_THROW(session->VerifyStillValid());
  EXPECT_VULDO_ERROR(session->GlobalQdaSha256(), ErrorKind::InvalidOperation,
                     "Validated Vuldo source has no GLOBAL.QDA.");
  EXPECT_VULDO_ERROR(VuldoSourceValidationPolicy(true, {}), ErrorKind::Argument,
                     "At least one required Vuldo source file must be configured.");
}

TEST_F(SourceSessionTest, TouchingTheExecutableOrTheArchiveMakesTheSessionStale) {
  WriteSoundCopy();
  const auto session = VuldoSourceSession::OpenValidated(folder_.Path());
  EXPECT_NO_THROW(session->VerifyStillValid());
  Touch("KVD.EXE");
  EXPECT_VULDO_ERROR(session->VerifyStillValid(), ErrorKind::InvalidData,
                     "Vuldo loose source file changed or disappeared after indexing: KVD.EXE");

  // The first session is already stale, so the archive case needs its own folder and session to
  // fail for its own reason.
  testing::TempDirectory other;
  WriteFile(other / "GLOBAL.QDA",
            WriteQdaArchive(std::vector<QdaMemberToWrite>{{"START.MIF", Text("m")}}, kKey));
  WriteFile(other / "KVD.EXE", "MZ");
  const auto second = VuldoSourceSession::OpenValidated(other.Path());
  const auto path = other / "GLOBAL.QDA";
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(3));
  EXPECT_VULDO_ERROR(second->VerifyStillValid(), ErrorKind::InvalidData,
                     "GLOBAL.QDA changed or disappeared after the Vuldo source session was opened.");
}

TEST_F(SourceSessionTest, OpenBlobCopiesOneFile) {
  WriteSoundCopy();
  const auto session = VuldoSourceSession::OpenValidated(folder_.Path());
  const VuldoFileBlob blob = VuldoSourceSessionMapReadV01::OpenBlob(*session, "A.IMG");
  // A.IMG was the first member written, so its record index is 0.
  EXPECT_EQ(blob.ArchiveRecordIndex, 0);
  EXPECT_EQ(blob.Compressed, false);
  EXPECT_VULDO_ERROR(VuldoSourceSessionMapReadV01::OpenBlob(*session, "NONE.MIF"), ErrorKind::FileNotFound,
                     "Vuldo file not found in the immutable source index.");
}

TEST_F(SourceSessionTest, InstallLocatorReportsWhatIsMissing) {
  WriteLoose("GLOBAL.QDA", "x");
  auto candidate = VuldoInstallLocator::Validate(folder_.Path().string(), "START.MIF", "GLOBAL.QDA");
  // Either executable will do, so both names stand in one entry, and V.EXE alone makes the folder
  // usable below.
  EXPECT_EQ(candidate.MissingRequirements, (std::vector<std::string>{"START.MIF", "KVD.EXE|V.EXE"}));
  EXPECT_FALSE(candidate.IsUsable);

  WriteLoose("START.MIF", "x");
  WriteLoose("V.EXE", "x");
  candidate = VuldoInstallLocator::Validate(folder_.Path().string(), "START.MIF", "GLOBAL.QDA");
  EXPECT_TRUE(candidate.IsUsable);
  EXPECT_EQ(candidate.ExecutableName, "V.EXE");
  // With both executables present, KVD.EXE is the one reported.
  WriteLoose("KVD.EXE", "x");
  EXPECT_EQ(VuldoInstallLocator::Validate(folder_.Path().string(), "START.MIF", "GLOBAL.QDA").ExecutableName,
            "KVD.EXE");

  const std::string missing = (folder_ / "none").string();
  const auto search = VuldoInstallLocator::FindFirstUsable({missing, folder_.Path().string()});
  ASSERT_EQ(search.Candidates.size(), 2u);
  // A missing folder is reported as "directory" together with everything it would have to contain.
  // The unusable candidate stays in the list, in the order given.
  EXPECT_EQ(search.Candidates[0].MissingRequirements,
            (std::vector<std::string>{"directory", "START.MIF", "GLOBAL.QDA", "KVD.EXE|V.EXE"}));
  EXPECT_EQ(search.FirstUsable, search.Candidates[1]);
  EXPECT_FALSE(VuldoInstallLocator::FindFirstUsable({}).FirstUsable.has_value());
  // The launcher checks a remembered path that may be none.
  for (const std::string blank : {"", "  "})
    EXPECT_EQ(VuldoInstallLocator::Validate(blank, "START.MIF", "GLOBAL.QDA").MissingRequirements,
              (std::vector<std::string>{"directory", "START.MIF", "GLOBAL.QDA", "KVD.EXE|V.EXE"}));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// Plain text of START.INF, which the archive writer scrambles. It is the only INF member in the
// copy below, so recovering the key rests on this text; a change to it changes what the recovery
// has to work with.
constexpr std::string_view kInfText =
    "@FLOORS\r\n*BOXCAP 1\r\nFLOOR1.SET #4\r\nFLOOR2.IMG\r\n@WALLS\r\nWALL1.SET #8\r\n*LEVELUP\r\nUP.IMG\r\n"
    "@FLATS\r\nTREE.CFA\r\n@TEXT\r\n*TEXT 1\r\nThe door is locked. You need a key to open it.\r\n"
    "*TEXT 2\r\nA cold wind blows from the north. Something moves in the dark.\r\n";

TEST(SourceSessionKey, RecoversTheInfKeyFromTheArchiveUnlessOneIsGiven) {
  testing::TempDirectory copy;
  const std::vector<std::uint8_t> text(kInfText.begin(), kInfText.end());
  WriteFile(copy / "GLOBAL.QDA",
            WriteQdaArchive(std::vector<QdaMemberToWrite>{{"START.MIF", {1}}, {"START.INF", text}}, kKey));
  WriteFile(copy / "KVD.EXE", "MZ");

  EXPECT_EQ(VuldoSourceSession::OpenValidated(copy.Path())->InfKey(), kKey);
  // Differs from the key the archive was written with, yet it must come back as given, so a key
  // from the caller takes the place of recovery.
  const VuldoInfKey given = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto session = VuldoSourceSession::OpenValidated(copy.Path(), nullptr, nullptr, given);
  EXPECT_EQ(session->InfKey(), given);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SourceSessionExecutable, UnpacksKvdExeOnceAndSharesTheImage) {
  testing::TempDirectory copy;
  std::vector<std::uint8_t> image(305520);
  // The low byte of i * 7 repeats every 256 bytes, and i >> 9 alters the pattern every 512: byte 0
  // is 0, while byte 512 is 1.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
  WriteFile(copy / "GLOBAL.QDA", WriteQdaArchive(std::vector<QdaMemberToWrite>{{"START.MIF", {1}}}, kKey));
  WriteFile(copy / "KVD.EXE", WritePackedExecutable(image, true));

  const auto session = VuldoSourceSession::OpenValidated(copy.Path());
  const VuldoSharedBytes first = session->UnpackedExecutable();
  // Ends the test on null, since the next check dereferences the pointer.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, image);
  EXPECT_EQ(session->UnpackedExecutable(), first);  // the same buffer, not a second unpacking
}

}  // namespace
}  // namespace vuldo
