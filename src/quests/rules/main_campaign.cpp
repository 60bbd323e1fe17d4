/*
 * Carries the main campaign through its eight stages and its ending. A stage goes from a lead
 * offered by its giver, through a support location and lead item, to the main location and its
 * staff piece, which opens the next stage or, after the eighth, the palace. The stage phases in
 * the saved state decide which step an event may take, and ActiveMainDefinition finds the stage in
 * progress from them. Handlers change the state directly and append texts, films, dialogues and
 * sounds to the result, ending in Commit or Reject. Some checks come after a phase has changed, so
 * the handlers rely on working on copies.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using enum VuldoMainQuestStagePhaseV01;

// These audio ids go both into a film request and into the result's audio list. QueuePresentation
// pairs the two by equal id, so a handler must use the same constant in both places.
constexpr const char* Vision = "VULDO-AUDIO-QUEST-VISION";
constexpr const char* Evil = "VULDO-AUDIO-QUEST-EVIL";
constexpr const char* WinGame = "VULDO-AUDIO-QUEST-WINGAME";
// One id serves three places: the request for the palace scene, the test that it was not requested
// before, and the ending's test that it has played. They must stay identical or the ending can't
// be reached.
constexpr const char* FinalPalaceKessokEvent = "VULDO-CIN-EVENT-FINAL-PALACE-KESSOK-V01";

// The format arrives as a parameter, so fmt can't check it at compile time and needs fmt::runtime.
// Stage 3 with a "{:02}" field gives "03". The ids have to come out the same every time, because
// queued texts, films and journal entries are recognised by them.
std::string StageEvent(const char* format, std::int32_t stage_number) {
  return fmt::format(fmt::runtime(format), stage_number);
}

// Stage numbers start at 1 and the records at index 0, so stage 1 is record 0 and stage 8 is
// record 7. A number outside the list makes at() throw; 0 does so too, since -1 becomes a huge
// index.
VuldoMainQuestStageRuntimeStateV01& RecordOf(State& state, const VuldoQuestStageDefinitionV01& definition) {
  return state.MainCampaign.Stages.at(static_cast<std::size_t>(definition.StageNumber - 1));
}

// For display only: COURT_MAGE would be shown as "COURT MAGE". The check in InteractMainGiver uses
// the role with its underscores.
std::string Speaker(const VuldoQuestStageDefinitionV01& definition) {
  return ReplaceAll(definition.GiverRole, "_", " ");
}

VuldoQuestItemRuntimeStateV01 Item(std::string item_id, std::string quest_id, std::string stage_id) {
  return {std::move(item_id), std::move(quest_id), std::move(stage_id), true, false};
}

// The dialogue context is taken once, at the first offer, and kept for the rest of the stage. Its
// presence also tells a first offer from a repeated one, so it is read into offered_before before
// a new context is stored. A declined lead keeps its context and is therefore offered again with
// the REPEATED_OFFER lines.
Result& OfferLead(const Registry& registry, const VuldoQuestStageDefinitionV01& d,
                  VuldoMainQuestStageRuntimeStateV01& s, const Event& event, Result& result) {
  const bool offered_before = s.DialogueContext.has_value();
  if (offered_before) {
    // A repeated offer may come without a context, but one that does come must name the same
    // character as the stored one. The stored context is used either way.
    RequireData(
        !event.DialogueContext || event.DialogueContext->PlayerFullName == s.DialogueContext->PlayerFullName,
        "MAIN_QUEST_DIALOGUE_CONTEXT_CHARACTER_MISMATCH");
  } else {
    s.DialogueContext = RequireDialogueContext(event, "MAIN_QUEST_GIVER");
  }
  s.Phase = LeadOffered;
  result.DialogueRequests.push_back(DialogueFromBranch(
      StageEvent("VULDO-QUEST-DIALOGUE-OFFER-{:02}-V01", d.StageNumber), Speaker(d), registry.MainQuestId,
      d.StageId, d.LeadDialogueBranches.at(offered_before ? "REPEATED_OFFER" : "INITIAL_OFFER"),
      *s.DialogueContext, 0, ChoiceSet::Offer));
  return Commit(result, "MAIN_QUEST_LEAD_OFFERED");
}

Result& RevealMainDungeon(const Registry& registry, State& state, const VuldoQuestStageDefinitionV01& d,
                          VuldoMainQuestStageRuntimeStateV01& s, const Event& event, Result& result) {
  // OfferLead has normally stored the context by now. If the state has none, the event must supply
  // it, because the completion dialogue below dereferences it.
  if (!s.DialogueContext) s.DialogueContext = RequireDialogueContext(event, "MAIN_QUEST_GIVER");
  s.Phase = MainLocationRevealed;
  Reveal(state, result, d.MainLocationId);
  result.TextRequests.push_back(Text(StageEvent("VULDO-TEXT-MAIN-REVEAL-{:02}-V01", d.StageNumber),
                                     d.MainRevealSectionId, d.MainRevealText));
  result.DialogueRequests.push_back(
      DialogueFromBranch(StageEvent("VULDO-QUEST-DIALOGUE-COMPLETION-{:02}-V01", d.StageNumber), Speaker(d),
                         registry.MainQuestId, d.StageId, d.LeadDialogueBranches.at("COMPLETION"),
                         *s.DialogueContext, 0, ChoiceSet::Continue));
  return Commit(result, "MAIN_QUEST_DUNGEON_REVEALED");
}

// The vision that follows a staff piece: the next stage's, or the final palace's after the eighth.
void NextVision(const Registry& registry, State& state, const VuldoQuestStageDefinitionV01& d,
                Result& result) {
  // The 1-based number of the finished stage is also the 0-based index of the next record: after
  // stage 3, index 3 holds stage 4. The bound of 8 keeps that index inside the list.
  if (d.StageNumber < 8) {
    const auto& next = registry.Stage(d.StageNumber + 1);
    state.MainCampaign.Stages.at(static_cast<std::size_t>(d.StageNumber)).Phase = LeadAvailable;
    result.TextRequests.push_back(Text(StageEvent("VULDO-TEXT-ILVRA-STAGE-{:02}-V01", next.StageNumber),
                                       next.IlvraSectionId, next.IlvraText));
    result.CinematicRequests.push_back(
        Cinematic(StageEvent("VULDO-CIN-EVENT-ILVRA-STAGE-{:02}-V01", next.StageNumber),
                  "VULDO-CINEMATIC-VISION-V01", next.IlvraSectionId, Vision));
    return;
  }
  // After the eighth piece no stage is opened, so ActiveMainDefinition finds nothing from here on.
  // This flag, together with the piece count, is what lets EnterMainLocation and
  // CompleteMainCampaign go on.
  state.MainCampaign.CastrelPalaceRevealed = true;
  Reveal(state, result, std::string(CastrelPalaceLocationId));
  result.TextRequests.push_back(
      Text("VULDO-TEXT-ILVRA-FINAL-PALACE-V01", registry.FinalIlvraSectionId, registry.FinalIlvraText));
  result.CinematicRequests.push_back(Cinematic("VULDO-CIN-EVENT-ILVRA-FINAL-PALACE-V01",
                                               "VULDO-CINEMATIC-VISION-V01", registry.FinalIlvraSectionId,
                                               Vision));
}

}  // namespace

// Returns the first stage that has been opened but not finished, or null before the campaign
// starts and after the last piece. It counts on one stage being open at a time, which NextVision
// keeps by opening the next only after the current one is marked finished. The pointer leads to
// the registry's definition; RecordOf gives the matching saved record.
const VuldoQuestStageDefinitionV01* ActiveMainDefinition(const Registry& registry, const State& state) {
  for (const auto& stage : state.MainCampaign.Stages)
    if (stage.Phase != Unavailable && stage.Phase != StaffPieceAcquired)
      return &registry.Stage(stage.StageId);
  return nullptr;
}

// Makes a city name fit for a role id: letters and digits in upper case, other characters as
// underscores, and none of those at the ends. " Oak-Hill!" first becomes "_OAK_HILL_" and then
// "OAK_HILL". Runs inside the name are not merged, so "St. Ives" gives "ST__IVES".
std::string Slug(std::string_view text) {
  std::string slug;
  for (const char c : text) {
    // isalnum and toupper are undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    const auto u = static_cast<unsigned char>(c);
    slug += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
  }
  // Text without a letter or digit is all underscores by now and yields an empty slug. Otherwise
  // the length counts both ends: first 1 and last 8 give 8 characters.
  const auto first = slug.find_first_not_of('_');
  if (first == std::string::npos) return {};
  return slug.substr(first, slug.find_last_not_of('_') - first + 1);
}

// Opens stage 1, which makes it the active stage for the handlers below. The journal entry joins
// the campaign text and the first vision, while the player is shown them as two separate texts, in
// that order.
Result& StartMainCampaign(const Registry& registry, State& state, Journal& journal, const Event& event,
                          Result& result) {
  const auto& first = registry.Stage(1);
  auto& campaign = state.MainCampaign;
  campaign.FirstCampaignStarted = true;
  campaign.Stages.front().Phase = LeadAvailable;
  AddJournal(journal, result, "VULDO-JOURNAL-MAIN-QUEST-START-V01", VuldoJournalStatusV01::Active,
             registry.FirstCampaignText + " " + first.IlvraText, event.WorldMinutes,
             {registry.MainQuestId, first.StageId});
  result.TextRequests.push_back(
      Text("VULDO-TEXT-MAIN-QUEST-START-V01", registry.FirstCampaignSectionId, registry.FirstCampaignText));
  result.TextRequests.push_back(Text("VULDO-TEXT-ILVRA-STAGE-01-V01", first.IlvraSectionId, first.IlvraText));
  result.CinematicRequests.push_back(CinematicSequence(registry, "VULDO-CIN-EVENT-ILVRA-STAGE-01-V01",
                                                       "VULDO-CINEMATIC-SEQUENCE-ILVRA-FIRST-CONTACT-V01",
                                                       first.IlvraSectionId, Vision, "", 0));
  // The same id as in the film request above, so the sound is queued under that film's event id.
  result.AudioEventIds.push_back(Vision);
  result.QuestId = registry.MainQuestId;
  result.StageId = campaign.Stages.front().StageId;
  return Commit(result, "FIRST_CAMPAIGN_TRIGGER_COMMITTED");
}

// Talking to the giver does one of two things, depending on the phase: it offers the lead, or,
// once the lead item is in hand, reveals the main location. In other phases, such as LeadActive,
// the giver has nothing to do and the event is rejected.
Result& InteractMainGiver(const Registry& registry, State& state, const Event& event, Result& result) {
  const auto* d = ActiveMainDefinition(registry, state);
  if (d == nullptr) return Reject(result, "NO_ACTIVE_MAIN_QUEST_STAGE");
  auto& s = RecordOf(state, *d);
  // The expected id joins the raw role and the city's slug. For role COURT_MAGE in "Oak Hill" it
  // is VULDO-QUEST-ROLE-COURT_MAGE-OAK_HILL.
  if (event.RoleId != "VULDO-QUEST-ROLE-" + d->GiverRole + "-" + Slug(d->GiverCity))
    return Reject(result, "MAIN_QUEST_GIVER_ROLE_MISMATCH");
  // LeadOffered is accepted as well, so a player who left without answering can talk again and
  // hear the offer once more.
  if (s.Phase == LeadAvailable || s.Phase == LeadOffered) {
    OfferLead(registry, *d, s, event, result);
  } else if (s.Phase == LeadItemAcquired) {
    RevealMainDungeon(registry, state, *d, s, event, result);
  } else {
    return Reject(result, "MAIN_QUEST_GIVER_HAS_NO_TRANSITION");
  }
  result.QuestId = registry.MainQuestId;
  result.StageId = d->StageId;
  return result;
}

Result& ChooseMainDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                           Result& result) {
  // An event without a stage id means the stage in progress. A named stage is looked up directly,
  // and the phase test below then refuses it unless its lead is on offer.
  const VuldoQuestStageDefinitionV01* d =
      IsBlank(event.StageId) ? ActiveMainDefinition(registry, state) : &registry.Stage(event.StageId);
  RequireOperation(d != nullptr, "NO_ACTIVE_MAIN_STAGE");
  auto& s = RecordOf(state, *d);
  if (s.Phase != LeadOffered) return Reject(result, "MAIN_QUEST_LEAD_NOT_OFFERED");
  // Dereferences the stored context, so each case checks that there is one before calling this.
  const auto dialogue = [&](const char* format, const char* branch) {
    result.DialogueRequests.push_back(
        DialogueFromBranch(StageEvent(format, d->StageNumber), Speaker(*d), registry.MainQuestId, d->StageId,
                           d->LeadDialogueBranches.at(branch), *s.DialogueContext, 0, ChoiceSet::Continue));
  };
  result.QuestId = registry.MainQuestId;
  result.StageId = d->StageId;
  switch (event.DialogueChoice) {
    case VuldoQuestDialogueChoiceV01::Accept:
      // Accepting reveals the support location, where AcquireMainItem will expect the lead item.
      // The journal entry added here stays active until the staff piece is taken, when it is found
      // again by the same id.
      s.Phase = LeadActive;
      Reveal(state, result, d->SupportLocationId);
      result.TextRequests.push_back(Text(StageEvent("VULDO-TEXT-SUPPORT-REVEAL-{:02}-V01", d->StageNumber),
                                         d->SupportRevealSectionId, d->SupportRevealText));
      AddJournal(journal, result, StageEvent("VULDO-JOURNAL-MAIN-LEAD-{:02}-V01", d->StageNumber),
                 VuldoJournalStatusV01::Active, d->SupportRevealText, event.WorldMinutes,
                 {registry.MainQuestId, d->StageId, d->SupportLocationId});
      RequireData(s.DialogueContext.has_value(), "MAIN_QUEST_ACCEPT_DIALOGUE_CONTEXT_MISSING");
      dialogue("VULDO-QUEST-DIALOGUE-ACCEPTED-{:02}-V01", "ACCEPTED");
      return Commit(result, "MAIN_QUEST_LEAD_ACCEPTED");
    case VuldoQuestDialogueChoiceV01::Decline:
      // Declining closes nothing: the phase goes back to LeadAvailable, and the giver can offer
      // the lead again.
      s.Phase = LeadAvailable;
      RequireData(s.DialogueContext.has_value(), "MAIN_QUEST_DECLINE_DIALOGUE_CONTEXT_MISSING");
      dialogue("VULDO-QUEST-DIALOGUE-DECLINED-{:02}-V01", "DECLINED");
      return Commit(result, "MAIN_QUEST_LEAD_DECLINED_REOFFERABLE");
    default:
      return Reject(result, "MAIN_QUEST_DIALOGUE_CHOICE_HAS_NO_TRANSITION");
  }
}

Result& EnterMainLocation(const Registry& registry, State& state, const Event& event, Result& result) {
  auto& campaign = state.MainCampaign;
  // This must come before the lookup of the active stage. With all eight pieces taken there is
  // none, and the event would be rejected. QueueCinematic records the requested id, so entering
  // the palace again does not queue the scene twice.
  if (event.LocationId == CastrelPalaceLocationId && campaign.StaffPieceCount == 8 &&
      campaign.CastrelPalaceRevealed && !campaign.CampaignComplete &&
      !state.Cinematics.RequestedEventIds.contains(FinalPalaceKessokEvent)) {
    result.TextRequests.push_back(Text("VULDO-TEXT-FINAL-PALACE-KESSOK-V01",
                                       registry.FinalPalaceKessokSectionId, registry.FinalPalaceKessokText));
    result.CinematicRequests.push_back(Cinematic(FinalPalaceKessokEvent, "VULDO-CINEMATIC-KESSOK-V01",
                                                 registry.FinalPalaceKessokSectionId, Evil));
    result.AudioEventIds.push_back(Evil);
    result.QuestId = registry.MainQuestId;
    result.StageId = "VULDO-MAIN-QUEST-FINAL-PALACE-V01";
    return Commit(result, "FINAL_PALACE_KESSOK_PLAYBACK_QUEUED");
  }
  const auto* d = ActiveMainDefinition(registry, state);
  if (d == nullptr) return Reject(result, "NO_ACTIVE_MAIN_QUEST_STAGE");
  auto& s = RecordOf(state, *d);
  // Arrival leaves the phase alone, as the staff piece is still to be found. The flag alone keeps
  // the arrival text from being shown on every visit.
  if (event.LocationId == d->MainLocationId && s.Phase == MainLocationRevealed && !s.MainArrivalDisplayed) {
    s.MainArrivalDisplayed = true;
    result.TextRequests.push_back(Text(StageEvent("VULDO-TEXT-MAIN-ARRIVAL-{:02}-V01", d->StageNumber),
                                       "DUNGEON.TXT:" + d->MainLocationName, d->ArrivalText));
    return Commit(result, "MAIN_QUEST_DUNGEON_ARRIVAL_DISPLAYED");
  }
  // The support location has no arrival text; only the flag is set.
  if (event.LocationId == d->SupportLocationId && s.Phase == LeadActive && !s.SupportArrivalDisplayed) {
    s.SupportArrivalDisplayed = true;
    return Commit(result, "MAIN_QUEST_SUPPORT_DUNGEON_ARRIVAL_COMMITTED");
  }
  return Reject(result, "LOCATION_HAS_NO_QUEST_TRANSITION");
}

// The return value says whether the item belonged to the current stage, not whether it was
// granted. A duplicate returns true with a rejected result, while false leaves the result
// untouched. Item, phase and location must all match, so picking up the right item too early or
// elsewhere also gives false.
bool AcquireMainItem(const Registry& registry, State& state, Journal& journal, const Event& event,
                     Result& result) {
  const auto* d = ActiveMainDefinition(registry, state);
  if (d == nullptr) return false;
  auto& s = RecordOf(state, *d);
  if (event.ItemId == d->LeadItemId && s.Phase == LeadActive && event.LocationId == d->SupportLocationId) {
    if (state.QuestItems.contains(d->LeadItemId)) {
      Reject(result, "QUEST_ITEM_DUPLICATE_REJECTED");
      return true;
    }
    state.QuestItems.insert({d->LeadItemId, Item(d->LeadItemId, registry.MainQuestId, d->StageId)});
    s.Phase = LeadItemAcquired;
    result.GrantedQuestItemIds.push_back(d->LeadItemId);
    result.TextRequests.push_back(Text(StageEvent("VULDO-TEXT-LEAD-ITEM-{:02}-V01", d->StageNumber),
                                       d->LeadItemSectionId, d->LeadItemText));
    result.QuestId = registry.MainQuestId;
    result.StageId = d->StageId;
    Commit(result, "MAIN_QUEST_LEAD_ITEM_ACQUIRED");
    return true;
  }
  if (event.ItemId != d->StaffPieceItemId || s.Phase != MainLocationRevealed ||
      event.LocationId != d->MainLocationId)
    return false;
  if (state.QuestItems.contains(d->StaffPieceItemId)) {
    Reject(result, "STAFF_PIECE_DUPLICATE_REJECTED");
    return true;
  }
  state.QuestItems.insert({d->StaffPieceItemId, Item(d->StaffPieceItemId, registry.MainQuestId, d->StageId)});
  // Has to be set before NextVision opens the next stage, so that two stages are never open
  // together.
  s.Phase = StaffPieceAcquired;
  // Set from the stage number, not counted up, so the count equals the last finished stage.
  state.MainCampaign.StaffPieceCount = d->StageNumber;
  // Makes the encounter of this piece eligible, provided it has not been completed for this or a
  // later piece.
  state.MainCampaign.KessokEncounterEligiblePiece = d->StageNumber;
  result.GrantedQuestItemIds.push_back(d->StaffPieceItemId);
  result.TextRequests.push_back(Text(StageEvent("VULDO-TEXT-STAFF-PIECE-{:02}-V01", d->StageNumber),
                                     d->StaffPieceSectionId, d->StaffPieceText));
  // The id is the one used when the lead was accepted. If the journal has no such entry,
  // UpdateJournal does nothing and the piece is still granted.
  UpdateJournal(journal, result, StageEvent("VULDO-JOURNAL-MAIN-LEAD-{:02}-V01", d->StageNumber),
                VuldoJournalStatusV01::Completed, event.WorldMinutes);
  NextVision(registry, state, *d, result);
  // Both paths of NextVision request a film with this audio id, so one sound serves either of
  // them.
  result.AudioEventIds.push_back(Vision);
  result.QuestId = registry.MainQuestId;
  result.StageId = d->StageId;
  Commit(result, "STAFF_PIECE_ACQUIRED_STAGE_COMMITTED");
  return true;
}

bool KessokEncounterEligible(const VuldoMainCampaignRuntimeStateV01& campaign) {
  const std::int32_t p = campaign.StaffPieceCount;
  // With 3 pieces, eligible piece 3 and completion up to 2, the encounter is open; once completion
  // reaches 3 it is closed until piece 4. The test for zero keeps it shut before the first piece.
  return p > 0 && p == campaign.KessokEncounterEligiblePiece &&
         campaign.KessokEncounterCompletedThroughPiece < p;
}

bool KessokEncounterAwaitingPlayback(const VuldoQuestRuntimeStateV01& state) {
  // Looks at the commit kind and not the event id, which differs from piece to piece.
  return std::ranges::any_of(state.Cinematics.Pending, [](const VuldoQuestCinematicRequestV01& request) {
    return request.DeferredCommitKind == KessokEncounterCommitKind;
  });
}

// Queues the encounter of the last piece taken, either forced at the active stage's main location
// or by a percentage roll. Its text comes from the stage of piece p, which is finished, while the
// forced location belongs to the stage after it. After the eighth piece no stage is active, so
// only the roll can still succeed.
Result& ResolveKessokEncounter(const Registry& registry, State& state, const Event& event, Result& result,
                               bool forced) {
  const auto& campaign = state.MainCampaign;
  const std::int32_t p = campaign.StaffPieceCount;
  if (!KessokEncounterEligible(campaign)) return Reject(result, "KESSOK_ENCOUNTER_NOT_ELIGIBLE");
  if (forced) {
    const auto* d = ActiveMainDefinition(registry, state);
    if (d == nullptr || event.LocationId != d->MainLocationId)
      return Reject(result, "KESSOK_FORCED_ENCOUNTER_DESTINATION_MISMATCH");
  } else {
    // The first piece gives the base chance and each further one adds to it: a base of 10 and 5
    // per piece give 20 for piece 3. A roll of 20 then hits and 21 misses. The 64-bit operands
    // keep the product from overflowing.
    const std::int64_t chance = std::int64_t{registry.KessokBasePercent} +
                                std::int64_t{p - 1} * registry.KessokAdditionalPercentPerPiece;
    if (event.IntegerValue > chance) return Reject(result, "KESSOK_RANDOM_ENCOUNTER_ROLL_MISSED");
  }
  const std::string event_id = StageEvent("VULDO-CIN-EVENT-KESSOK-ENCOUNTER-{:02}-V01", p);
  // Queuing the film does not mark the encounter completed, so it stays eligible while the film
  // waits. This test stops a second request in that time.
  if (std::ranges::find(state.Cinematics.Pending, event_id, &VuldoQuestCinematicRequestV01::EventId) !=
      state.Cinematics.Pending.end())
    return Reject(result, "KESSOK_ENCOUNTER_ALREADY_PENDING_PLAYBACK");
  const auto& stage = registry.Stage(p);
  result.TextRequests.push_back(
      Text(StageEvent("VULDO-TEXT-KESSOK-ENCOUNTER-{:02}-V01", p), stage.KessokSectionId, stage.KessokText));
  // The commit kind and piece number travel with the film, so completion can be recorded after it
  // has played.
  result.CinematicRequests.push_back(
      CinematicSequence(registry, event_id, "VULDO-CINEMATIC-SEQUENCE-KESSOK-ENCOUNTER-V01",
                        stage.KessokSectionId, Evil, std::string(KessokEncounterCommitKind), p));
  result.AudioEventIds.push_back(Evil);
  result.EncounterLevelAdjustment = p;
  return Commit(
      result, forced ? "KESSOK_ENCOUNTER_FORCED_PLAYBACK_QUEUED" : "KESSOK_ENCOUNTER_RANDOM_PLAYBACK_QUEUED");
}

Result& CompleteMainCampaign(const Registry& registry, State& state, const Event& event, Result& result) {
  const auto& campaign = state.MainCampaign;
  // The ending is still unrecorded while its film waits, so CampaignComplete alone would let the
  // event through a second time.
  const bool ending_pending = std::ranges::any_of(state.Cinematics.Pending, [](const auto& request) {
    return request.DeferredCommitKind == "MAIN_CAMPAIGN_COMPLETE";
  });
  // The palace scene must have played to its end; having been requested is not enough. The player
  // must also be in the palace with all eight pieces.
  if (campaign.StaffPieceCount != 8 || !campaign.CastrelPalaceRevealed ||
      event.LocationId != CastrelPalaceLocationId || campaign.CampaignComplete ||
      !state.Cinematics.CompletedEventIds.contains(FinalPalaceKessokEvent) || ending_pending)
    return Reject(result, "FINAL_CAMPAIGN_PRECONDITION_FAILED");
  result.TextRequests.push_back(
      Text("VULDO-TEXT-CINDERSTONE-WARNING-V01", registry.JewelWarningSectionId, registry.JewelWarningText));
  result.TextRequests.push_back(
      Text("VULDO-TEXT-EMPEROR-THANKS-V01", registry.EmperorThanksSectionId, registry.EmperorThanksText));
  result.TextRequests.push_back(
      Text("VULDO-TEXT-CHAMPION-PROCLAMATION-V01", registry.ChampionSectionId, registry.ChampionText));
  // CampaignComplete is not set here. The request carries the MAIN_CAMPAIGN_COMPLETE kind instead,
  // which leaves the completion to the playback of the film.
  result.CinematicRequests.push_back(CinematicSequence(
      registry, "VULDO-CIN-EVENT-FINAL-CONFRONTATION-V01", "VULDO-CINEMATIC-SEQUENCE-ENDING-V01",
      registry.JewelWarningSectionId, WinGame, "MAIN_CAMPAIGN_COMPLETE", 0));
  result.AudioEventIds.push_back(WinGame);
  result.QuestId = registry.MainQuestId;
  result.StageId = "VULDO-MAIN-QUEST-ENDING-V01";
  return Commit(result, "MAIN_CAMPAIGN_ENDING_PLAYBACK_QUEUED");
}

}  // namespace vuldo::VuldoQuestRuntimeV01
