// What the narrative runtime hands out and what it checks descriptive texts against.
//
// An artifact product is one JSON document decoded from the player's copy and written to the on-demand cache:
// a map's descriptive texts, a speech section's registry shard, the quest registry or one logical quest
// record. A map authority is what the map's normalized package says about it: its id, its trigger anchors
// and its door ids. All are immutable values; the decoded speech clip is `VuldoNarrativeSpeechClipProductV01`
// (audio/speech/speech_clip_product.h).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/speech/speech_clip_product.h"

namespace vuldo {

struct VuldoNarrativeArtifactProductV01 {
  // "DESCRIPTIVE_MAP", "SPEECH_SECTION", "QUEST_CORE" or "QUEST_LOGICAL".
  std::string NarrativeKind;
  std::string NarrativeKey;
  std::string RouteSha256;
  std::string SourceSessionIdentity;
  // The full path of the artifact in the on-demand cache.
  std::string ArtifactPath;
  // The artifact's whole text: pretty JSON with sorted keys and a final line feed.
  std::string CanonicalJson;
  // Of the artifact's UTF-8 bytes, lower-case hex.
  std::string ContentSha256;

  bool operator==(const VuldoNarrativeArtifactProductV01&) const = default;
};

struct VuldoNarrativeMapAnchorAuthorityV01 {
  std::string AnchorId;
  std::string LevelId;
  // The cell's column and row.
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoNarrativeMapAnchorAuthorityV01&) const = default;
};

class VuldoNarrativeMapAuthorityV01 {
 public:
  VuldoNarrativeMapAuthorityV01(std::string map_id, std::vector<VuldoNarrativeMapAnchorAuthorityV01> anchors,
                                std::vector<std::string> door_ids)
      : MapId(std::move(map_id)),
        TriggerAnchors(std::move(anchors)),
        DoorIds(std::move(door_ids)),
        door_set_(
            std::make_shared<const std::set<std::string, std::less<>>>(DoorIds.begin(), DoorIds.end())) {}

  // Exact, letter case included.
  bool ContainsDoorId(std::string_view door_id) const { return door_set_->contains(door_id); }

  std::string MapId;
  std::vector<VuldoNarrativeMapAnchorAuthorityV01> TriggerAnchors;
  std::vector<std::string> DoorIds;

  bool operator==(const VuldoNarrativeMapAuthorityV01& other) const {
    return MapId == other.MapId && TriggerAnchors == other.TriggerAnchors && DoorIds == other.DoorIds;
  }

 private:
  // Built once; copies share it.
  std::shared_ptr<const std::set<std::string, std::less<>>> door_set_;
};

}  // namespace vuldo
