/*
 * Holds the texts and riddles tied to map cells, checks them against strict per-kind rules, and
 * decides which of them a player entering a cell gets. A registry is either loaded whole from one
 * JSON document or filled map by map through a resolver, and lookups go through the same query in
 * both cases. The runtime functions at the end combine those lookups with the set of consumed
 * event ids, so one-time texts and solved riddles do not come back. Loaded entries are immutable
 * and shared; callers receive copies.
 */
#include "rules/play/descriptive_texts.h"

#include <algorithm>
#include <set>

#include "base/containers/ordered_map.h"
#include "base/error.h"
#include "base/json/serialize.h"
#include "base/memory/lasting_records.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo {
namespace {

// These tags are compared with the document's strings exactly, letter case included, so a change
// here must go with a change of the data.
constexpr std::string_view Viewport = "VIEWPORT_SOURCE_PALETTE_TEXT";
constexpr std::string_view NoDisplay = "NONE";
constexpr std::string_view Bound = "PRODUCT_BOUND_ORIGINAL_TRIGGER";
constexpr std::string_view Repeat = "REPEAT_ON_CELL_REENTRY";
constexpr std::string_view Riddle = "RIDDLE_MODAL_UNTIL_CORRECT";
constexpr std::string_view OnceAfterTrigger = "ONCE_AFTER_SOURCE_TRIGGER_COMMIT";

// The shape of one document, used for the whole registry and for a single map's shard alike, so
// each shard carries a full header with its own counts.
struct RegistryDocument {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::int32_t PackageCount = 0;
  std::int32_t ProductBoundCount = 0;
  std::int32_t QuestOwnedDeferredCount = 0;
  std::int32_t UnresolvedNonquestCount = 0;
  std::vector<VuldoDescriptiveTextEntryV01> Entries;
};
VULDO_FIELDS(RegistryDocument, Schema, Result, CompilerId, PackageCount, ProductBoundCount,
             QuestOwnedDeferredCount, UnresolvedNonquestCount, Entries)

bool NoBlank(const std::vector<std::string>& texts) {
  // An empty list passes, so a caller that needs at least one text must check that separately, as
  // the riddle rule does.
  return std::none_of(texts.begin(), texts.end(), [](const std::string& text) { return IsBlank(text); });
}

// The set holds views into the entries' own strings, which is enough because it does not outlive
// the call.
bool DistinctEventIds(const std::vector<VuldoDescriptiveTextEntryV01>& entries) {
  std::set<std::string_view> ids;
  for (const auto& entry : entries)
    if (!ids.insert(entry.EventId).second) return false;
  return true;
}

}  // namespace

// The state of a registry filled map by map. It sits behind a pointer, since a mutex cannot be
// moved but the registry can.
struct VuldoDescriptiveTextRegistryV01::OnDemand {
  // Gives a map's document as JSON text, or nothing for a map without texts.
  VuldoDescriptiveTextShardResolverV01 Resolver;
  // Guards the shards and event ids. It is held while the resolver runs, so a resolver must not
  // query the same registry: the mutex is not recursive.
  std::mutex Lock;
  // By map id; every map without texts holds the one empty shard.
  OrderedMap<std::string, Shard> Shards;
  const Shard NoTexts = std::make_shared<const std::vector<VuldoDescriptiveTextEntryV01>>();
  // The ids of all shards read so far, kept so that an id used again by another map is noticed.
  std::set<std::string, std::less<>> EventIds;
};

// Starts with an empty list rather than a null pointer, so queries and Entries can dereference it
// at once.
VuldoDescriptiveTextRegistryV01::VuldoDescriptiveTextRegistryV01()
    : whole_(std::make_shared<const std::vector<VuldoDescriptiveTextEntryV01>>()) {}
VuldoDescriptiveTextRegistryV01::VuldoDescriptiveTextRegistryV01(VuldoDescriptiveTextRegistryV01&&) noexcept =
    default;
VuldoDescriptiveTextRegistryV01& VuldoDescriptiveTextRegistryV01::operator=(
    VuldoDescriptiveTextRegistryV01&&) noexcept = default;
// Defaulted here and not in the class, because destroying the on-demand state needs its complete
// type, which only this file defines.
VuldoDescriptiveTextRegistryV01::~VuldoDescriptiveTextRegistryV01() = default;

