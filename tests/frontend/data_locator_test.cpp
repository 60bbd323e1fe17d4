/*
 * Checks how a copy of the game is chosen and how a zip becomes a folder to read from.
 * ChooseDataSource weighs a given path, a remembered path and an environment reader, and answers
 * with a path and its origin; ResolveDataFolder unpacks a zip below the user's folder and hands a
 * plain folder straight back. Each test has its own temporary folder, and its reader answers from
 * a map instead of the process's variables.
 */
#include "frontend/setup/data_locator.h"

#include <gtest/gtest.h>

#include <map>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One byte in each file is enough: the tests that use this show a copy being recognised by the
// names in it, not by their contents.
void MakeCopy(const fs::path& folder) {
  CreateFolders(folder);
  for (const char* name : {"START.MIF", "GLOBAL.QDA", "KVD.EXE"})
    WriteFile(folder / name, std::string_view("x"));
}

class DataLocatorTest : public ::testing::Test {
 protected:
  // The reader looks in `variables` when it is called, so entries set after it was made still
  // count, and it must not outlive the fixture. A name that is not in the map gives nullopt, which
  // differs from a variable set to an empty text.
  VuldoEnvironmentReaderV01 Environment() {
    return [this](std::string_view name) -> std::optional<std::string> {
      const auto it = variables.find(std::string(name));
      if (it == variables.end()) return std::nullopt;
      return it->second;
    };
  }

  vuldo::testing::TempDirectory folder;
  std::map<std::string, std::string> variables;
};

TEST_F(DataLocatorTest, TheCommandLineThenTheRememberedPathThenDetection) {
  MakeCopy(folder / "remembered");
  MakeCopy(folder / "store" / "steamapps" / "common" / "game");
  // This folder is never made, so detection has to pass over it and go on to the store root.
  variables["VULDO_PATH"] = (folder / "not-a-copy").string();
  variables["STEAM_PATH"] = (folder / "store").string();

  // The path from the command line wins over an existing remembered copy and comes back as given,
  // though nothing here creates that file.
  auto choice = ChooseDataSource("/given.zip", (folder / "remembered").string(), Environment());
  EXPECT_EQ(choice.Origin, VuldoDataOriginV01::CommandLine);
  EXPECT_EQ(choice.Path, "/given.zip");

  choice = ChooseDataSource("", (folder / "remembered").string(), Environment());
  EXPECT_EQ(choice.Origin, VuldoDataOriginV01::Remembered);

  // A remembered copy that has gone is passed over; three levels under the store root are searched.
  choice = ChooseDataSource("", (folder / "gone").string(), Environment());
  EXPECT_EQ(choice.Origin, VuldoDataOriginV01::Detected);
  EXPECT_EQ(fs::path(choice.Path), folder / "store" / "steamapps" / "common" / "game");

  // The named variables come before the store roots.
  MakeCopy(folder / "named");
  // VULDO_PATH still names the folder that does not exist, so this variable has to be tried in its
  // own right, ahead of the store.
  variables["QYRN_VULDO_PATH"] = (folder / "named").string();
  EXPECT_EQ(fs::path(ChooseDataSource("", "", Environment()).Path), folder / "named");

  variables.clear();
  EXPECT_EQ(ChooseDataSource("", "", Environment()).Origin, VuldoDataOriginV01::None);
}

TEST_F(DataLocatorTest, TheStoreSearchStopsThreeLevelsDown) {
  // The copy sits four levels below the root. The three candidates are a, a/b and a/b/c, and d is
  // never reached.
  MakeCopy(folder / "store" / "a" / "b" / "c" / "d");
  variables["STEAM_INSTALL_PATH"] = (folder / "store").string();
  const auto candidates = DetectionCandidates(Environment());
  EXPECT_EQ(candidates.size(), 3u);
  EXPECT_EQ(ChooseDataSource("", "", Environment()).Origin, VuldoDataOriginV01::None);
}

