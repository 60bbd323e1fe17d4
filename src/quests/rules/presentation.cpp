/*
 * Builds the requests that tell the player what happened, keeps the journal in step with them, and
 * queues them in the saved state. Quest handlers fill a result through the builders and journal
 * helpers; QueuePresentation then moves its texts, films and sounds into the pending lists.
 * CompleteText and CompleteAudio take entries out again once they have been shown or heard. Event
 * ids tie these steps together: sets of ids already seen keep a repeated event from being queued
 * twice.
 */
#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"
#include "world/journal/journal.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

// Forces an entry number into the list: with 3 entries, 7 becomes 2 and -1 becomes 0. The count
// must be at least 1, because for 0 the upper bound would lie below the lower one, which
// std::clamp does not allow.
std::int32_t Clamp(std::int32_t ordinal, std::size_t count) {
  return std::clamp<std::int32_t>(ordinal, 0, static_cast<std::int32_t>(count) - 1);
}

}  // namespace

// Starts with the event's own quest and stage ids. Handlers that find out the real ones overwrite
// them, so an early rejection still echoes what the event named.
Result NewResult(const Event& event) {
  Result result;
  result.TransactionId = event.TransactionId;
  result.QuestId = event.QuestId;
  result.StageId = event.StageId;
  return result;
}

// Changes only the verdict and the code; requests already added to the result stay in it.
// Returning the same result lets a handler reject and leave in one statement.
Result& Reject(Result& result, std::string_view code) {
  result.Committed = false;
  result.Code = code;
  return result;
}

Result& Commit(Result& result, std::string_view code) {
  result.Committed = true;
  result.Code = code;
  return result;
}

VuldoQuestTextRequestV01 Text(std::string event_id, std::string section_id, std::string text) {
  VuldoQuestTextRequestV01 request;
  request.EventId = std::move(event_id);
  request.SectionId = std::move(section_id);
  request.Text = std::move(text);
  return request;
}

VuldoQuestCinematicRequestV01 Cinematic(std::string event_id, std::string cinematic_id,
                                        std::string text_section_id, std::string audio_event_id) {
  VuldoQuestCinematicRequestV01 request;
  request.EventId = std::move(event_id);
  // The id is copied into the list before it is moved into CinematicId on the next line; the other
  // order would leave an empty entry. The section id below is handled in the same way. Both lists
  // end up with one element, as QueueCinematic demands.
  request.CinematicIds = {cinematic_id};
  request.CinematicId = std::move(cinematic_id);
  request.SpeechSectionIds = {text_section_id};
  request.TextSectionId = std::move(text_section_id);
  request.AudioEventId = std::move(audio_event_id);
  request.MaySkip = true;
  return request;
}

// Takes the films, speeches, commit boundary and skip rule from the registry's sequence, and the
// event, text and deferred commit from the caller.
VuldoQuestCinematicRequestV01 CinematicSequence(const Registry& registry, std::string event_id,
                                                std::string_view sequence_id, std::string text_section_id,
                                                std::string audio_event_id, std::string deferred_commit_kind,
                                                std::int32_t deferred_commit_value) {
  const auto& sequence = registry.CinematicSequence(sequence_id);
  VuldoQuestCinematicRequestV01 request;
  request.EventId = std::move(event_id);
  request.CinematicIds = sequence.CinematicIds;
  // A sequence without films gives an empty id, and QueueCinematic refuses such a request without
  // an error.
  request.CinematicId = sequence.CinematicIds.empty() ? std::string() : sequence.CinematicIds.front();
  // A placeholder among the speeches stands for the caller's text section, so one sequence can
  // serve many stages. The loop must run before text_section_id is moved away below.
  for (const auto& speech : sequence.SpeechSectionIds)
    request.SpeechSectionIds.push_back(
        speech == VuldoCinematicSequenceDefinitionV01::TextSectionPlaceholder ? text_section_id : speech);
  request.TextSectionId = std::move(text_section_id);
  // The caller's sound wins; a blank one falls back to the sequence's own.
  request.AudioEventId = IsBlank(audio_event_id) ? sequence.AudioEventId : std::move(audio_event_id);
  request.CommitBoundary = sequence.CommitBoundary;
  request.MaySkip = sequence.MaySkip;
  request.DeferredCommitKind = std::move(deferred_commit_kind);
  request.DeferredCommitValue = deferred_commit_value;
  return request;
}