// A JSON null is reported as an empty registry. Everything else is moved in first and validated
// last, so a registry that breaks a rule is never returned.
VuldoDescriptiveTextRegistryV01 VuldoDescriptiveTextRegistryV01::Load(std::string_view text) {
  auto document = json::Read<std::optional<RegistryDocument>>(text, {.IgnoreCase = true});
  RequireOperation(document.has_value(), "DESCRIPTIVE_TEXT_REGISTRY_EMPTY");
  VuldoDescriptiveTextRegistryV01 registry;
  registry.Schema = std::move(document->Schema);
  registry.Result = std::move(document->Result);
  registry.CompilerId = std::move(document->CompilerId);
  registry.PackageCount = document->PackageCount;
  registry.ProductBoundCount = document->ProductBoundCount;
  registry.QuestOwnedDeferredCount = document->QuestOwnedDeferredCount;
  registry.UnresolvedNonquestCount = document->UnresolvedNonquestCount;
  registry.whole_ =
      std::make_shared<const std::vector<VuldoDescriptiveTextEntryV01>>(std::move(document->Entries));
  registry.Validate();
  return registry;
}

// The header is filled with the values the checks demand, but the two counts are taken as given;
// Validate tests them, at the latest when the first map is read.
VuldoDescriptiveTextRegistryV01 VuldoDescriptiveTextRegistryV01::CreateOnDemand(
    VuldoDescriptiveTextShardResolverV01 map_shard_resolver, std::int32_t package_count,
    std::int32_t product_bound_count) {
  if (!map_shard_resolver) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "mapShardResolver");
  VuldoDescriptiveTextRegistryV01 registry;
  registry.Schema = RequiredSchema;
  registry.Result = "PASS";
  registry.CompilerId = RequiredCompiler;
  registry.PackageCount = package_count;
  registry.ProductBoundCount = product_bound_count;
  registry.on_demand_ = std::make_unique<OnDemand>();
  registry.on_demand_->Resolver = std::move(map_shard_resolver);
  return registry;
}

// Unlike the check of a whole registry, this does not compare the bound count with the number of
// entries, since only the maps asked for so far are present.
bool VuldoDescriptiveTextRegistryV01::HeaderIsOnDemand() const {
  return Schema == RequiredSchema && Result == "PASS" && CompilerId == RequiredCompiler && PackageCount > 0 &&
         ProductBoundCount > 0 && QuestOwnedDeferredCount == 0 && UnresolvedNonquestCount == 0;
}

void VuldoDescriptiveTextRegistryV01::Validate() const {
  if (on_demand_) {
    // Each shard's entries were checked, and their ids kept distinct, as the shard came in.
    RequireOperation(HeaderIsOnDemand(), "DESCRIPTIVE_TEXT_LAZY_FACADE_INVALID");
    return;
  }
  const auto& entries = *whole_;
  // The count is tested as positive before the cast to an unsigned size, so a negative one cannot
  // turn into a huge number.
  RequireOperation(Schema == RequiredSchema && Result == "PASS" && CompilerId == RequiredCompiler &&
                       PackageCount > 0 && ProductBoundCount > 0 &&
                       static_cast<std::size_t>(ProductBoundCount) == entries.size() &&
                       QuestOwnedDeferredCount == 0 && UnresolvedNonquestCount == 0,
                   "DESCRIPTIVE_TEXT_REGISTRY_HEADER_INVALID");
  RequireOperation(std::all_of(entries.begin(), entries.end(), ValidLoadedEntry),
                   "DESCRIPTIVE_TEXT_REGISTRY_ENTRY_INVALID");
  RequireOperation(DistinctEventIds(entries), "DESCRIPTIVE_TEXT_EVENT_ID_DUPLICATE");
}

