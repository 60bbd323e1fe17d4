/*
 * Opens a folder of classic data, joins it with its optional release description and says what the
 * copy has to play without. Open validates the session first, then collects the three digests,
 * then reads the description, and compares the two last, so a mismatch is reported only for a copy
 * that is otherwise readable. MissingFeatures works from the description alone and needs no
 * session.
 */
#include "release/copy.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "quests/narrative/narrative_build.h"

namespace vuldo::VuldoReleaseCopyV01 {
namespace {

namespace fs = std::filesystem;

// Lower-cases the result, because the comparison with the description is by exact text.
std::string RequiredDigest(const VuldoSourceSession& session, std::string_view name) {
  for (const auto& [path, digest] : session.RequiredHashes())
    if (EqualsIgnoreCase(path, name)) return ToLower(digest);
  Throw(ErrorKind::InvalidOperation, "RELEASE_COPY_REQUIRED_FILE_UNHASHED:" + std::string(name));
}

void RequireDescribedFiles(const VuldoReleaseCopy& copy) {
  if (!copy.Description || !copy.Description->RequiredFiles) return;
  const ReleaseDescriptionFiles& described = *copy.Description->RequiredFiles;
  // The rows stand in alphabetical order, which is what makes the names in the error come out
  // sorted.
  const std::pair<const std::optional<std::string>*, std::pair<std::string_view, const std::string*>> rows[] =
      {
          {&described.GlobalQdaSha256, {"GLOBAL.QDA", &copy.Digests.GlobalQdaSha256}},
          {&described.KvdExeSha256, {"KVD.EXE", &copy.Digests.KvdExeSha256}},
          {&described.StartMifSha256, {"START.MIF", &copy.Digests.StartMifSha256}},
      };
  std::vector<std::string> differing;
  // A digest that the description omits is not compared. One that it gives must already be in
  // lower case, or equal files would count as different.
  for (const auto& [expected, actual] : rows)
    if (*expected && **expected != *actual.second) differing.emplace_back(actual.first);
  RequireData(differing.empty(), "RELEASE_COPY_DIFFERS_FROM_DESCRIPTION:{}", Join(differing, ", "));
}

}  // namespace

std::optional<fs::path> FindDescription(const fs::path& source_root) {
  for (const FolderEntry& entry : ListFolder(source_root))
    if (!entry.IsFolder && EqualsIgnoreCase(entry.Name, ReleaseDescriptionFileName))
      return source_root / entry.Name;
  return std::nullopt;
}

VuldoReleaseCopy Open(const fs::path& source_root, const std::optional<fs::path>& description_file) {
  VuldoReleaseCopy copy;
  copy.Session = VuldoSourceSession::OpenValidated(source_root);
  copy.Digests = {ToLower(copy.Session->GlobalQdaSha256()), RequiredDigest(*copy.Session, "START.MIF"),
                  RequiredDigest(*copy.Session, "KVD.EXE"), std::nullopt};
  // A file named by the caller replaces the copy's own, which is then not even looked for.
  const std::optional<fs::path> path = description_file ? description_file : FindDescription(source_root);
  if (path) {
    const std::string text = ReadFileText(*path, ReleaseDescriptionMaxBytes);
    copy.Description = ReadReleaseDescription(text);
    // Hashes the very text that was parsed, not a second read of the file, so the digest belongs
    // to the description in use.
    copy.DescriptionSha256 = Sha256HexLower(text);
    copy.Digests.DescriptionSha256 = copy.DescriptionSha256;
  }
  RequireDescribedFiles(copy);
  return copy;
}

std::string MissingFeatures(const std::optional<ReleaseDescription>& description) {
  if (!description)
    return "This copy has no release description, so it plays without story dungeons, quests, speech and "
           "classic save import.";
  std::vector<std::string> missing;
  if (!description->StoryDungeons) missing.emplace_back("story dungeons");
  // A narrative that is absent and one that is not a JSON object both become null, so quests and
  // speech are then both reported as missing.
  const json::Value* narrative =
      description->Narrative && description->Narrative->IsObject() ? &*description->Narrative : nullptr;
  const auto has = [&](std::string_view key) {
    const json::Value* member = narrative ? narrative->Find(key) : nullptr;
    return member != nullptr && member->IsObject();
  };
  if (!has(NarrativeQuestCoreSectionKey)) missing.emplace_back("quests");
  if (!has(NarrativeSpeechSectionKey)) missing.emplace_back("speech");
  if (!description->SaveKeyStream) missing.emplace_back("classic save import");
  if (missing.empty()) return {};
  return "This copy's release description lacks what it needs for " + JoinInWords(missing) +
         ", so it plays without them.";
}

}  // namespace vuldo::VuldoReleaseCopyV01
