/*
 * Writes a release description as JSON and reads one back under checks. Reading goes from the
 * cheapest test to the most specific: text size, parsing, null, schema id, then the shape of the
 * sections present. The first failed test decides the error, so the order of the steps also fixes
 * which message a text with several faults gets.
 */
#include "source/release_description.h"

#include <set>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"

namespace vuldo {
namespace {

// An absent digest passes, since each one is optional; `member` only names the culprit in the
// error.
void CheckDigest(const std::optional<std::string>& digest, std::string_view member) {
  RequireData(!digest || IsLowerHexSha256(*digest), "RELEASE_DESCRIPTION_DIGEST_INVALID:{}", member);
}

// Eight provinces with two slots each make 16 places, so 16 rows that are in range and distinct
// must cover them all; no separate search for a missing place is needed.
void CheckStoryDungeons(const std::vector<ReleaseDescriptionStoryDungeon>& rows) {
  RequireData(rows.size() == 16, "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:count {}", rows.size());
  std::set<std::pair<std::int32_t, std::int32_t>> places;
  for (const ReleaseDescriptionStoryDungeon& row : rows) {
    RequireData(row.Province >= 0 && row.Province <= 7 && (row.Slot == 32 || row.Slot == 33),
                "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:province {} slot {}", row.Province, row.Slot);
    RequireData(places.emplace(row.Province, row.Slot).second,
                "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:province {} slot {} twice", row.Province,
                row.Slot);
    RequireData(!row.Alias.empty() && !row.Name.empty(),
                "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:province {} slot {} unnamed", row.Province,
                row.Slot);
  }
}

}  // namespace

std::string WriteReleaseDescription(const ReleaseDescription& description) {
  return json::Write(description, json::Canonical);
}

ReleaseDescription ReadReleaseDescription(std::string_view text) {
  // The size is tested before parsing, so an oversized text never reaches the JSON reader.
  RequireData(text.size() <= ReleaseDescriptionMaxBytes, "RELEASE_DESCRIPTION_TOO_LARGE");
  // Read as an optional so that a JSON `null` can be told apart from a description and get its own
  // error.
  std::optional<ReleaseDescription> read = json::Read<std::optional<ReleaseDescription>>(text);
  RequireData(read.has_value(), "RELEASE_DESCRIPTION_EMPTY");
  ReleaseDescription description = std::move(*read);
  RequireData(description.SchemaId == ReleaseDescriptionSchemaId, "RELEASE_DESCRIPTION_SCHEMA_UNKNOWN:{}",
              description.SchemaId);
  if (description.RequiredFiles) {
    CheckDigest(description.RequiredFiles->GlobalQdaSha256, "global_qda_sha256");
    CheckDigest(description.RequiredFiles->StartMifSha256, "start_mif_sha256");
    CheckDigest(description.RequiredFiles->KvdExeSha256, "kvd_exe_sha256");
  }
  if (description.StoryDungeons) CheckStoryDungeons(*description.StoryDungeons);
  if (description.SaveKeyStream) {
    RequireData(description.SaveKeyStream->size() == ReleaseDescriptionKeyStreamBytes,
                "RELEASE_DESCRIPTION_KEY_STREAM_LENGTH_INVALID:{}", description.SaveKeyStream->size());
  }
  return description;
}

}  // namespace vuldo