// Returns the entries to search for a map: the whole list of a loaded registry, or the map's
// shard, read on first use and then kept. The result is never null, and the caller can go on
// reading it after the lock is released because it shares ownership.
VuldoDescriptiveTextRegistryV01::Shard VuldoDescriptiveTextRegistryV01::EnsureMap(
    std::string_view map_id) const {
  if (!on_demand_) return whole_;
  OnDemand& lazy = *on_demand_;
  const std::lock_guard lock(lazy.Lock);
  if (const auto found = lazy.Shards.find(std::string(map_id)); found != lazy.Shards.end())
    return found->second;

  std::vector<VuldoDescriptiveTextEntryV01> entries;
  if (const std::optional<std::string> document = lazy.Resolver(map_id)) {
    // Load applies the full header and entry checks to the shard, including distinct ids within
    // it. Its list is const, so the entries are copied out.
    entries = *Load(*document).whole_;
    for (const auto& entry : entries)
      RequireOperation(entry.MapId == map_id, "DESCRIPTIVE_TEXT_SHARD_MAP_OWNER_MISMATCH:{}", map_id);
    // Both checks run over the whole shard before the first id is recorded. A shard rejected here
    // leaves no ids behind, and a later call can read it again without meeting its own ids as
    // duplicates.
    for (const auto& entry : entries)
      RequireOperation(!lazy.EventIds.contains(entry.EventId), "DESCRIPTIVE_TEXT_SHARD_EVENT_DUPLICATE:{}",
                       map_id);
    // Kept as long as the game, apart from the reading: the texts' ids, and below the map's entry and its
    // texts, copied.
    const LastingRecords lasting;
    for (const auto& entry : entries) lazy.EventIds.insert(entry.EventId);
  }
  Validate();
  const LastingRecords lasting;
  Shard shard = entries.empty() ? lazy.NoTexts
                                : std::make_shared<const std::vector<VuldoDescriptiveTextEntryV01>>(entries);
  // A map without texts is remembered as well, so the resolver is not asked for it again.
  lazy.Shards.insert_or_assign(std::string(map_id), shard);
  return shard;
}

// Collects the entries of one cell that pass the filter, as copies in display order. The map id is
// compared although a shard holds one map only, because a loaded registry searches the entries of
// all maps. The filter is a plain function pointer, so a lambda passed here cannot capture.
std::vector<VuldoDescriptiveTextEntryV01> VuldoDescriptiveTextRegistryV01::Query(
    std::string_view map_id, std::string_view level_id, std::int32_t x, std::int32_t y,
    bool (*keep)(const VuldoDescriptiveTextEntryV01&)) const {
  const Shard shard = EnsureMap(map_id);
  std::vector<VuldoDescriptiveTextEntryV01> found;
  for (const auto& entry : *shard) {
    if (entry.MapId == map_id && entry.LevelId == level_id && entry.X == x && entry.Y == y && keep(entry))
      found.push_back(entry);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const VuldoDescriptiveTextEntryV01& a, const VuldoDescriptiveTextEntryV01& b) {
                     // Higher priority comes first and equal priorities go by event id, so the
                     // result does not depend on the order of the document.
                     if (a.Priority != b.Priority) return a.Priority > b.Priority;
                     return a.EventId < b.EventId;
                   });
  return found;
}

// Gives only the entries shown in the viewport; riddles and entries without display are left out,
// as their presentation differs.
std::vector<VuldoDescriptiveTextEntryV01> VuldoDescriptiveTextRegistryV01::At(std::string_view map_id,
                                                                              std::string_view level_id,
                                                                              std::int32_t x,
                                                                              std::int32_t y) const {
  return Query(map_id, level_id, x, y,
               [](const VuldoDescriptiveTextEntryV01& entry) { return entry.Presentation == Viewport; });
}

// Selects by trigger kind, not by presentation, which the entry rules tie to the riddle kind
// anyway.
std::vector<VuldoDescriptiveTextEntryV01> VuldoDescriptiveTextRegistryV01::RiddlesAt(
    std::string_view map_id, std::string_view level_id, std::int32_t x, std::int32_t y) const {
  return Query(map_id, level_id, x, y,
               [](const VuldoDescriptiveTextEntryV01& entry) { return entry.TriggerKind == Riddle; });
}

// Applies no filter, so entries without display are included, and consumed ones too, since the
// registry knows nothing of the player's memory.
std::vector<VuldoDescriptiveTextEntryV01> VuldoDescriptiveTextRegistryV01::AllAt(std::string_view map_id,
                                                                                 std::string_view level_id,
                                                                                 std::int32_t x,
                                                                                 std::int32_t y) const {
  return Query(map_id, level_id, x, y, [](const VuldoDescriptiveTextEntryV01&) { return true; });
}

// An on-demand registry returns only the maps read so far, so before the first query the result is
// empty. The lock keeps a shard from being added during the copy.
std::vector<VuldoDescriptiveTextEntryV01> VuldoDescriptiveTextRegistryV01::Entries() const {
  if (!on_demand_) return *whole_;
  const std::lock_guard lock(on_demand_->Lock);
  std::vector<VuldoDescriptiveTextEntryV01> entries;
  for (const auto& [map_id, shard] : on_demand_->Shards)
    entries.insert(entries.end(), shard->begin(), shard->end());
  return entries;
}

