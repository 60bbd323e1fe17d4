/*
 * Turns a level's records into transitions, anchors and interactions, appending them to lists the
 * caller owns. Transitions come by two paths: request rules matched against one MAP1 cell at a
 * time, and prepared records taken for a whole level. The prepared path refuses an id already in
 * the list, so rule-made transitions must be appended first for a clash with them to be found.
 * Trigger and target records are sorted before they are numbered, so their ids depend on the sort
 * order and on which other records the level has.
 */
#include "maps/import/transitions_triggers.h"

#include <algorithm>
#include <tuple>

#include "base/error.h"
#include "base/text/case.h"
#include "maps/import/surface_rules.h"
#include "maps/model/ids.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// Rule pins are compared with the level and coordinates held by the MAP1 reference. The x and y
// arguments take no part in matching; they go into the id and the position of the result.
void AddTransitions(const VuldoNormalizedMapImportRequestV02& request, std::string_view level_id,
                    std::int32_t x, std::int32_t y, const LayerCellReferenceMetadata* map1,
                    std::vector<VuldoNormalizedTransition>& transitions) {
  // A cell without a MAP1 reference adds nothing. The null test must come first, since the next
  // test reads through the pointer.
  if (map1 == nullptr || !map1->Reference || request.TransitionRules.empty()) return;
  const std::string asset = SourceAsset(*map1->Reference);
  for (const VuldoNormalizedTransitionRule& rule : request.TransitionRules) {
    if (!EqualsIgnoreCase(rule.SourceAssetId, asset)) continue;
    // An absent pin matches anything. A rule with LevelIndex 1 and no X or Y applies to every cell
    // of level 1 that has its asset; adding X 4 narrows it to column 4 of that level.
    if ((rule.LevelIndex && *rule.LevelIndex != map1->LevelIndex) || (rule.X && *rule.X != map1->X) ||
        (rule.Y && *rule.Y != map1->Y)) {
      continue;
    }
    VuldoNormalizedTransition transition;
    // The id is made from level, kind and cell only. Asset and destination are not passed in, so
    // changing a rule's destination keeps the id, while changing its kind asks for another.
    transition.TransitionId = TransitionId(level_id, rule.Kind, x, y);
    transition.LevelId = std::string(level_id);
    transition.X = x;
    transition.Y = y;
    transition.Kind = rule.Kind;
    transition.DestinationId = rule.DestinationId;
    transition.SourceAssetId = asset;
    transition.Authority = rule.Authority;
    transition.ActivationPolicy = rule.ActivationPolicy;
    transition.SourceApproachX = rule.SourceApproachX;
    transition.SourceApproachY = rule.SourceApproachY;
    transition.SourceApproachDirection = rule.SourceApproachDirection;
    transition.AdditionalSourceApproaches = rule.AdditionalSourceApproaches;
    transition.HeadingDelta512 = rule.HeadingDelta512;
    transition.ReciprocityPolicy = rule.ReciprocityPolicy;
    // The loop goes on after a match, so one cell gets a transition from each matching rule, in
    // rule order. No check for a used id is made here.
    transitions.push_back(std::move(transition));
  }
}

