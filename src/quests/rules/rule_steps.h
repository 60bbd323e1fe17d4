// The steps the quest rules share: building presentation requests, writing the journal, the presentation
// queues, and the handlers of each quest family. Internal to the rules; the entry points are quest_runtime.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quests/rules/quest_runtime.h"

namespace vuldo::VuldoQuestRuntimeV01 {

using Result = VuldoQuestTransactionResultV01;
using State = VuldoQuestRuntimeStateV01;
using Registry = VuldoQuestRegistryV01;
using Event = VuldoQuestEventV01;
using Journal = VuldoJournalStateV01;

// Outcomes.
Result NewResult(const Event& event);
// Returns the result by reference so that a handler can end in one statement. Handle drops its
// working copies when the result is not committed, so a handler that changed the state before
// rejecting leaves no trace in the game.
Result& Reject(Result& result, std::string_view code);
// A commit saves the whole working state, including quests that the same event's expiry pass
// closed earlier, not just what the calling handler changed.
Result& Commit(Result& result, std::string_view code);

// The deferred commit of the villain's encounter film: the piece whose encounter has then been played.
inline constexpr std::string_view KessokEncounterCommitKind = "KESSOK_ENCOUNTER_THROUGH_PIECE";

// Requests.
VuldoQuestTextRequestV01 Text(std::string event_id, std::string section_id, std::string text);
VuldoQuestCinematicRequestV01 Cinematic(std::string event_id, std::string cinematic_id,
                                        std::string text_section_id, std::string audio_event_id);
// The deferred kind and value describe a change that waits until the film has been played, such as
// KessokEncounterCommitKind with its piece. The CinematicCompleted event then leads to
// CompleteCinematic.
VuldoQuestCinematicRequestV01 CinematicSequence(const Registry& registry, std::string event_id,
                                                std::string_view sequence_id, std::string text_section_id,
                                                std::string audio_event_id, std::string deferred_commit_kind,
                                                std::int32_t deferred_commit_value);

enum class ChoiceSet { Offer, Continue };
VuldoQuestDialogueRequestV01 DialogueFromSource(std::string event_id, std::string speaker_name,
                                                std::string quest_id, std::string stage_id,
                                                std::string section_id,
                                                const std::vector<std::string>& entries,
                                                const VuldoQuestDialogueContextSnapshotV01& context,
                                                std::int32_t entry_ordinal, ChoiceSet choices);
// Differs from DialogueFromSource in where the text comes from: a branch, the type FindBranch
// returns, in place of a section id with a list of entries.
VuldoQuestDialogueRequestV01 DialogueFromBranch(std::string event_id, std::string speaker_name,
                                                std::string quest_id, std::string stage_id,
                                                const VuldoQuestDialogueBranchDefinitionV01& branch,
                                                const VuldoQuestDialogueContextSnapshotV01& context,
                                                std::int32_t entry_ordinal, ChoiceSet choices);
// The random state is taken by value, so resolving a text cannot advance the one stored in the
// quest. Expire passes ordinal 0 and the quest's own QuestRngState.
std::string ResolveBranchText(const VuldoQuestDialogueBranchDefinitionV01& branch,
                              const VuldoQuestDialogueContextSnapshotV01& context, std::int32_t entry_ordinal,
                              std::uint32_t quest_rng_state);
// The event's dialogue context, validated; invalid data owner + "_DIALOGUE_CONTEXT_REQUIRED" without one.
VuldoQuestDialogueContextSnapshotV01 RequireDialogueContext(const Event& event, std::string_view owner);

// Journal.
void AddJournal(Journal& journal, Result& result, std::string stable_id, VuldoJournalStatusV01 status,
                std::string text, std::int64_t world_minutes, std::vector<std::string> references);
// Takes no text or references, as it is meant for entries that already exist. Expire also calls it
// for offers that were not accepted, for which the city restore writes no entry, so an id without
// an entry is ordinary input. Rest and the travel events look at the result's JournalMutations to
// see whether the journal changed.
void UpdateJournal(Journal& journal, Result& result, std::string_view stable_id, VuldoJournalStatusV01 status,
                   std::int64_t world_minutes);
// Rewrites the text and references of the entry with that stable id, keeping its status; nothing without one.
void ReviseJournal(Journal& journal, Result& result, std::string_view stable_id, std::string text,
                   std::vector<std::string> references, std::int64_t world_minutes);

// Reveals a location in the state and in the result.
void Reveal(State& state, Result& result, const std::string& location_id);

// Queues.
void QueuePresentation(State& state, const Result& result);
bool QueueCinematic(State& state, VuldoQuestCinematicRequestV01 request);
// Reached through the CinematicCompleted event, in a later transaction than the one that asked for
// the film. Whatever it needs must therefore be found in the saved state or in the event.
Result& CompleteCinematic(const Registry& registry, State& state, Journal& journal, const Event& event,
                          Result& result);

// Look-ups.
const VuldoGeneratedQuestFamilyDefinitionV01* FamilyDefinition(const Registry& registry,
                                                               std::string_view family_id);
// The family of that id; invalid operation "GENERATED_QUEST_DEFINITION_UNKNOWN:" + id without one.
const VuldoGeneratedQuestFamilyDefinitionV01& RequireFamily(const Registry& registry,
                                                            std::string_view family_id);
// Null means the family has no such branch, and callers must test for it: Expire simply shows no
// text when a family lacks "FAILURE".
const VuldoQuestDialogueBranchDefinitionV01* FindBranch(const VuldoGeneratedQuestFamilyDefinitionV01& family,
                                                        std::string_view key);

// Main campaign.
const VuldoQuestStageDefinitionV01* ActiveMainDefinition(const Registry& registry, const State& state);
std::string Slug(std::string_view text);
// Rest calls this once the display level is at least 2 and the campaign has not started. Gaining
// the level does not start it; LevelAdvanced only reports that a rest is required.
Result& StartMainCampaign(const Registry& registry, State& state, Journal& journal, const Event& event,
                          Result& result);
// Last in the chain of InteractWithRole, so it also receives talks that concern no quest and has
// to settle the result itself.
Result& InteractMainGiver(const Registry& registry, State& state, const Event& event, Result& result);
Result& ChooseMainDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                           Result& result);
// Last in the chain of EnterLocation, after artifact items and generated quest targets have had
// their turn.
Result& EnterMainLocation(const Registry& registry, State& state, const Event& event, Result& result);
// False when neither the lead item nor the staff piece of the active stage applies.
bool AcquireMainItem(const Registry& registry, State& state, Journal& journal, const Event& event,
                     Result& result);