bool VuldoDescriptiveTextRegistryV01::ViewportEntry(const VuldoDescriptiveTextEntryV01& entry) {
  return entry.Presentation == Viewport && !IsBlank(entry.Text);
}

// The text must be truly empty here: a single space fails, though it counts as blank elsewhere.
bool VuldoDescriptiveTextRegistryV01::NoDisplayEntry(const VuldoDescriptiveTextEntryV01& entry) {
  return entry.Presentation == NoDisplay && entry.Text.empty();
}

// Each trigger kind fixes the once policy, disposition and presentation that may go with it. An
// unknown kind is invalid, so a new one needs its own branch here before documents can use it.
bool VuldoDescriptiveTextRegistryV01::ValidEntry(const VuldoDescriptiveTextEntryV01& entry) {
  const std::string_view kind = entry.TriggerKind;
  const bool bound = entry.Disposition == Bound;
  if (kind == "PLAIN_DISPLAY_REPEAT") return entry.OncePolicy == Repeat && bound && ViewportEntry(entry);
  if (kind == "TILDE_DISPLAY_ONCE" || kind == "PLUS_123_DISPLAY_ONCE")
    return entry.OncePolicy == OnceAfterTrigger && bound && ViewportEntry(entry);
  // Shows nothing but must carry a control value; an entry without one is refused.
  if (kind == "PLUS_CONTROL_NO_DISPLAY")
    return entry.OncePolicy == Repeat && bound && entry.ControlValue.has_value() && NoDisplayEntry(entry);
  // The one kind that must not have the bound disposition: it has to be marked as a malformed
  // selector instead.
  if (kind == "ORIGINAL_OUT_OF_RANGE_NO_DISPLAY") {
    return entry.OncePolicy == Repeat &&
           entry.Disposition == "ORIGINAL_MALFORMED_TEXT_SELECTOR_FAIL_CLOSED" && NoDisplayEntry(entry);
  }
  // A riddle needs a full set of outcomes: both actions and both responses. Blank answers are
  // refused because they normalize to an empty string, which an empty reply would then match.
  if (kind == Riddle) {
    return entry.OncePolicy == "ONCE_AFTER_CORRECT_RIDDLE" &&
           entry.Presentation == "SOURCE_RIDDLE_INPUT_DIALOG" && bound && !IsBlank(entry.Text) &&
           !entry.AcceptedAnswers.empty() && NoBlank(entry.AcceptedAnswers) &&
           entry.CorrectActionId.has_value() && entry.WrongActionId.has_value() &&
           !IsBlank(entry.CorrectResponse) && !IsBlank(entry.WrongResponse);
  }
  return false;
}

// Adds the rules shared by all kinds: where the entry belongs, where it came from, and no change
// to quest state. The hash is tested for its length only, 64 being a SHA-256 in hex.
bool VuldoDescriptiveTextRegistryV01::ValidLoadedEntry(const VuldoDescriptiveTextEntryV01& entry) {
  return ValidEntry(entry) && !IsBlank(entry.EventId) && !IsBlank(entry.MapId) && !IsBlank(entry.LevelId) &&
         !IsBlank(entry.SourceAnchorId) && !IsBlank(entry.SourceInf) && entry.SourceInfSha256.size() == 64 &&
         entry.SourceTextId >= 0 && entry.SourceTextOrdinal >= 0 && entry.SourceTriggerRecordIndex >= 0 &&
         !entry.QuestStateMutation;
}