void BuildPreparedTransitions(std::string_view map_id, std::string_view level_id, std::int32_t level_index,
                              const std::vector<VuldoPreparedTransitionV01>& prepared,
                              std::vector<VuldoNormalizedTransition>& transitions) {
  // Holds pointers into `prepared`, which must stay unchanged until the last loop ends. This lets
  // the records be ordered without copying them or reordering the caller's list.
  std::vector<const VuldoPreparedTransitionV01*> level;
  for (const VuldoPreparedTransitionV01& transition : prepared) {
    if (transition.LevelIndex == level_index) level.push_back(&transition);
  }
  // Row first, then column: a record at X 5, Y 2 comes before one at X 1, Y 3. The output order
  // therefore doesn't depend on the order in which records were prepared, as two that tie on all
  // three keys can't both pass the id check below.
  std::stable_sort(level.begin(), level.end(), [](const auto* a, const auto* b) {
    return std::tie(a->Y, a->X, a->Kind) < std::tie(b->Y, b->X, b->Kind);
  });
  for (const VuldoPreparedTransitionV01* source : level) {
    // The level part of the id is derived from map_id and level_index; level_id only fills the
    // LevelId field.
    std::string id = TransitionId(LevelId(map_id, level_index), source->Kind, source->X, source->Y);
    // Looks through the whole list, including what earlier turns of this loop appended, so two
    // prepared records with the same cell and kind clash as well.
    const bool taken = std::any_of(transitions.begin(), transitions.end(),
                                   [&](const VuldoNormalizedTransition& t) { return t.TransitionId == id; });
    RequireData(!taken, "Prepared transition collides with an existing stable identity: {}.", id);
    VuldoNormalizedTransition transition;
    // The id is moved only after the check and its error message have used it.
    transition.TransitionId = std::move(id);
    transition.LevelId = std::string(level_id);
    transition.X = source->X;
    transition.Y = source->Y;
    transition.Kind = source->Kind;
    transition.DestinationId = source->DestinationId;
    transition.SourceAssetId = source->SourceAssetId;
    transition.Authority = source->Authority;
    transition.ActivationPolicy = source->ActivationPolicy;
    transition.SourceApproachX = source->SourceApproachX;
    transition.SourceApproachY = source->SourceApproachY;
    transition.SourceApproachDirection = source->SourceApproachDirection;
    transition.AdditionalSourceApproaches = source->AdditionalSourceApproaches;
    transition.HeadingDelta512 = source->HeadingDelta512;
    transition.ReciprocityPolicy = source->ReciprocityPolicy;
    // Set only on this path; a transition made by a rule keeps the field's default.
    transition.BuildingAccess = source->BuildingAccess;
    transitions.push_back(std::move(transition));
  }
}

void BuildTriggers(std::string_view level_id, std::int32_t level_index,
                   const std::vector<MifInteractionMetadata>& interactions, const InfMetadata* inf,
                   std::string_view interaction_authority,
                   std::vector<VuldoNormalizedAnchor>& trigger_anchors,
                   std::vector<VuldoNormalizedInteraction>& interaction_descriptors) {
  // Copies the records of every group of this level into one list, so that sorting leaves the
  // caller's groups alone and numbering runs across groups.
  std::vector<MifTriggerRecordMetadata> triggers;
  for (const MifInteractionMetadata& group : interactions) {
    if (group.LevelIndex == level_index)
      triggers.insert(triggers.end(), group.Triggers.begin(), group.Triggers.end());
  }
  // The position after this sort becomes the trigger's number, so changing the keys renumbers
  // triggers. Text and sound order those that share a cell; full ties keep their input order.
  std::stable_sort(triggers.begin(), triggers.end(), [](const auto& a, const auto& b) {
    return std::tie(a.Y, a.X, a.TextIndex, a.SoundIndex) < std::tie(b.Y, b.X, b.TextIndex, b.SoundIndex);
  });
  const std::string authority = ToUpper(interaction_authority) + " TRIG record";
  for (std::size_t n = 0; n < triggers.size(); ++n) {
    const MifTriggerRecordMetadata& trigger = triggers[n];
    // Stays null when there is no INF or no definition has the trigger's text index. When several
    // definitions have it, the first in the INF's order is taken.
    const InfKeyMetadata* key = nullptr;
    if (inf != nullptr) {
      for (const InfKeyMetadata& definition : inf->KeyDefinitions) {
        if (definition.TextId == trigger.TextIndex) {
          key = &definition;
          break;
        }
      }
    }
    VuldoNormalizedAnchor anchor;
    anchor.AnchorId = TriggerAnchorId(level_id, trigger.X, trigger.Y, static_cast<std::int32_t>(n));
    anchor.LevelId = std::string(level_id);
    anchor.X = trigger.X;
    anchor.Y = trigger.Y;
    anchor.Role = "TRIGGER";
    anchor.Family = "TRIGGER";
    // The number counts sorted triggers, not places in the MIF. Triggers at X 0, Y 2 and X 4, Y 1
    // become TRIG#1 and TRIG#0.
    anchor.SourceRecordId = "TRIG#" + std::to_string(n);
    anchor.Authority = authority;
    anchor.FixtureEligible = false;
    anchor.UnresolvedBehavior =
        key != nullptr ? "source key identity resolved from the owning INF *TEXT +key definition"
                       : "source callback selectors preserved; quest/dialogue and mode-owned runtime actions "
                         "intentionally deferred";
    // A trigger belongs to its cell as a whole, so the anchor sits at the centre.
    anchor.SubcellX = 0.5;
    anchor.SubcellY = 0.5;
    // A negative index means no selector and leaves the field empty, which also keeps it out of
    // the JSON. Index 0 is a real selector and is kept.
    if (trigger.TextIndex >= 0) anchor.SourceTriggerCallbackASelector = trigger.TextIndex;
    if (trigger.SoundIndex >= 0) anchor.SourceTriggerCallbackBSelector = trigger.SoundIndex;
    if (key != nullptr) {
      anchor.SourceDoorKeyOriginalId = key->OriginalId;
      anchor.SourceDoorKeyId = key->RevisedId;
      anchor.SourceTriggerBindingDisposition = "SOURCE_KEY_ID_RESOLVED";
    } else {
      anchor.SourceTriggerBindingDisposition = "SOURCE_CALLBACK_SELECTORS_PRESERVED_RUNTIME_ACTION_DEFERRED";
    }
    // Must come before the anchor is moved into its list below, because the descriptor copies its
    // id, level, position and authority from it. The state is the same whether or not a key was
    // found.
    interaction_descriptors.push_back({.InteractionId = InteractionId(anchor.AnchorId),
                                       .LevelId = anchor.LevelId,
                                       .X = anchor.X,
                                       .Y = anchor.Y,
                                       .Kind = "TRIGGER",
                                       .SourceRecordId = anchor.SourceRecordId,
                                       .State = "SOURCE_SELECTORS_PRESERVED_ACTION_DEFERRED",
                                       .Authority = anchor.Authority});
    trigger_anchors.push_back(std::move(anchor));
  }
}