// Route passes forced as false for a random encounter check and true when the player asks to
// travel.
Result& ResolveKessokEncounter(const Registry& registry, State& state, const Event& event, Result& result,
                               bool forced);
Result& CompleteMainCampaign(const Registry& registry, State& state, const Event& event, Result& result);

// Generated quests: offers and choices.
bool HasOriginalGeneratedOfferRecord(const VuldoQuestInstanceRuntimeStateV01& quest);
bool IsCurrentGeneratedGiverQuest(const VuldoQuestInstanceRuntimeStateV01& quest, std::int64_t world_minutes);
bool OccupiesGeneratedQuestSlot(const VuldoQuestInstanceRuntimeStateV01& quest, std::int64_t world_minutes);
// Builds the instance without storing it; the caller inserts it into the state. The restores rely
// on the offer's destination, candidate pool, target actor and dialogue context being in it, and
// then overwrite phase, completion and hash.
VuldoQuestInstanceRuntimeStateV01 CreateGeneratedQuestInstance(const VuldoGeneratedQuestOfferV01& offer,
                                                               VuldoQuestLifecycleV01 lifecycle);
std::string OfferText(const Registry& registry, const VuldoQuestInstanceRuntimeStateV01& quest);
// Route passes the event's own offer, so an event of this kind must carry one.
Result& OfferGeneratedQuest(const Registry& registry, State& state, const Event& event,
                            const VuldoGeneratedQuestOfferV01& offer, Result& result);
