/*
 * Derives from one catalog record its diagnostic reasons, its state words, its work lane and the
 * answer to a filter, and checks staged preview paths. Constant tables indexed by enum value hold
 * the names; the functions over them keep no state. `Classify` is the centre: it parses the class
 * name, picks the primary reason through `PrimaryReason`, then collects the secondary ones.
 * `DecoderState`, `RuntimeBehaviorState` and `RecommendedFutureLane` call it afresh and so throw
 * for a resolved record, while the other state words read the record alone and accept one.
 */
#include "tools/dev_rooms/diagnostic_policy.h"

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo::dev_room_catalog {
namespace {

using Reason = DevRoomDiagnosticReason;
using Class = DevRoomPlaceholderClass;

// The position is the numeric value of `DevRoomDiagnosticReason`, so a new or moved enumerator
// needs the same change here, in `OrderedFilters` and in `FilterLabels`.
constexpr std::array<std::string_view, 11> ReasonNames = {"UNVERIFIED_VISUAL_CANDIDATE",
                                                          "NONVISUAL_METADATA",
                                                          "COLLISION_OR_INTERACTION_RECORD",
                                                          "DECODER_REQUIRED",
                                                          "RUNTIME_BEHAVIOR_REQUIRED",
                                                          "RENDER_VALIDATION_REQUIRED",
                                                          "SEMANTIC_VALIDATION_REQUIRED",
                                                          "ANIMATION_VALIDATION_REQUIRED",
                                                          "AUDIO_VALIDATION_REQUIRED",
                                                          "PRIVATE_SOURCE_ONLY",
                                                          "MISSING_OR_BROKEN"};

// Parallel to `OrderedFilters`, which puts "ALL" first, so a reason's label stands at its value
// plus one: DECODER_REQUIRED is 3 and its label is entry 4. The compiler checks the count, not the
// order.
constexpr std::array<std::string_view, 12> FilterLabels = {"ALL",
                                                           "VISUAL CANDIDATES",
                                                           "NONVISUAL METADATA",
                                                           "COLLISION / INTERACTION",
                                                           "DECODER REQUIRED",
                                                           "RUNTIME BEHAVIOR REQUIRED",
                                                           "RENDER VALIDATION",
                                                           "SEMANTIC VALIDATION",
                                                           "ANIMATION",
                                                           "AUDIO",
                                                           "PRIVATE SOURCE",
                                                           "MISSING / BROKEN"};

// What one placeholder class stands for: its exact catalog name, the reason it leads to, and the
// validation to suggest when the record names none.
struct ClassRule {
  std::string_view Name;
  Reason ReasonOfClass;
  std::string_view NextStep;
};

// Rows follow the numeric values of `DevRoomPlaceholderClass`, because `ParseClass` casts a row's
// index back to the enum. Two classes, MISSING_DECODED_ASSET and FORMAT_BOUNDED, share
// DECODER_REQUIRED, so a reason can't be turned back into a class.
constexpr std::array<ClassRule, 10> ClassRules = {{
    {"NONE", Reason::SEMANTIC_VALIDATION_REQUIRED, "NONE"},
    {"MISSING_PRISM_READY_ASSET", Reason::UNVERIFIED_VISUAL_CANDIDATE,
     "CREATE_OR_APPROVE_PRISM_READY_DERIVATIVE"},
    {"MISSING_DECODED_ASSET", Reason::DECODER_REQUIRED, "DECODE_SOURCE_ASSET"},
    {"PRIVATE_SOURCE_ONLY", Reason::PRIVATE_SOURCE_ONLY, "CREATE_SOURCE_SAFE_DERIVATIVE"},
    {"FORMAT_BOUNDED", Reason::DECODER_REQUIRED, "RESOLVE_FORMAT_BOUNDARY"},
    {"RUNTIME_BEHAVIOR_REQUIRED", Reason::RUNTIME_BEHAVIOR_REQUIRED, "VALIDATE_RUNTIME_BEHAVIOR"},
    {"RENDER_VALIDATION_REQUIRED", Reason::RENDER_VALIDATION_REQUIRED,
     "RENDER_OUTPUT_AGAINST_ACCEPTED_AUTHORITY"},
    {"ANIMATION_VALIDATION_REQUIRED", Reason::ANIMATION_VALIDATION_REQUIRED,
     "VALIDATE_FRAME_ORDER_RATE_AND_PIVOT"},
    {"AUDIO_VALIDATION_REQUIRED", Reason::AUDIO_VALIDATION_REQUIRED,
     "VALIDATE_AUDIO_DECODE_AND_PLAYBACK_BINDING"},
    {"MISSING_OR_BROKEN", Reason::MISSING_OR_BROKEN, "REPAIR_OR_RECLASSIFY_ASSET"},
}};

constexpr const char* InteractionFamily = "FAM-DATA-INTERACTION";

// Asks only for a path that is not blank; the approved prefix is the concern of
// `DevRoomAssetResolver`. The presence test must come before the dereference.
bool IsPlaceholderWithStagedPath(const DevRoomAssetRecord& record) {
  return record.PlaceholderRequired && record.StagedAssetProjectPath &&
         !IsBlank(*record.StagedAssetProjectPath);
}

}  // namespace

std::string_view ReasonName(DevRoomDiagnosticReason reason) {
  // `at` throws `std::out_of_range` for a value cast from outside the enum. The returned view
  // points at a literal and stays valid for the whole run.
  return ReasonNames.at(static_cast<std::size_t>(reason));
}

std::string_view PlaceholderClassName(DevRoomPlaceholderClass placeholder_class) {
  return ClassRules.at(static_cast<std::size_t>(placeholder_class)).Name;
}

namespace DevRoomPlaceholderPolicy {

// The comparison is exact, case included. "NONE" is a known name and parses; text that equals no
// row throws.
DevRoomPlaceholderClass ParseClass(std::string_view text) {
  for (std::size_t i = 0; i < ClassRules.size(); ++i)
    if (ClassRules[i].Name == text) return static_cast<Class>(i);
  Throw(ErrorKind::InvalidData, "Unknown Dev Room placeholder class '" + std::string(text) + "'.");
}

std::string ExactBlocker(const DevRoomAssetRecord& record) {
  // Only the first entry counts: a blank one followed by a filled one still falls back to the
  // class.
  if (!record.BlockerSummary.empty() && !IsBlank(record.BlockerSummary.front()))
    return record.BlockerSummary.front();
  // The class text is passed on as recorded, without `ParseClass`, so an unknown class raises no
  // error here.
  return record.PlaceholderRequired ? record.PlaceholderClass : "NONE";
}

std::string ExpectedNextValidation(const DevRoomAssetRecord& record) {
  if (!record.ValidationRequirements.empty() && !IsBlank(record.ValidationRequirements.front()))
    return record.ValidationRequirements.front();
  // The class is parsed only on this fallback, so an unknown name goes unnoticed while the record
  // has a requirement of its own. The unchecked index holds because `ParseClass` returns nothing
  // but row numbers.
  return std::string(ClassRules[static_cast<std::size_t>(ParseClass(record.PlaceholderClass))].NextStep);
}

}  // namespace DevRoomPlaceholderPolicy

namespace DevRoomDiagnosticReasonPolicy {

// The diagnostics room makes its filter buttons in this order, and `FilterLabel` uses the position
// to find the label.
const std::array<std::string_view, 12> OrderedFilters = {
    AllFilter,      ReasonNames[0], ReasonNames[1], ReasonNames[2], ReasonNames[3], ReasonNames[4],
    ReasonNames[5], ReasonNames[6], ReasonNames[7], ReasonNames[8], ReasonNames[9], ReasonNames[10]};

// Reads the parent group, whereas the interaction test in `PrimaryReason` reads `FamilyId`; the
// two fields are not interchangeable.
bool IsVisualFamily(const DevRoomAssetRecord& record) {
  const std::string& group = record.ParentGroupId;
  return group == "FAM-ENV" || group == "FAM-ACTOR" || group == "FAM-ITEM";
}

DevRoomDiagnosticReason ReasonForPlaceholderClass(DevRoomPlaceholderClass placeholder_class) {
  const auto index = static_cast<std::size_t>(placeholder_class);
  // A value beyond the table yields SEMANTIC_VALIDATION_REQUIRED instead of the exception
  // `PlaceholderClassName` would raise.
  return index < ClassRules.size() ? ClassRules[index].ReasonOfClass : Reason::SEMANTIC_VALIDATION_REQUIRED;
}

DevRoomDiagnosticReason PrimaryReason(const DevRoomAssetRecord& record,
                                      DevRoomPlaceholderClass placeholder_class) {
  // The interaction family outranks the class, so this test comes first: such a record waiting for
  // a decoder is still COLLISION_OR_INTERACTION_RECORD, and `Classify` keeps DECODER_REQUIRED as a
  // secondary reason.
  if (record.FamilyId == InteractionFamily) return Reason::COLLISION_OR_INTERACTION_RECORD;
  if (placeholder_class == Class::RENDER_VALIDATION_REQUIRED && IsVisualFamily(record))
    return Reason::UNVERIFIED_VISUAL_CANDIDATE;
  return ReasonForPlaceholderClass(placeholder_class);
}

// For example, a FAM-ENV placeholder of class RENDER_VALIDATION_REQUIRED, outside the interaction
// family, gets the primary UNVERIFIED_VISUAL_CANDIDATE and the secondaries
// RENDER_VALIDATION_REQUIRED and SEMANTIC_VALIDATION_REQUIRED.
DevRoomDiagnosticClassification Classify(const DevRoomAssetRecord& record) {
  RequireData(record.PlaceholderRequired,
              "Resolved record '{}' cannot receive an unresolved diagnostic reason.", record.AssetId);
  const Class placeholder_class = DevRoomPlaceholderPolicy::ParseClass(record.PlaceholderClass);
  const Reason primary = PrimaryReason(record, placeholder_class);
  std::vector<Reason> secondary;
  // Skips the primary and repeats, which lets the rules below overlap. An interaction placeholder
  // of class NONE asks for SEMANTIC_VALIDATION_REQUIRED twice, through its class and through the
  // last rule, and gets it once.
  const auto add = [&](Reason reason) {
    if (reason != primary && std::find(secondary.begin(), secondary.end(), reason) == secondary.end())
      secondary.push_back(reason);
  };
  if (record.FamilyId == InteractionFamily) {
    add(Reason::NONVISUAL_METADATA);
    add(ReasonForPlaceholderClass(placeholder_class));
  } else if (placeholder_class == Class::RENDER_VALIDATION_REQUIRED) {
    // Takes effect only for the visual families, whose primary was replaced; elsewhere this reason
    // is already the primary and `add` drops it.
    add(Reason::RENDER_VALIDATION_REQUIRED);
  }
  if (primary == Reason::UNVERIFIED_VISUAL_CANDIDATE || primary == Reason::COLLISION_OR_INTERACTION_RECORD)
    add(Reason::SEMANTIC_VALIDATION_REQUIRED);

  DevRoomDiagnosticClassification classification{std::string(ReasonName(primary)), {}};
  for (const Reason reason : secondary) classification.SecondaryReasons.emplace_back(ReasonName(reason));
  // Sorted by name, not by enum value, so the result does not depend on the order of the rules
  // above: NONVISUAL_METADATA, AUDIO_VALIDATION_REQUIRED, SEMANTIC_VALIDATION_REQUIRED comes out
  // with AUDIO first.
  std::sort(classification.SecondaryReasons.begin(), classification.SecondaryReasons.end());
  return classification;
}

void RequireKnownFilter(std::string_view filter) {
  RequireData(std::find(OrderedFilters.begin(), OrderedFilters.end(), filter) != OrderedFilters.end(),
              "Unknown diagnostic filter '{}'.", filter);
}

bool MatchesFilter(const DevRoomDiagnosticClassification& classification, std::string_view filter) {
  if (filter == AllFilter) return true;
  // Without this check a misspelt filter would look like one that simply matches no exhibit.
  RequireKnownFilter(filter);
  const auto& secondary = classification.SecondaryReasons;
  return classification.PrimaryReason == filter ||
         std::find(secondary.begin(), secondary.end(), filter) != secondary.end();
}

std::string FilterLabel(std::string_view filter) {
  RequireKnownFilter(filter);
  // Cannot reach the end, since an unknown filter has already thrown; the index below relies on
  // that.
  const auto at = std::find(OrderedFilters.begin(), OrderedFilters.end(), filter);
  return std::string(FilterLabels[static_cast<std::size_t>(at - OrderedFilters.begin())]);
}

// Only the primary reason counts. An interaction record whose class needs a decoder has that as a
// secondary reason and reads NOT_CURRENT_BLOCKER.
std::string DecoderState(const DevRoomAssetRecord& record) {
  return Classify(record).PrimaryReason == ReasonName(Reason::DECODER_REQUIRED) ? "REQUIRED"
                                                                                : "NOT_CURRENT_BLOCKER";
}

std::string PrismReadyState(const DevRoomAssetRecord& record) {
  return record.PlaceholderRequired ? "NOT_PRISM_READY" : "PRISM_READY";
}

std::string RuntimeBehaviorState(const DevRoomAssetRecord& record) {
  return Classify(record).PrimaryReason == ReasonName(Reason::RUNTIME_BEHAVIOR_REQUIRED)
             ? "REQUIRED"
             : "NOT_CURRENT_BLOCKER";
}

std::string RenderState(const DevRoomAssetRecord& record) {
  return record.PlaceholderRequired ? "NOT_VALIDATED" : "VALIDATED";
}

std::string SemanticState(const DevRoomAssetRecord& record) {
  return record.PlaceholderRequired ? "UNVERIFIED" : "VERIFIED";
}

std::string PreviewAuthority(const DevRoomAssetRecord& record) {
  return IsPlaceholderWithStagedPath(record) ? "UNVERIFIED" : "NONE";
}

// The lane follows the primary reason alone; the parent group then refines two of the cases.
std::string RecommendedFutureLane(const DevRoomAssetRecord& record) {
  const std::string primary = Classify(record).PrimaryReason;
  const auto is = [&](Reason reason) { return primary == ReasonName(reason); };
  if (is(Reason::COLLISION_OR_INTERACTION_RECORD)) return "COLLISION / INTERACTION";
  if (is(Reason::DECODER_REQUIRED)) return "TEXTURE / SPRITE DECODING";
  if (is(Reason::ANIMATION_VALIDATION_REQUIRED)) return "ANIMATION";
  if (is(Reason::AUDIO_VALIDATION_REQUIRED)) return "AUDIO";
  if (is(Reason::PRIVATE_SOURCE_ONLY)) return "PRIVATE-SOURCE RESTRICTION";
  if (is(Reason::SEMANTIC_VALIDATION_REQUIRED)) return "SEMANTIC RESEARCH";
  if (is(Reason::RUNTIME_BEHAVIOR_REQUIRED)) {
    if (record.ParentGroupId == "FAM-ACTOR") return "NPC / MONSTER RUNTIME";
    if (record.ParentGroupId == "FAM-ITEM") return "ITEM / EQUIPMENT RUNTIME";
    return "QUEST / DATA RUNTIME";
  }
  if (is(Reason::UNVERIFIED_VISUAL_CANDIDATE) && record.ParentGroupId == "FAM-ENV")
    return "MODEL / GEOMETRY REPRESENTATION";
  // Reached by RENDER_VALIDATION_REQUIRED, by MISSING_OR_BROKEN and by visual candidates outside
  // FAM-ENV.
  return "RENDER VALIDATION";
}

}  // namespace DevRoomDiagnosticReasonPolicy

namespace DevRoomAssetResolver {

bool IsApprovedStagedProjectPath(std::string_view path) {
  if (IsBlank(path)) return false;
  std::string slashed(path);
  // Must precede the tests below, which look for forward slashes only.
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // Refuses a root directory as well as a bare root name, such as a drive letter on Windows.
  if (std::filesystem::path(slashed).has_root_path()) return false;
  // A plain text search, so it also refuses names that merely end or begin with two dots, such as
  // "x../y".
  if (slashed.find("../") != std::string::npos || slashed.find("/..") != std::string::npos) return false;
  // The strict size comparison refuses the bare prefix, which names no file. The prefix match is
  // case-sensitive.
  return slashed.size() > ApprovedStagedAssetPrefix.size() && slashed.starts_with(ApprovedStagedAssetPrefix);
}

std::string RequireApprovedStagedProjectPath(const DevRoomAssetRecord& record) {
  // A missing path becomes an empty one, which the check refuses as blank, so both cases end in
  // the same error.
  const std::string path = record.StagedAssetProjectPath.value_or("");
  RequireData(IsApprovedStagedProjectPath(path),
              "Asset '{}' does not resolve to an approved staged project path.", record.AssetId);
  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
}

}  // namespace DevRoomAssetResolver
}  // namespace vuldo::dev_room_catalog