void BuildTargets(std::string_view level_id, std::int32_t level_index,
                  const std::vector<MifInteractionMetadata>& interactions,
                  std::string_view interaction_authority,
                  std::vector<VuldoNormalizedInteraction>& interaction_descriptors) {
  // Keeps a record together with its place before sorting, which the sort would otherwise lose.
  struct Target {
    MifTargetRecordMetadata Record;
    std::int32_t Ordinal;
  };
  std::vector<Target> targets;
  for (const MifInteractionMetadata& group : interactions) {
    if (group.LevelIndex != level_index) continue;
    for (const MifTargetRecordMetadata& record : group.Targets) {
      // The size before the push is the record's ordinal. It counts this level's targets across
      // all groups; targets of other levels are skipped and don't count.
      targets.push_back({record, static_cast<std::int32_t>(targets.size())});
    }
  }
  // Targets in the same cell keep their input order, so their numbers are stable for the same
  // input.
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    return std::tie(a.Record.Y, a.Record.X) < std::tie(b.Record.Y, b.Record.X);
  });
  for (std::size_t n = 0; n < targets.size(); ++n) {
    const Target& target = targets[n];
    // Carries two numbers: n, the place after sorting, used in the id and the TARG# text, and the
    // ordinal from before. With records at X 9, Y 5 and then X 2, Y 1, the second becomes TARG#0
    // with ordinal 1.
    interaction_descriptors.push_back(
        {.InteractionId =
             TargetInteractionId(level_id, target.Record.X, target.Record.Y, static_cast<std::int32_t>(n)),
         .LevelId = std::string(level_id),
         .X = target.Record.X,
         .Y = target.Record.Y,
         .Kind = "TRIGGER_TARGET",
         .SourceRecordId = "TARG#" + std::to_string(n),
         .State = "METADATA_ONLY",
         .Authority = std::string(interaction_authority) + " TARG record",
         .OriginalSourceOrdinal = target.Ordinal});
  }
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