namespace VuldoDescriptiveTextRuntimeV01 {
namespace {

// Consumed ids are kept per map, so using another map's memory would hide or repeat the wrong
// texts.
void RequireOwner(const VuldoDescriptiveTextMemoryV01& persistent, std::string_view map_id) {
  RequireOperation(persistent.MapId == map_id, "DESCRIPTIVE_TEXT_MAP_OWNER_MISMATCH");
}

}  // namespace

// Returns the texts to show, in the registry's priority order, and marks the one-time ones as
// consumed in the same pass. Calling it again for the same entry into a cell therefore leaves
// those out.
std::vector<VuldoDescriptiveTextEntryV01> CommitCellEntry(const VuldoDescriptiveTextRegistryV01& registry,
                                                          VuldoDescriptiveTextMemoryV01 persistent,
                                                          std::string_view map_id, std::string_view level_id,
                                                          std::int32_t x, std::int32_t y) {
  RequireOwner(persistent, map_id);
  std::vector<VuldoDescriptiveTextEntryV01> shown;
  for (auto& entry : registry.At(map_id, level_id, x, y)) {
    // The policy is tested first, so repeating texts never enter the set. The insert both records
    // the id and tells whether it was new.
    if (PersistsOnEntry(entry) && !persistent.ConsumedDescriptiveEventIds.insert(entry.EventId).second)
      continue;
    shown.push_back(std::move(entry));
  }
  return shown;
}

// Picks the unsolved riddle with the highest priority, or none. It consumes nothing, so the riddle
// stays pending until CommitRiddleAnswer accepts an answer.
std::optional<VuldoDescriptiveTextEntryV01> PendingRiddle(const VuldoDescriptiveTextRegistryV01& registry,
                                                          VuldoDescriptiveTextMemoryV01 persistent,
                                                          std::string_view map_id, std::string_view level_id,
                                                          std::int32_t x, std::int32_t y) {
  RequireOwner(persistent, map_id);
  for (auto& entry : registry.RiddlesAt(map_id, level_id, x, y))
    if (!persistent.ConsumedDescriptiveEventIds.contains(entry.EventId)) return std::move(entry);
  return std::nullopt;
}

// A wrong answer returns the wrong response and its doors without touching the set, so the player
// can try again. A right answer records the id; the second flag is true only the first time, so a
// repeat is still correct but can be told apart.
VuldoDescriptiveRiddleResultV02 CommitRiddleAnswer(const VuldoDescriptiveTextEntryV01& entry,
                                                   VuldoDescriptiveTextMemoryV01 persistent,
                                                   std::string_view answer) {
  RequireOperation(entry.TriggerKind == Riddle, "DESCRIPTIVE_TEXT_RIDDLE_REQUIRED");
  if (!AnswerIsCorrect(entry, answer))
    return {false, false, entry.WrongResponse, entry.WrongDoorIds, entry.WrongOriginalNoOpCellIds};
  const bool first = persistent.ConsumedDescriptiveEventIds.insert(entry.EventId).second;
  return {true, first, entry.CorrectResponse, entry.CorrectDoorIds, entry.CorrectOriginalNoOpCellIds};
}

// Both sides are normalized, so the accepted answers in the data may have any case and spacing.
bool AnswerIsCorrect(const VuldoDescriptiveTextEntryV01& entry, std::string_view answer) {
  const std::string normalized = NormalizeRiddleAnswer(answer);
  return std::any_of(
      entry.AcceptedAnswers.begin(), entry.AcceptedAnswers.end(),
      [&](const std::string& accepted) { return NormalizeRiddleAnswer(accepted) == normalized; });
}

// Lowercases the text and joins its words with single spaces: "  The   MOON " becomes "the moon".
// Punctuation is kept, so "moon!" does not match "moon". A text of white space only gives an empty
// string.
std::string NormalizeRiddleAnswer(std::string_view text) {
  const std::string lower = ToLower(text);
  std::string normalized;
  std::string word;
  std::size_t position = 0;
  // The space goes in before a word, and only when one precedes it, so the result has none at
  // either end. With no word pending, as in a run of spaces, nothing happens.
  const auto end_word = [&] {
    if (word.empty()) return;
    if (!normalized.empty()) normalized += ' ';
    normalized += word;
    word.clear();
  };
  while (position < lower.size()) {
    const std::size_t start = position;
    // This moves the position past one code point; the bytes from start up to it are copied whole,
    // so a multi-byte character is not split.
    const char32_t code_point = NextCodePoint(lower, position);
    if (IsWhiteSpace(code_point)) {
      end_word();
    } else {
      word.append(lower, start, position - start);
    }
  }
  // The loop ends a word only at white space, so the last one is still pending here.
  end_word();
  return normalized;
}

// Riddles carry a different once policy and so do not count here; they are consumed by a correct
// answer, not by entering the cell.
bool PersistsOnEntry(const VuldoDescriptiveTextEntryV01& entry) {
  return entry.OncePolicy == OnceAfterTrigger;
}

}  // namespace VuldoDescriptiveTextRuntimeV01

}  // namespace vuldo