// Receives each choice whose quest id is not the registry's main quest, so an id that matches no
// quest arrives here as well.
Result& ChooseGeneratedDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                                Result& result);
// Marks a quest accepted and writes its journal entry, shared by every family but the main campaign.
Result& AcceptQuest(const Registry& registry, State& state, Journal& journal, const Event& event,
                    VuldoQuestInstanceRuntimeStateV01& quest, Result& result);

// The expiry pass has already run for the event's minute, so offers whose time is up are closed
// before the stock is looked at.
Result& RefreshGeneratedQuestStock(const Registry& registry, State& state, const Event& event,
                                   Result& result);
Result& InteractGeneratedQuestGiver(const Registry& registry, State& state, Journal& journal,
                                    const Event& event, Result& result);

// Generated quests: objectives and turn-in.
bool TryHandleGeneratedQuestTargetArrival(State& state, const Event& event, Result& result);
// True means the result is settled and InteractWithRole stops. On false the next handler goes on
// with the same result, so nothing may have been decided in it.
bool TryHandleGeneratedQuestContact(const Registry& registry, State& state, Journal& journal,
                                    const Event& event, Result& result);
// The caller limits which objectives its event can complete. Defeating an actor allows
// DefeatTargetActor, damaging one allows CaptureTargetActor, and talking allows capture or rescue.
// A capture can therefore be completed by a blow or by a talk.
bool TryCompleteGeneratedActorObjective(State& state, const Event& event, Result& result,
                                        std::initializer_list<VuldoGeneratedQuestObjectiveKindV01> allowed);
// Expiry runs first in the same event, so a quest handed in too late is already Expired when this
// sees it. The exceptions are in HasDeadlinePassed and Expirable.
Result& TurnInGeneratedQuest(const Registry& registry, State& state, Journal& journal, const Event& event,
                             Result& result);
// Marks the objective of the active quest the event names complete; no event kind routes here.
Result& CompleteGeneratedObjective(State& state, const Event& event, Result& result);
std::uint32_t OriginalGeneratedQuestExperience(VuldoQuestFamilyV01 family, std::int32_t display_level);

// Artifact quests.
bool ArtifactLaneOccupied(const State& state);
// The event is taken by value, so this can adjust its own copy without changing the event that
// Handle still uses for the transaction id.
Result& AttemptArtifactRumor(const Registry& registry, State& state, Event event, Result& result);
// The offer is a parameter of its own, so a caller may supply one that is not in the event; Route
// passes the one the event carries.
Result& DiscoverArtifactRumor(const Registry& registry, State& state, const Event& event,
                              const VuldoGeneratedQuestOfferV01& offer, Result& result);
Result& InteractArtifactInformant(const Registry& registry, State& state, const Event& event, Result& result);
// The repeated flag is passed beside the quest, which has its own ArtifactOfferRepeated, so the
// wording follows the argument the caller gives.
VuldoQuestDialogueRequestV01 ArtifactOfferDialogue(const VuldoArtifactQuestDefinitionV01& definition,
                                                   const VuldoQuestInstanceRuntimeStateV01& quest,
                                                   bool repeated);
Result& ChooseArtifactDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                               VuldoQuestInstanceRuntimeStateV01& quest, Result& result);
// An artifact quest has room for two places, the destination and the secondary destination, and
// second_stage tells which stage is to get its dungeon.
bool AllocateArtifactDungeon(State& state, VuldoQuestInstanceRuntimeStateV01& quest, const Event& event,
                             bool second_stage, Result& result);
// Tried first when the player enters a location. True ends the handling there, so target arrival
// and the main campaign do not see that event.
bool TryProjectArtifactItem(State& state, const Event& event, Result& result);
// Last in the chain of AcquireItem, so items without a quest meaning end up here too.
Result& AcquireArtifactItem(const Registry& registry, State& state, Journal& journal, const Event& event,
                            Result& result);
std::uint16_t ArtifactSelectionHistory(const Registry& registry, const State& state);

}  // namespace vuldo::VuldoQuestRuntimeV01
