// The release description: what a copy of the classic data cannot tell about itself.
//
// `VULDO-RELEASE.JSON` in the copy's folder, or a file named on the command line. It holds the digests of the
// three required files, the story dungeon bindings, the narrative and music sections and the key stream of
// the classic saves; no other measurement. Every section is optional, and the file is outside input: the
// reader limits its size and checks each section's shape. The sections are described, with an example, in
// docs/release-description.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/json/value.h"

namespace vuldo {

inline constexpr std::string_view ReleaseDescriptionFileName = "VULDO-RELEASE.JSON";
inline constexpr std::string_view ReleaseDescriptionSchemaId = "VULDO_RELEASE_DESCRIPTION_V01";
inline constexpr std::size_t ReleaseDescriptionMaxBytes = 8 * 1024 * 1024;
inline constexpr std::size_t ReleaseDescriptionKeyStreamBytes = 3663;

// SHA-256 of the files that every copy must hold, as 64 lower-case hex digits.
struct ReleaseDescriptionFiles {
  std::optional<std::string> GlobalQdaSha256;
  std::optional<std::string> StartMifSha256;
  std::optional<std::string> KvdExeSha256;

  bool operator==(const ReleaseDescriptionFiles&) const = default;
};
VULDO_FIELDS(ReleaseDescriptionFiles, VULDO_FIELD(GlobalQdaSha256, json::OmitEmpty),
             VULDO_FIELD(StartMifSha256, json::OmitEmpty), VULDO_FIELD(KvdExeSha256, json::OmitEmpty))

// One story dungeon: the city data slot (32 or 33) of a province 0 to 7, the alias that the disk list copies
// it under, and the map's name.
struct ReleaseDescriptionStoryDungeon {
  std::int32_t Province = 0;
  std::int32_t Slot = 0;
  std::string Alias;
  std::string Name;

  bool operator==(const ReleaseDescriptionStoryDungeon&) const = default;
};
VULDO_FIELDS(ReleaseDescriptionStoryDungeon, Province, Slot, Alias, Name)

struct ReleaseDescription {
  std::string SchemaId{ReleaseDescriptionSchemaId};
  std::optional<ReleaseDescriptionFiles> RequiredFiles;
  // 16 rows when present: slots 32 and 33 of provinces 0 to 7.
  std::optional<std::vector<ReleaseDescriptionStoryDungeon>> StoryDungeons;
  // Carried as trees; their readers are the quests and the audio.
  std::optional<json::Value> Narrative;
  std::optional<json::Value> Music;
  // The bytes that scramble the head of a classic save slot; exactly 3,663 when present. Base64 in the text.
  std::optional<std::vector<std::uint8_t>> SaveKeyStream;

  bool operator==(const ReleaseDescription&) const = default;
};
VULDO_FIELDS(ReleaseDescription, SchemaId, VULDO_FIELD(RequiredFiles, json::OmitEmpty),
             VULDO_FIELD(StoryDungeons, json::OmitEmpty), VULDO_FIELD(Narrative, json::OmitEmpty),
             VULDO_FIELD(Music, json::OmitEmpty), VULDO_FIELD(SaveKeyStream, json::OmitEmpty))

// The canonical JSON text; absent sections are left out.
std::string WriteReleaseDescription(const ReleaseDescription& description);

// Reads and checks a description. Invalid data: "RELEASE_DESCRIPTION_TOO_LARGE" past
// `ReleaseDescriptionMaxBytes`, the JSON reader's errors, "RELEASE_DESCRIPTION_EMPTY" for `null`,
// "RELEASE_DESCRIPTION_SCHEMA_UNKNOWN:<id>", "RELEASE_DESCRIPTION_DIGEST_INVALID:<member>" for a digest that
// is not 64 lower-case hex digits, "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:<detail>" unless the rows are
// the 16 distinct (province, slot) pairs with an alias and a name each, and
// "RELEASE_DESCRIPTION_KEY_STREAM_LENGTH_INVALID:<length>".
ReleaseDescription ReadReleaseDescription(std::string_view text);

}  // namespace vuldo