VuldoQuestDialogueRequestV01 DialogueFromSource(std::string event_id, std::string speaker_name,
                                                std::string quest_id, std::string stage_id,
                                                std::string section_id,
                                                const std::vector<std::string>& entries,
                                                const VuldoQuestDialogueContextSnapshotV01& context,
                                                std::int32_t entry_ordinal, ChoiceSet choices) {
  // Quest and stage ids are not checked here. The test for entries is needed by Clamp below.
  RequireData(!IsBlank(event_id) && !IsBlank(speaker_name) && !IsBlank(section_id) && !entries.empty(),
              "QUEST_DIALOGUE_PRODUCT_REQUEST_INVALID");
  VuldoQuestDialogueRequestV01 request;
  request.EventId = std::move(event_id);
  request.SpeakerName = std::move(speaker_name);
  request.QuestId = std::move(quest_id);
  request.StageId = std::move(stage_id);
  request.SourceSectionId = std::move(section_id);
  // Stores the entry number actually used, which can differ from the one asked for.
  request.SourceEntryOrdinal = Clamp(entry_ordinal, entries.size());
  // Passes 0 where ResolveBranchText passes the quest's random state.
  request.Text = context.Resolve(entries[request.SourceEntryOrdinal], 0);
  // Choices and ChoiceValues run in parallel: the label at an index belongs to the value at the
  // same index. Any set other than Offer gets the single Continue answer.
  if (choices == ChoiceSet::Offer) {
    request.Choices = {"Accept", "Decline"};
    request.ChoiceValues = {VuldoQuestDialogueChoiceV01::Accept, VuldoQuestDialogueChoiceV01::Decline};
  } else {
    request.Choices = {"Continue"};
    request.ChoiceValues = {VuldoQuestDialogueChoiceV01::Continue};
  }
  return request;
}

VuldoQuestDialogueRequestV01 DialogueFromBranch(std::string event_id, std::string speaker_name,
                                                std::string quest_id, std::string stage_id,
                                                const VuldoQuestDialogueBranchDefinitionV01& branch,
                                                const VuldoQuestDialogueContextSnapshotV01& context,
                                                std::int32_t entry_ordinal, ChoiceSet choices) {
  return DialogueFromSource(std::move(event_id), std::move(speaker_name), std::move(quest_id),
                            std::move(stage_id), branch.SectionId, branch.Entries, context, entry_ordinal,
                            choices);
}

// Gives only the resolved line, for callers that need no dialogue request. Out-of-range entry
// numbers are clamped as in DialogueFromSource.
std::string ResolveBranchText(const VuldoQuestDialogueBranchDefinitionV01& branch,
                              const VuldoQuestDialogueContextSnapshotV01& context, std::int32_t entry_ordinal,
                              std::uint32_t quest_rng_state) {
  branch.Validate("RUNTIME", "ACTIVE");
  return context.Resolve(branch.Entries[Clamp(entry_ordinal, branch.Entries.size())], quest_rng_state);
}

// The owner becomes the start of the error code: MAIN_QUEST_GIVER gives
// MAIN_QUEST_GIVER_DIALOGUE_CONTEXT_REQUIRED. The context is returned as a copy, so the state can
// keep it after the event is gone.
VuldoQuestDialogueContextSnapshotV01 RequireDialogueContext(const Event& event, std::string_view owner) {
  if (!event.DialogueContext)
    Throw(ErrorKind::InvalidData, fmt::format("{}_DIALOGUE_CONTEXT_REQUIRED", owner));
  event.DialogueContext->Validate();
  return *event.DialogueContext;
}

