/*
 * Takes each quest event through one transaction: the event is filled from the game, the narrative
 * runtime applies it, and then the gold, artifacts and experience named by the result are applied.
 * Copies of the quest state, the journal and, when needed, the items bring these back if a step
 * fails. The runtime works on the game's live state through pointers, so it is bound again after
 * each such restore. It is made on first need, and a stored blocker stops further attempts until a
 * reset. Dungeon names on the travel locations are derived data, worked out again from the quest
 * state.
 */
#include "shell/quests/quest_narrative.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/error.h"
#include "base/log/log.h"
#include "gameplay/controller/session.h"
#include "newgame/classic/dos_migrations.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/dungeon_names.h"
#include "rules/items/artifact_acquisition.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/character_runtime.h"
#include "shell/audio/audio_driver.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"

namespace vuldo {
namespace {

using Kind = VuldoQuestEventKindV01;
using Family = VuldoQuestFamilyV01;
using Lifecycle = VuldoQuestLifecycleV01;
using Phase = VuldoSourceVoiceQueueV01::SourceVoicePhase;

// An imported game's main campaign and artifact history, once per game, whenever the narrative binds.
VuldoQuestClassicMigrationsV01 ClassicMigrations(VuldoNewGameStateV01& game) {
  // The callback works on the whole game, captured by reference, and ignores its first argument.
  // It must not be called after that game is gone.
  return [&game](VuldoQuestNarrativeGameV01&, const VuldoQuestRegistryV01& registry) {
    VuldoDosMainCampaignMigrationV01::Apply(game, registry);
    VuldoDosArtifactSelectionHistoryMigrationV01::Apply(game, registry);
  };
}

// The runtime receives the addresses of the game's own quest state, journal and world map, so the
// game must outlive the binding or be unbound first.
void BindNarrative(VuldoQuestNarrativeProductRuntimeV01& narrative, VuldoNewGameStateV01& game) {
  narrative.Bind({&game.QuestRuntime(), &game.Journal, &game.Universal.WorldMap, game.CharacterName},
                 ClassicMigrations(game));
}

}  // namespace

// The scene and the speakers are kept by reference and must outlive this object; QuestFlow
// declares both before its narrative for that.
QuestNarrative::QuestNarrative(QuestNarrativeSources sources, const QuestScene& scene,
                               const QuestSpeakers& speakers)
    : sources_(std::move(sources)), scene_(scene), speakers_(speakers) {}

QuestNarrative::~QuestNarrative() = default;

// A set blocker answers false at once, so a failed load is not tried again for every event. Only
// Reset clears it.
bool QuestNarrative::TryEnsureQuestNarrative() {
  if (narrative_) return true;
  if (!blocker_.empty()) return false;
  try {
    // The runtime is built in a local and moved into the member as the last step, so a failure on
    // the way leaves no half-configured narrative behind.
    std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> narrative =
        sources_.MakeNarrative ? sources_.MakeNarrative() : nullptr;
    if (!narrative) {
      // The release has no narrative; its activation has said so once already.
      blocker_ = std::string(NoNarrativeBlocker);
      return false;
    }
    RequireOperation(static_cast<bool>(sources_.SubtitlePages), "CLASSIC_SUBTITLE_PAGINATOR_REQUIRED");
    narrative->ConfigureSubtitlePaginator(sources_.SubtitlePages);
    // The spoken step follows the voice's clock. A voice that failed stands still, so it counts as done and
    // the step runs on in real time.
    narrative->ConfigureSpeechPlaybackClock([audio = sources_.Audio]() -> std::pair<double, bool> {
      if (audio == nullptr) return {0.0, true};
      const VuldoSourceVoiceQueueV01& voice = audio->Voice();
      const Phase phase = voice.Phase();
      // An idle voice counts as finished only when its sequence seconds are above zero: idle at
      // 0.0 gives false, idle at 2.5 gives true.
      const bool finished = phase == Phase::Failed || (phase == Phase::Idle && voice.SequenceSeconds() > 0.0);
      return {voice.IlvraPresentationElapsedSeconds(), finished};
    });
    // A failure to bind at this point blocks the quests, unlike one in BindGame, which keeps the
    // runtime and sets no blocker.
    if (scene_.Session != nullptr && scene_.Session->game) {
      VuldoNewGameStateV01& game = *scene_.Session->game;
      BindNarrative(*narrative, game);
      // The registry is passed explicitly because narrative_ is still null here.
      RefreshQuestDungeonNames(game, &narrative->Registry());
    }
    narrative_ = std::move(narrative);
    return true;
  } catch (const Error& failure) {
    blocker_ = failure.Message();
    const std::string text = std::string(BlockedPrefix) + blocker_;
    scene_.SetStatus(text);
    LogError(text + "\n" + failure.what());
    return false;
  }
}

// Reading the registry can fail even when the runtime exists. That sets no blocker, so the next
// call tries again.
const VuldoQuestRegistryV01* QuestNarrative::QuestRegistry() {
  if (!TryEnsureQuestNarrative()) return nullptr;
  try {
    return &narrative_->Registry();
  } catch (const Error& failure) {
    LogError(std::string(BlockedPrefix) + failure.Message());
    return nullptr;
  }
}

void QuestNarrative::BindGame() {
  if (!narrative_) {
    // Made now, the narrative binds to this game itself.
    TryEnsureQuestNarrative();
    return;
  }
  // From here on the scene must hold a session with a game; neither is checked.
  VuldoNewGameStateV01& game = *scene_.Session->game;
  try {
    BindNarrative(*narrative_, game);
    RefreshQuestDungeonNames(game, &narrative_->Registry());
  } catch (const Error& failure) {
    scene_.SetStatus(std::string(BlockedPrefix) + failure.Message());
    LogError(std::string(BlockedPrefix) + failure.Message());
  }
}

// The runtime itself is kept, so the next BindGame reuses it without loading again.
void QuestNarrative::Unbind() {
  if (!narrative_) return;
  narrative_->Unbind();
  narrative_->ResetTransientPresentation();
}

// Pointers obtained from Runtime() are dead after this.
void QuestNarrative::Reset() {
  if (narrative_) narrative_->Unbind();
  narrative_.reset();
  blocker_.clear();
}

// An empty return means that no event ran; a result with Committed false was refused or rolled
// back. An Error from the runtime's own dispatch is thrown on after the restore, while a failure
// in the products comes back as the result's code.
std::optional<VuldoQuestTransactionResultV01> QuestNarrative::DispatchQuestEvent(
    Kind kind, const std::function<void(VuldoQuestEventV01&)>& configure) {
  if (scene_.Session == nullptr || !scene_.Session->game || !TryEnsureQuestNarrative() ||
      !narrative_->Bound())
    return std::nullopt;
  VuldoNewGameStateV01& game = *scene_.Session->game;
  Session* record = scene_.PlayRecord();
  const bool has_items = record != nullptr && record->HasState();

  VuldoQuestEventV01 event;
  event.Kind = kind;
  // Negative values are raised to 0, so a clock of -5 minutes is sent as 0.
  event.WorldMinutes = std::max<std::int64_t>(0, game.Universal.WorldMap.WorldMinutes);
  event.DisplayLevel = std::max(0, game.Rpg.DisplayLevel());
  // Runs after the defaults, which it may override, and before the gold and dungeon steps; the
  // latter reads the choice and ids set here.
  if (configure) configure(event);
  if (kind == Kind::QuestDialogueChoice) {
    // The inventory's gold is preferred, with the character's own figure used only without an item
    // state. The clamp keeps it within 32 bits: 3000000000 is sent as 2147483647, and -20 as 0. It
    // replaces whatever IntegerValue `configure` set.
    const std::int64_t gold = has_items ? record->RequireState().ItemRuntime.Inventory.Gold
                                        : static_cast<std::int64_t>(game.Rpg.Gold);
    event.IntegerValue = static_cast<std::int32_t>(std::clamp<std::int64_t>(gold, 0, 2147483647));
  }
  AttachArtifactDungeonContext(event);

  // The pre-images, by value: a dispatch is one transaction over quests, journal and items.
  VuldoQuestRuntimeStateV01 quests_before = game.QuestRuntime();
  VuldoJournalStateV01 journal_before = game.Journal;
  // Stays empty until products are about to be applied, and the rollback leaves the items alone
  // while it is empty.
  std::optional<VuldoItemRuntimeStateV01> items_before;
  VuldoQuestTransactionResultV01 result;
  std::string failure;
  bool applied = true;
  try {
    result = narrative_->Dispatch(std::move(event));
    const bool has_products =
        result.GoldDelta != 0 || result.ExperienceDelta != 0 || !result.GrantedArtifactIds.empty();
    // Only a result that changes the items needs their copy.
    if (result.Committed && has_products && has_items) items_before = record->RequireState().ItemRuntime;
    if (result.Committed) applied = TryApplyQuestProductMutations(result, failure);
  } catch (const Error& thrown) {
    // An uncommitted result here means that the runtime threw before any product was applied, so
    // there are no items to restore.
    if (!result.Committed) {
      game.QuestRuntime() = std::move(quests_before);
      game.Journal = std::move(journal_before);
      BindNarrative(*narrative_, game);
      throw;
    }
    // An Error thrown while applying products joins the same rollback as a plain refusal.
    applied = false;
    failure = thrown.Message();
  }
  if (!applied) {
    game.QuestRuntime() = std::move(quests_before);
    game.Journal = std::move(journal_before);
    // The projection must be brought in line with the restored items, or it could go on showing
    // products that were taken back.
    if (items_before && record != nullptr && record->HasState()) {
      record->RequireState().ItemRuntime = std::move(*items_before);
      record->SynchronizeProductProjection();
    }
    BindNarrative(*narrative_, game);
    // The names live on the travel locations, outside the copies, so they are derived again from
    // the restored state.
    RefreshQuestDungeonNames(game, &narrative_->Registry());
    result.Committed = false;
    // For example, a missing item state gives
    // "QUEST_PRODUCT_TRANSACTION_ROLLED_BACK:CANONICAL_ITEM_RUNTIME_UNAVAILABLE".
    result.Code = std::string(RolledBackPrefix) + failure;
  }
  // Done only after the products are in, because the rollback above does not restore the world
  // map.
  if (result.Committed) {
    VuldoQuestNarrativeProductRuntimeV01::ProjectDurableWorldMapReveals(
        game.QuestRuntime(), game.Universal.WorldMap, &narrative_->Registry());
    if (VuldoWorldLocationRegistryV02* locations =
            scene_.Links.World != nullptr ? scene_.Links.World->TravelLocations() : nullptr)
      VuldoQuestDungeonNameRuntimeV01::ProjectAssignedNames(*locations, game.QuestRuntime());
    scene_.SetStatus("QUEST EVENT — " + result.Code);
  }
  // Only the first dialogue of a result is shown, committed or not.
  if (!result.DialogueRequests.empty() && scene_.Links.Frame != nullptr)
    scene_.Links.Frame->OpenQuestDialogue(result.DialogueRequests.front());
  return result;
}

// Changes the live items in place and undoes nothing itself. A caller other than
// DispatchQuestEvent must keep its own copy of the items to recover from a false return.
bool QuestNarrative::TryApplyQuestProductMutations(const VuldoQuestTransactionResultV01& result,
                                                   std::string& failure) {
  failure.clear();
  // An event without products succeeds even when there is no item state. Past this line the item
  // state, catalog and registry are all required, even for experience alone.
  if (result.GoldDelta == 0 && result.ExperienceDelta == 0 && result.GrantedArtifactIds.empty()) return true;
  Session* record = scene_.PlayRecord();
  if (scene_.Session == nullptr || !scene_.Session->game || record == nullptr || !record->HasState() ||
      record->ItemCatalog == nullptr || record->Registry == nullptr) {
    failure = std::string(ItemRuntimeUnavailable);
    return false;
  }
  VuldoNewGameStateV01& game = *scene_.Session->game;
  Session& runtime = *record;
  const VuldoItemCatalogV01& catalog = *runtime.ItemCatalog;
  const VuldoGlobalRpgRegistryV01& registry = *runtime.Registry;
  const VuldoAcceptedRpgEquipmentPermissionAuthorityV01 permissions(registry, game.Rpg);
  const VuldoInventoryTransactionRuntimeV01 transactions(catalog, permissions);
  VuldoItemRuntimeStateV01& items = runtime.RequireState().ItemRuntime;

  if (result.GoldDelta != 0) {
    VuldoItemTransactionRequestV01 request;
    // The suffixes keep the transactions of one result apart: a result "T1" gives "T1:QUEST_GOLD"
    // and, for artifact number 10, "T1:QUEST_ARTIFACT:0A".
    request.TransactionId = result.TransactionId + ":QUEST_GOLD";
    request.Kind =
        result.GoldDelta > 0 ? VuldoItemTransactionKindV01::GainGold : VuldoItemTransactionKindV01::SpendGold;
    // A delta of -250 becomes SpendGold with amount 250. Widening before the absolute value lets
    // -2147483648 become 2147483648, which the minimum then cuts to 2147483647.
    request.Amount = static_cast<std::int32_t>(
        std::min<std::int64_t>(2147483647, std::abs(static_cast<std::int64_t>(result.GoldDelta))));
    const VuldoItemTransactionResultV01 gold = transactions.Execute(items, request);
    // A refused payment fails the whole event, so the quest does not advance without it.
    if (!gold.Committed) {
      failure = gold.Code;
      return false;
    }
  }
  for (const std::string& artifact_id : result.GrantedArtifactIds) {
    // The granted id leads to the artifact by StableId, and its number leads to the item
    // definition. Matches are counted rather than stopping at the first, so that duplicates are
    // noticed.
    const VuldoArtifactDefinitionV01* artifact = nullptr;
    std::int32_t artifacts = 0;
    for (const VuldoArtifactDefinitionV01& candidate : registry.Artifacts)
      if (candidate.StableId == artifact_id) {
        artifact = &candidate;
        ++artifacts;
      }
    const VuldoItemDefinitionV01* definition = nullptr;
    std::int32_t definitions = 0;
    if (artifact != nullptr)
      for (const VuldoItemDefinitionV01& candidate : catalog.Definitions())
        if (candidate.Family == VuldoItemFamilyV01::Artifact &&
            candidate.OriginalItemId == artifact->ArtifactId) {
          definition = &candidate;
          ++definitions;
        }
    // Exactly one of each is needed: no match and two matches both fail, and no guess is made
    // between duplicates.
    if (artifacts != 1 || definitions != 1) {
      failure = "QUEST_ARTIFACT_DEFINITION_UNRESOLVED:" + artifact_id;
      return false;
    }
    const std::string hex = fmt::format("{:02X}", artifact->ArtifactId);
    VuldoItemTransactionRequestV01 request;
    request.TransactionId = result.TransactionId + ":QUEST_ARTIFACT:" + hex;
    request.Kind = VuldoItemTransactionKindV01::Add;
    request.Item = VuldoArtifactAcquisitionRuntimeV01::CreateCanonicalItem(
        artifact, definition, result.TransactionId + ":ARTIFACT:" + hex);
    // Each artifact is added to the same items at once, so when the second of two fails, the first
    // is already in and waits for the caller's rollback.
    const VuldoItemTransactionResultV01 added = transactions.Execute(items, request);
    if (!added.Committed) {
      failure = added.Code;
      return false;
    }
  }
  // Once after all item changes, so the projection is not rebuilt for a half-applied result.
  runtime.SynchronizeProductProjection();
  // Experience comes last, so that a failing transaction never adds any.
  if (result.ExperienceDelta != 0) VuldoCharacterRuntimeV01::AddExperience(game.Rpg, result.ExperienceDelta);
  return true;
}

// Reads the game without checks, which is sound only because the dispatch has already made sure of
// it. The context is filled just for events that place dungeons, as it copies the revealed
// locations and loads the dialogue catalog.
void QuestNarrative::AttachArtifactDungeonContext(VuldoQuestEventV01& event) {
  using Kind = VuldoQuestEventKindV01;
  const bool accepted =
      event.Kind == Kind::QuestDialogueChoice && event.DialogueChoice == VuldoQuestDialogueChoiceV01::Accept;
  if (!accepted && event.Kind != Kind::PlayerAcquiredItem) return;
  const VuldoNewGameStateV01& game = *scene_.Session->game;
  // An artifact quest whose dungeons are being placed: the one accepted, or the one whose map was found.
  const bool placing = std::ranges::any_of(game.QuestRuntime().QuestInstances, [&](const auto& entry) {
    const VuldoQuestInstanceRuntimeStateV01& quest = entry.second;
    if (quest.Family != Family::Artifact || quest.ArtifactDungeonAllocationVersion <= 0) return false;
    // An accepted offer is matched by quest id alone, whatever its lifecycle. A found item must be
    // the map of an active quest and be picked up at that quest's destination; other items leave
    // the event without a context.
    return accepted ? quest.QuestInstanceId == event.QuestId
                    : quest.Lifecycle == Lifecycle::Active && quest.ArtifactMapItemId == event.ItemId &&
                          quest.DestinationLocationId == event.LocationId;
  });
  if (!placing) return;
  const OrderedSet<std::string>& revealed = game.Universal.WorldMap.RevealedLocationIds;
  event.ArtifactDungeonContext = VuldoArtifactDungeonContextV01{
      .Locations = scene_.Links.World != nullptr ? scene_.Links.World->Locations() : nullptr,
      .RevealedLocationIds = std::vector<std::string>(revealed.begin(), revealed.end()),
      .OriginalNameChunks = speakers_.LoadGeneratedQuestCitizenDialogueCatalog()->NameChunks};
}

// `registry` may be null and is then taken from the runtime, if one exists.
void QuestNarrative::RefreshQuestDungeonNames(VuldoNewGameStateV01& game,
                                              const VuldoQuestRegistryV01* registry) {
  VuldoWorldLocationRegistryV02* locations =
      scene_.Links.World != nullptr ? scene_.Links.World->TravelLocations() : nullptr;
  if (locations == nullptr) return;
  // Clearing comes before the test of need, so names left by a previous game disappear even when
  // this one needs none.
  VuldoQuestDungeonNameRuntimeV01::Clear(*locations);
  const VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
  bool needed = !quests.OriginalLocalDungeonNames.empty();
  for (const auto& [id, quest] : quests.QuestInstances)
    needed = needed || quest.Family == Family::Artifact ||
             (quest.Family == Family::Palace && quest.SourceCandidatePoolIndex == 7);
  const auto& revealed = game.Universal.WorldMap.RevealedLocationIds;
  // Both ends of the slot range count: 34 and 47 qualify, 33 and 48 do not. The location must also
  // be a hidden candidate that has been revealed.
  for (const VuldoWorldLocationDefinitionV02& location : locations->Locations)
    needed = needed || (location.HiddenCoordinateCandidate && location.SourceSlot >= 34 &&
                        location.SourceSlot <= 47 && revealed.contains(location.LocationId));
  // Leaving here spares games without such dungeons the loading of the dialogue catalog.
  if (!needed) return;
  try {
    if (registry == nullptr && narrative_) registry = &narrative_->Registry();
    VuldoQuestDungeonNameRuntimeV01::Bind(*locations, game.QuestRuntime(), game.Journal,
                                          speakers_.LoadGeneratedQuestCitizenDialogueCatalog()->NameChunks,
                                          registry);
  } catch (const Error& failure) {
    // The Error stops here, so a game still binds, and a rollback still completes, without the
    // names.
    LogWarning("Quest dungeon names could not be restored: " + failure.Message());
  }
}

}  // namespace vuldo
