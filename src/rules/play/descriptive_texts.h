// The descriptive texts and riddles bound to map cells, as the content compiler extracts them from the
// classic map-info files, checked strictly, and the questions which of them stand on a cell.
//
// A whole registry comes from one document. An on-demand registry pulls one map's entries (its shard) through
// a resolver the first time the map is asked for; a map whose resolver gives nothing has no texts. Each shard
// is checked once when it arrives and kept unchanged, so queries on any thread read it without the lock that
// guards the resolving.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_set.h"
#include "base/json/fields.h"

namespace vuldo {

struct VuldoDescriptiveTextEntryV01 {
  // The key by which a shown text or a solved riddle is remembered.
  std::string EventId;
  std::string MapId;
  std::string MapFamily;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string SourceAnchorId;
  std::string SourceInf;
  // 64 hexadecimal digits.
  std::string SourceInfSha256;
  std::int32_t SourceTextId = 0;
  std::optional<std::int32_t> SourceTextLabel;
  std::int32_t SourceTextOrdinal = 0;
  std::int32_t SourceTriggerRecordIndex = 0;
  // The text shown, or the riddle's question.
  std::string Text;
  std::string TriggerKind = "PLAIN_DISPLAY_REPEAT";
  std::optional<std::int32_t> ControlValue;
  // Each a whole alternative.
  std::vector<std::string> AcceptedAnswers;
  std::optional<std::int32_t> CorrectActionId;
  std::optional<std::int32_t> WrongActionId;
  // Doors that a right or a wrong answer opens.
  std::vector<std::string> CorrectDoorIds;
  std::vector<std::string> WrongDoorIds;
  std::vector<std::string> CorrectDoorSourceWords;
  std::vector<std::string> WrongDoorSourceWords;
  // Cells that the classic action names and that change nothing.
  std::vector<std::string> CorrectOriginalNoOpCellIds;
  std::vector<std::string> WrongOriginalNoOpCellIds;
  std::string CorrectResponse;
  std::string WrongResponse;
  std::string OncePolicy = "REPEAT_ON_CELL_REENTRY";
  // Higher first on a cell.
  std::int32_t Priority = 0;
  std::string Presentation = "VIEWPORT_SOURCE_PALETTE_TEXT";
  bool QuestStateMutation = false;
  std::string Disposition = "PRODUCT_BOUND_ORIGINAL_TRIGGER";

  bool operator==(const VuldoDescriptiveTextEntryV01&) const = default;
};
VULDO_FIELDS(VuldoDescriptiveTextEntryV01, EventId, MapId, MapFamily, LevelId, X, Y, SourceAnchorId,
             SourceInf, SourceInfSha256, SourceTextId, SourceTextLabel, SourceTextOrdinal,
             SourceTriggerRecordIndex, Text, TriggerKind, ControlValue, AcceptedAnswers, CorrectActionId,
             WrongActionId, CorrectDoorIds, WrongDoorIds, CorrectDoorSourceWords, WrongDoorSourceWords,
             CorrectOriginalNoOpCellIds, WrongOriginalNoOpCellIds, CorrectResponse, WrongResponse, OncePolicy,
             Priority, Presentation, QuestStateMutation, Disposition)

// A map's shard document, or none when the map has no texts.
using VuldoDescriptiveTextShardResolverV01 =
    std::function<std::optional<std::string>(std::string_view map_id)>;

class VuldoDescriptiveTextRegistryV01 {
 public:
  static constexpr const char* RequiredSchema = "VULDO_TRIGGER_TEXT_REGISTRY_V02";
  static constexpr const char* RequiredCompiler = "VULDO_TRIGGER_TEXT_COMPILER_V02";

  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::int32_t PackageCount = 0;
  std::int32_t ProductBoundCount = 0;
  std::int32_t QuestOwnedDeferredCount = 0;
  std::int32_t UnresolvedNonquestCount = 0;

  VuldoDescriptiveTextRegistryV01();
  VuldoDescriptiveTextRegistryV01(VuldoDescriptiveTextRegistryV01&&) noexcept;
  VuldoDescriptiveTextRegistryV01& operator=(VuldoDescriptiveTextRegistryV01&&) noexcept;
  ~VuldoDescriptiveTextRegistryV01();

  // Member names match whatever their letter case. The text null is "DESCRIPTIVE_TEXT_REGISTRY_EMPTY"; then
  // `Validate`.
  static VuldoDescriptiveTextRegistryV01 Load(std::string_view text);
  // The header of the release's registry, with its package and product-bound counts, and no entries yet. No
  // resolver is an argument-null error ("mapShardResolver").
  static VuldoDescriptiveTextRegistryV01 CreateOnDemand(
      VuldoDescriptiveTextShardResolverV01 map_shard_resolver, std::int32_t package_count,
      std::int32_t product_bound_count);