void AddJournal(Journal& journal, Result& result, std::string stable_id, VuldoJournalStatusV01 status,
                std::string text, std::int64_t world_minutes, std::vector<std::string> references) {
  // The entry is built from copies because the same values are moved into the result's mutation
  // below. Journal and result thus receive equal contents.
  VuldoJournalEntryV01 entry{stable_id, status, text, world_minutes, references};
  VuldoOriginalJournalRuntimeV01::Append(journal, std::move(entry));
  result.JournalMutations.push_back(
      {std::move(stable_id), status, std::move(text), world_minutes, std::move(references)});
}

// Changes only the status. The minutes go into the reported mutation and not into the entry. An
// unknown id is ignored, and no mutation is reported for it.
void UpdateJournal(Journal& journal, Result& result, std::string_view stable_id, VuldoJournalStatusV01 status,
                   std::int64_t world_minutes) {
  const auto entry = std::ranges::find(journal.Entries, stable_id, &VuldoJournalEntryV01::StableId);
  if (entry == journal.Entries.end()) return;
  entry->Status = status;
  result.JournalMutations.push_back(
      {entry->StableId, status, entry->Text, world_minutes, entry->SemanticReferences});
}

// Replaces text and references but keeps the status, and like UpdateJournal passes over an unknown
// id.
void ReviseJournal(Journal& journal, Result& result, std::string_view stable_id, std::string text,
                   std::vector<std::string> references, std::int64_t world_minutes) {
  const auto entry = std::ranges::find(journal.Entries, stable_id, &VuldoJournalEntryV01::StableId);
  if (entry == journal.Entries.end()) return;
  entry->Text = std::move(text);
  entry->SemanticReferences = std::move(references);
  // Reads the values back from the entry, since the parameters were moved from just above.
  result.JournalMutations.push_back(
      {entry->StableId, entry->Status, entry->Text, world_minutes, entry->SemanticReferences});
}

// Null means the family is unknown. Otherwise the pointer leads into the registry's own list and
// holds as long as that list is unchanged. RequireFamily is the variant for callers that can't go
// on without one.
const VuldoGeneratedQuestFamilyDefinitionV01* FamilyDefinition(const Registry& registry,
                                                               std::string_view family_id) {
  const auto found = std::ranges::find(registry.GeneratedFamilies, family_id,
                                       &VuldoGeneratedQuestFamilyDefinitionV01::FamilyId);
  return found == registry.GeneratedFamilies.end() ? nullptr : &*found;
}

const VuldoGeneratedQuestFamilyDefinitionV01& RequireFamily(const Registry& registry,
                                                            std::string_view family_id) {
  const auto* family = FamilyDefinition(registry, family_id);
  RequireOperation(family != nullptr, "GENERATED_QUEST_DEFINITION_UNKNOWN:{}", family_id);
  return *family;
}

const VuldoQuestDialogueBranchDefinitionV01* FindBranch(const VuldoGeneratedQuestFamilyDefinitionV01& family,
                                                        std::string_view key) {
  const auto found = family.DialogueBranches.find(std::string(key));
  return found == family.DialogueBranches.end() ? nullptr : &found->second;
}

// The state keeps each location once, but the result lists it on every call, even if it was
// revealed before.
void Reveal(State& state, Result& result, const std::string& location_id) {
  state.RevealedLocationIds.insert(location_id);
  result.RevealedLocationIds.push_back(location_id);
}