TEST_F(DataLocatorTest, AZipIsUnpackedOnceAndItsCopyFound) {
  // The capital ending is deliberate: the file must still be taken for a zip.
  const fs::path zip = folder / "copy.ZIP";
  WriteFile(zip, vuldo::testing::ZipBuilder()
                     .Add({"Game/", {}})
                     .Add({"Game/START.MIF", Of("map")})
                     .Add({"Game/GLOBAL.QDA", Of("archive"), true})
                     .Add({"Game/KVD.EXE", Of("exe")})
                     .Add({"readme.txt", Of("hello")})
                     .Build());
  const fs::path user = folder / "user";
  const fs::path copy = ResolveDataFolder(zip, user);
  // The zip's contents go into a folder of their own under user/data, and the result is the folder
  // inside it that holds the copy, here "Game".
  EXPECT_EQ(copy.parent_path().parent_path(), user / "data");
  EXPECT_EQ(copy.filename(), "Game");
  EXPECT_EQ(ReadFileText(copy / "GLOBAL.QDA", 100), "archive");

  // The second time takes the folder already there.
  RemoveFile(copy / "readme.txt");
  // A marker: unpacking again would put "map" back in this file.
  WriteFile(copy / "START.MIF", std::string_view("kept"));
  EXPECT_EQ(ResolveDataFolder(zip, user), copy);
  EXPECT_EQ(ReadFileText(copy / "START.MIF", 100), "kept");

  // A folder is taken as it stands.
  EXPECT_EQ(ResolveDataFolder(folder / "elsewhere", user), folder / "elsewhere");
}

// A copy written on a system that does not tell case apart spells its names as it likes.
TEST_F(DataLocatorTest, ACopyIsFoundWhateverTheCaseOfItsNames) {
  const fs::path zip = folder / "lower.zip";
  WriteFile(zip, vuldo::testing::ZipBuilder()
                     .Add({"game/start.mif", Of("map")})
                     .Add({"game/Global.Qda", Of("archive")})
                     .Add({"game/v.exe", Of("exe")})
                     .Build());
  const fs::path copy = ResolveDataFolder(zip, folder / "user");
  EXPECT_EQ(copy.filename(), "game");

  variables["VULDO_PATH"] = copy.string();
  const auto detected = ChooseDataSource("", "", Environment());
  EXPECT_EQ(detected.Origin, VuldoDataOriginV01::Detected);
  EXPECT_EQ(fs::path(detected.Path), copy);
  EXPECT_EQ(ChooseDataSource("", copy.string(), Environment()).Origin, VuldoDataOriginV01::Remembered);

  // A name in another case is still the name: a copy without its executable is no copy.
  RemoveFile(copy / "v.exe");
  WriteFile(copy / "kvd.exe.bak", std::string_view("exe"));
  // VULDO_PATH still points at the same folder, so None means that it was turned down both as the
  // remembered copy and in detection.
  EXPECT_EQ(ChooseDataSource("", copy.string(), Environment()).Origin, VuldoDataOriginV01::None);
}

TEST_F(DataLocatorTest, AZipThatCouldEscapeOrOverflowIsRefused) {
  struct Case {
    std::string name;
    vuldo::testing::ZipBuilder zip;
    std::string message;
  };
  std::vector<Case> cases;
  // The names climb out directly, start at the root, climb with backslashes, carry a drive letter,
  // or climb after first going down: a/../../b enters one folder and leaves two, ending one above
  // the start.
  for (const char* name : {"../START.MIF", "/etc/START.MIF", "Game\\..\\KVD.EXE", "C:START.MIF", "a/../../b"})
    cases.push_back({name, vuldo::testing::ZipBuilder().Add({name, Of("x")}),
                     std::string("DATA_ZIP_ENTRY_NAME_UNSAFE:") + name});
  cases.push_back(
      {"no copy", vuldo::testing::ZipBuilder().Add({"START.MIF", Of("x")}), "DATA_ZIP_HAS_NO_COPY"});
  // The entry holds one byte but declares 2000, over the limit of 1000 set below, so the refusal
  // has to rest on the declared size.
  cases.push_back({"declared too large", vuldo::testing::ZipBuilder().Add({"big", Of("x"), false, 2000}),
                   "DATA_ZIP_TOO_LARGE"});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Each case gets a zip of its own, so no case can meet a folder unpacked for another.
    const fs::path zip = folder / ("case" + std::to_string(i) + ".zip");
    WriteFile(zip, cases[i].zip.Build());
    EXPECT_VULDO_ERROR(ResolveDataFolder(zip, folder / "user", {.MaxTotalBytes = 1000}),
                       ErrorKind::InvalidData, cases[i].message);
  }
  EXPECT_FALSE(IsFile(folder / "START.MIF"));
  EXPECT_FALSE(IsFile(folder / "user" / "START.MIF"));
}

}  // namespace
}  // namespace vuldo