  // A whole registry: "DESCRIPTIVE_TEXT_REGISTRY_HEADER_INVALID", "DESCRIPTIVE_TEXT_REGISTRY_ENTRY_INVALID"
  // or "DESCRIPTIVE_TEXT_EVENT_ID_DUPLICATE". An on-demand one: "DESCRIPTIVE_TEXT_LAZY_FACADE_INVALID".
  void Validate() const;

  // The cell's entries, priority descending, then event id: `At` those shown in the view, `RiddlesAt` the
  // riddles, `AllAt` every one. A shard that fails its checks fails the query and is asked for again next
  // time.
  std::vector<VuldoDescriptiveTextEntryV01> At(std::string_view map_id, std::string_view level_id,
                                               std::int32_t x, std::int32_t y) const;
  std::vector<VuldoDescriptiveTextEntryV01> RiddlesAt(std::string_view map_id, std::string_view level_id,
                                                      std::int32_t x, std::int32_t y) const;
  std::vector<VuldoDescriptiveTextEntryV01> AllAt(std::string_view map_id, std::string_view level_id,
                                                  std::int32_t x, std::int32_t y) const;
  // Every entry present, in order: a whole registry's, or the shards pulled in so far.
  std::vector<VuldoDescriptiveTextEntryV01> Entries() const;

  static bool ValidEntry(const VuldoDescriptiveTextEntryV01& entry);
  static bool ValidLoadedEntry(const VuldoDescriptiveTextEntryV01& entry);
  static bool ViewportEntry(const VuldoDescriptiveTextEntryV01& entry);
  static bool NoDisplayEntry(const VuldoDescriptiveTextEntryV01& entry);

 private:
  using Shard = std::shared_ptr<const std::vector<VuldoDescriptiveTextEntryV01>>;
  struct OnDemand;

  bool HeaderIsOnDemand() const;
  Shard EnsureMap(std::string_view map_id) const;
  std::vector<VuldoDescriptiveTextEntryV01> Query(std::string_view map_id, std::string_view level_id,
                                                  std::int32_t x, std::int32_t y,
                                                  bool (*keep)(const VuldoDescriptiveTextEntryV01&)) const;

  // A whole registry's entries.
  Shard whole_;
  // Null for a whole registry.
  std::unique_ptr<OnDemand> on_demand_;
};

struct VuldoDescriptiveRiddleResultV02 {
  bool Correct = false;
  // This answer solved the riddle for the first time.
  bool FirstCorrectCommit = false;
  std::string Response;
  std::vector<std::string> DoorIds;
  std::vector<std::string> OriginalNoOpCellIds;

  bool operator==(const VuldoDescriptiveRiddleResultV02&) const = default;
};

// What a map remembers of its texts: the once-only texts shown and the riddles solved.
struct VuldoDescriptiveTextMemoryV01 {
  const std::string& MapId;
  OrderedSet<std::string>& ConsumedDescriptiveEventIds;
};

// Which texts to show as the player enters a cell, which riddle still waits there, and what an answer yields.
// A shown once-only text and a solved riddle are recorded in the map's memory at once and never again shown
// or pending. A memory of another map is "DESCRIPTIVE_TEXT_MAP_OWNER_MISMATCH", raised before any change.
namespace VuldoDescriptiveTextRuntimeV01 {

// A text speaks of the cells that hold it: it stays on screen while the player stands no farther than this
// many cells, along either axis, from the last of them that they stepped on.
inline constexpr std::int32_t PlaceReachCells = 2;

std::vector<VuldoDescriptiveTextEntryV01> CommitCellEntry(const VuldoDescriptiveTextRegistryV01& registry,
                                                          VuldoDescriptiveTextMemoryV01 persistent,
                                                          std::string_view map_id, std::string_view level_id,
                                                          std::int32_t x, std::int32_t y);
std::optional<VuldoDescriptiveTextEntryV01> PendingRiddle(const VuldoDescriptiveTextRegistryV01& registry,
                                                          VuldoDescriptiveTextMemoryV01 persistent,
                                                          std::string_view map_id, std::string_view level_id,
                                                          std::int32_t x, std::int32_t y);
// A wrong answer records nothing and may be given again. An entry that is no riddle is
// "DESCRIPTIVE_TEXT_RIDDLE_REQUIRED".
VuldoDescriptiveRiddleResultV02 CommitRiddleAnswer(const VuldoDescriptiveTextEntryV01& entry,
                                                   VuldoDescriptiveTextMemoryV01 persistent,
                                                   std::string_view answer);
// Equal to an accepted answer once both are normalized; nothing else is forgiven.
bool AnswerIsCorrect(const VuldoDescriptiveTextEntryV01& entry, std::string_view answer);
// Trimmed, lower case, and the words joined by single blanks.
std::string NormalizeRiddleAnswer(std::string_view text);
bool PersistsOnEntry(const VuldoDescriptiveTextEntryV01& entry);

}  // namespace VuldoDescriptiveTextRuntimeV01

}  // namespace vuldo