// Invalid texts and sounds raise an error, while repeated ones are dropped quietly. Films go first
// through QueueCinematic, whose refusal of a repeat is ignored here.
void QueuePresentation(State& state, const Result& result) {
  for (const auto& text : result.TextRequests) {
    RequireData(!IsBlank(text.EventId) && !IsBlank(text.SectionId) && !IsBlank(text.Text),
                "QUEST_TEXT_REQUEST_INVALID");
    // Pending texts are searched as well as presented ones, which also catches the same id twice
    // within one result.
    const bool known = state.PresentedTextEventIds.contains(text.EventId) ||
                       std::ranges::any_of(state.PendingTextRequests, [&](const auto& pending) {
                         return pending.EventId == text.EventId;
                       });
    if (!known) state.PendingTextRequests.push_back(text);
  }
  for (const auto& cinematic : result.CinematicRequests) QueueCinematic(state, cinematic);
  for (std::size_t i = 0; i < result.AudioEventIds.size(); ++i) {
    const std::string& audio = result.AudioEventIds[i];
    RequireData(!IsBlank(audio), "QUEST_AUDIO_EVENT_ID_REQUIRED");
    // A sound that belongs to a film takes the film's event id, so it is not queued again when the
    // film is repeated. A sound without one gets an id from the transaction and its position: the
    // first of transaction T7 becomes T7:AUDIO:00.
    const auto owner =
        std::ranges::find(result.CinematicRequests, audio, &VuldoQuestCinematicRequestV01::AudioEventId);
    const std::string event_id = owner != result.CinematicRequests.end() && !owner->EventId.empty()
                                     ? owner->EventId
                                     : fmt::format("{}:AUDIO:{:02}", result.TransactionId, i);
    if (state.RequestedAudioEventIds.insert(event_id).second)
      state.PendingAudioRequests.push_back({event_id, audio});
  }
}

// Returns true only when the film was newly queued. Blank ids and repeats give false, but a
// request whose lists don't fit together is an error.
bool QueueCinematic(State& state, VuldoQuestCinematicRequestV01 request) {
  if (IsBlank(request.EventId) || IsBlank(request.CinematicId)) return false;
  // Inserting the id and testing for a repeat are one step. The test uses the requested ids, so a
  // film that has left the pending list is still refused.
  if (!state.Cinematics.RequestedEventIds.insert(request.EventId).second) return false;
  // Missing lists are filled in before the check: the film list first, because the number of
  // speeches is taken from it. Three films without speeches get the text section three times.
  if (request.CinematicIds.empty()) request.CinematicIds.push_back(request.CinematicId);
  if (request.SpeechSectionIds.empty())
    request.SpeechSectionIds.assign(request.CinematicIds.size(), request.TextSectionId);
  // The main id must be the first film, no film id may be blank, and each film needs exactly one
  // speech section.
  const bool ok =
      request.CinematicIds.front() == request.CinematicId &&
      std::ranges::none_of(request.CinematicIds, [](const std::string& id) { return IsBlank(id); }) &&
      request.SpeechSectionIds.size() == request.CinematicIds.size();
  RequireData(ok, "CINEMATIC_REQUEST_INVALID");
  state.Cinematics.Pending.push_back(std::move(request));
  return true;
}

bool CompleteText(State& state, std::string_view event_id) {
  const auto pending =
      std::ranges::find(state.PendingTextRequests, event_id, &VuldoQuestTextRequestV01::EventId);
  if (pending == state.PendingTextRequests.end()) return false;
  // The id must be copied into the presented set before the erase, which invalidates the iterator
  // it is read through.
  if (!state.PresentedTextEventIds.insert(pending->EventId).second) return false;
  state.PendingTextRequests.erase(pending);
  return true;
}

bool CompleteAudio(State& state, std::string_view event_id) {
  const std::string id(event_id);
  // A sound must have been requested and not yet completed. The completed set makes a second
  // report of the same sound return false.
  if (!state.RequestedAudioEventIds.contains(id)) return false;
  if (!state.CompletedAudioEventIds.insert(id).second) return false;
  std::erase_if(state.PendingAudioRequests, [&](const auto& request) { return request.EventId == id; });
  return true;
}

}  // namespace vuldo::VuldoQuestRuntimeV01
