/*
 * Finishes a cinematic when its playback is reported as over. The pending request is looked up by
 * event id, and the campaign change it held back is applied first. Only then is the request
 * removed, its subtitled texts marked as presented and its audio completed. A refused campaign
 * change ends the process before those last steps.
 */
#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

// The pointer leads into the pending list and is valid only until that list changes. Null means
// that nothing is pending under this id.
const VuldoQuestCinematicRequestV01* PendingRequest(const State& state, const std::string& event_id) {
  const VuldoQuestCinematicRequestV01* found = nullptr;
  for (const auto& request : state.Cinematics.Pending) {
    if (request.EventId != event_id) continue;
    RequireOperation(found == nullptr, "CINEMATIC_PENDING_REQUEST_NOT_UNIQUE:{}", event_id);
    found = &request;
  }
  return found;
}

// The state change that waited for the end of playback. False when it was refused.
bool ApplyDeferredCommit(const Registry& registry, State& state, Journal& journal, const Event& event,
                         const VuldoQuestCinematicRequestV01& request, Result& result) {
  auto& campaign = state.MainCampaign;
  if (request.DeferredCommitKind == KessokEncounterCommitKind) {
    const std::int32_t piece = request.DeferredCommitValue;
    // Progress may only rise, within 1 to 8. With 3 completed, piece 3 is refused, while 4 and
    // also 6 are accepted.
    if (piece < 1 || piece > 8 || piece <= campaign.KessokEncounterCompletedThroughPiece) {
      Reject(result, "KESSOK_CINEMATIC_DEFERRED_COMMIT_INVALID");
      return false;
    }
    campaign.KessokEncounterCompletedThroughPiece = piece;
    result.Code = "KESSOK_ENCOUNTER_COMMITTED_AFTER_PLAYBACK";
  } else if (request.DeferredCommitKind == "MAIN_CAMPAIGN_COMPLETE") {
    // The ending needs all eight staff pieces and can be committed only once.
    if (campaign.StaffPieceCount != 8 || campaign.CampaignComplete) {
      Reject(result, "MAIN_CAMPAIGN_CINEMATIC_DEFERRED_COMMIT_INVALID");
      return false;
    }
    campaign.CinderStoneActivated = true;
    campaign.CampaignComplete = true;
    AddJournal(journal, result, "VULDO-JOURNAL-MAIN-QUEST-COMPLETE-V01", VuldoJournalStatusV01::Completed,
               registry.EndingReflectionText, event.WorldMinutes, {registry.MainQuestId, "ENDING"});
    result.QuestId = registry.MainQuestId;
    result.StageId = "VULDO-MAIN-QUEST-ENDING-V01";
    result.Code = "MAIN_CAMPAIGN_TERMINAL_STATE_COMMITTED_AFTER_PLAYBACK";
  }
  // A request of another kind has nothing to apply here and passes with result.Code untouched.
  return true;
}

// The subtitles of a cinematic stand for the pending texts of the same sections.
void PresentSubtitledTexts(State& state, const VuldoQuestCinematicRequestV01& request) {
  std::vector<std::string> sections;
  for (const auto& speech : request.SpeechSectionIds)
    if (!IsBlank(speech)) sections.push_back(speech);
  if (!IsBlank(request.TextSectionId)) sections.push_back(request.TextSectionId);
  // Texts match by section and not by event, so several pending texts of one section go together.
  // Each is recorded as presented while it is being removed.
  std::erase_if(state.PendingTextRequests, [&](const VuldoQuestTextRequestV01& text) {
    if (std::ranges::find(sections, text.SectionId) == sections.end()) return false;
    state.PresentedTextEventIds.insert(text.EventId);
    return true;
  });
}

}  // namespace

Result& CompleteCinematic(const Registry& registry, State& state, Journal& journal, const Event& event,
                          Result& result) {
  const std::string& event_id = event.StageId;
  auto& cinematics = state.Cinematics;
  // The insert comes last in the condition, so an id that was never requested is not recorded as
  // completed. A second report of the same event fails on it.
  if (IsBlank(event_id) || !cinematics.RequestedEventIds.contains(event_id) ||
      !cinematics.CompletedEventIds.insert(event_id).second)
    return Reject(result, "CINEMATIC_COMPLETION_PRECONDITION_FAILED");
  const auto* pending = PendingRequest(state, event_id);
  if (pending == nullptr) return Reject(result, "CINEMATIC_PENDING_REQUEST_MISSING");
  // A copy, because erasing the entry from Pending below would leave the pointer dangling while
  // the request is still needed.
  const VuldoQuestCinematicRequestV01 request = *pending;
  for (const auto& cinematic : request.CinematicIds) cinematics.SeenCinematicIds.insert(cinematic);
  if (!ApplyDeferredCommit(registry, state, journal, event, request, result)) return result;
  std::erase_if(cinematics.Pending, [&](const auto& p) { return p.EventId == event_id; });
  PresentSubtitledTexts(state, request);
  if (!IsBlank(request.AudioEventId)) CompleteAudio(state, event_id);
  result.Committed = true;
  // Fills in a code only if there is none, so the one set by ApplyDeferredCommit survives.
  if (result.Code.empty()) result.Code = "CINEMATIC_COMPLETION_COMMITTED";
  return result;
}

}  // namespace vuldo::VuldoQuestRuntimeV01
