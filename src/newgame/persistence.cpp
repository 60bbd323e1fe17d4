/*
 * Turns a running game into save text and back. Save aligns the clocks, validates the state, fills
 * a payload and writes it; Load checks the schema, reads the payload, then repairs and upgrades
 * the state before validating it by the same rules. Several summary fields repeat values held in
 * the nested state, which lets Inspect answer from the payload alone and lets Load detect a
 * summary that disagrees with its state. The steps of Load depend on each other: repairs read
 * members that earlier lines set, and validation comes last.
 */
#include "newgame/persistence.h"

#include <algorithm>
#include <utility>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/json/document.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/random/rpg_rng.h"
#include "base/text/strings.h"
#include "content/runtime/file_recovery.h"
#include "newgame/classic/dos_save_converter.h"
#include "newgame/portrait.h"
#include "quests/rules/restores.h"
#include "rules/play/first_person.h"
#include "rules/play/map_persistence.h"
#include "rules/rpg/persistence.h"
#include "world/calendar/canonical_world_time.h"
#include "world/weather/weather.h"

namespace vuldo::VuldoGameStartPersistenceV01 {

namespace {

constexpr json::ReadOptions kRead{.Names = json::KeyCase::Camel};
constexpr std::uint8_t kLongLivedArtifact = 141;

// The identity keys alone, read before the rest so that a newer save whose other members changed shape is
// still reported as incompatible rather than damaged.
struct SaveIdentity {
  std::string SchemaId = VuldoGameStartSavePayloadV01::Schema;
  std::int32_t SchemaVersion = VuldoGameStartSavePayloadV01::CurrentVersion;
  std::string CompatibilityStatus = VuldoGameStartSavePayloadV01::Compatible;

  // Both version bounds are inclusive. CompatibilityStatus is left out on purpose of this test:
  // Inspect tests it beside this one, while Load tests it later with the other metadata.
  bool VersionReadable() const {
    return SchemaId == VuldoGameStartSavePayloadV01::Schema &&
           SchemaVersion >= VuldoGameStartSavePayloadV01::OldestVersion &&
           SchemaVersion <= VuldoGameStartSavePayloadV01::CurrentVersion;
  }
};
VULDO_FIELDS(SaveIdentity, SchemaId, SchemaVersion, CompatibilityStatus)

// The save's text, checked; its records are read from the text, without a tree of the document.
json::Document CheckDocument(std::string_view json_text) {
  json::Document document(json_text, kRead);
  // A document that is just null is refused here, so the callers can read members without testing
  // for it.
  RequireData(!document.IsNull(), "Game-start save payload was empty.");
  return document;
}

// The text of the object at `path`, or nothing when a step is missing or is no object.
std::optional<std::string_view> ObjectAt(const json::Document& document,
                                         std::initializer_list<std::string_view> path) {
  const std::optional<std::string_view> at = document.Find(path);
  // Only the first character is tested, so a null, an array or a string at the path counts as
  // absent.
  return at && at->starts_with('{') ? at : std::nullopt;
}

bool ItemValid(const VuldoRpgItemStateV01& item) {
  // One artifact may carry condition above a maximum of 0. Artifact 141 with condition 5000 and
  // maximum 0 passes, with 10001 it fails, and another item with 5000 of 0 fails as well.
  const bool longLived =
      item.ArtifactId == kLongLivedArtifact && item.MaximumCondition == 0 && item.CurrentCondition <= 10000;
  if (item.CurrentCondition > item.MaximumCondition && !longLived) return false;
  // An item without an explicit quality passes; an id of 8 or more is refused.
  return !(item.ExplicitQualityId && *item.ExplicitQualityId >= 8);
}

bool SelectedSpellValid(const VuldoNewGameStateV01& state) {
  if (!state.SelectedSpellId) return true;
  const std::uint8_t id = *state.SelectedSpellId;
  // Ids up to 63 must be listed in the spellbook itself, not merely lie in the range.
  if (id <= 63)
    return std::find(state.Rpg.Spellbook.begin(), state.Rpg.Spellbook.end(), id) != state.Rpg.Spellbook.end();
  // Ids from 128 index the custom spell records: 130 is index 2 and needs at least three records.
  // Ids 64 to 127 belong to neither range and are refused.
  if (id >= 128) return std::size_t{id} - 128 < state.Rpg.CustomSpellRecordsBase64.size();
  return false;
}

// The fresh capture, plus the held data of every mod id that it lacks. The held envelope alone would write
// a loaded save's mod list again, though the player may since have changed the active mods.
std::optional<VuldoModSaveEnvelopeV01> Envelope(const VuldoNewGameStateV01& state,
                                                const CaptureModEnvelope& capture) {
  std::optional<VuldoModSaveEnvelopeV01> envelope;
  // An empty std::function throws when called, so it is tested first; without a capture the held
  // envelope is used whole.
  if (capture) envelope = capture();
  // try_emplace leaves existing keys alone, so fresh data wins. A capture with mod A and a held
  // envelope with A and B gives the captured A and the held B.
  if (!envelope)
    envelope = state.ModState;
  else if (state.ModState)
    for (const auto& [mod, data] : state.ModState->ModData) envelope->ModData.try_emplace(mod, data);
  if (envelope && envelope->IsZeroMod()) envelope.reset();
  return envelope;
}

}  // namespace

// Throws at the first rule broken and changes nothing. Save runs it before building the payload,
// Load after all its repairs, so a new rule here also applies to older saves once they are
// upgraded.
void ValidateProduction(const VuldoNewGameStateV01& state) {
  RequireOperation(!IsBlank(state.CharacterName), "Production character identity is missing.");
  RequireOperation(!IsBlank(state.PortraitId), "Production portrait identity is missing.");
  const auto& player = state.Dungeon.Player;
  RequireOperation(!player.NoncanonicalTemporaryCharacter,
                   "Temporary test character leaked into production.");
  const bool reviewItems = std::any_of(player.Inventory.begin(), player.Inventory.end(),
                                       [](const VuldoInventoryStackV01& stack) { return stack.ReviewOnly; });
  RequireOperation(!state.Dungeon.ReviewOnlyLoadoutEnabled && !reviewItems,
                   "Review-only loadout leaked into production.");
  RequireOperation(state.Dungeon.RandomLootGenerationEvents >= 0, "Dynamic loot event count is invalid.");
  RequireOperation(std::all_of(state.Rpg.Items.begin(), state.Rpg.Items.end(), ItemValid),
                   "Source item condition or magic-quality state is invalid.");
  RequireOperation(SelectedSpellValid(state),
                   "Selected spell is not present in the authoritative spellbook.");

  const auto& universal = state.Universal;
  // Compares the world map with the camp's minutes, so both callers bring the two into step
  // beforehand.
  VuldoCanonicalWorldTimeV01::Validate(universal.WorldMap, state.Dungeon.RestCamp.WorldMinutes);
  VuldoOriginalWeatherRuntimeV01::Validate(universal.WorldMap);
  universal.ShiftGate.Validate();
  universal.DosImportResume.Validate();
  // The legacy records are passed by pointer, null for a game that was not imported.
  VuldoDosSaveConverterV01::ValidatePendingInteriorWorld(
      universal.DosImportResume, universal.DosLegacy ? &*universal.DosLegacy : nullptr);
  universal.WorldRuntime.Validate();
  // The state's quests are checked as reconciling would leave them, and left as they stand.
  universal.Engines.QuestRuntime.CheckPersistenceShape();
  state.Settings.Validate();
}

std::string Save(VuldoNewGameStateV01& state, std::int64_t play_time_seconds,
                 const DateTimeOffset& timestamp_utc, const CaptureModEnvelope& capture_mod_envelope) {
  // Has to precede validation, which checks the world map against these same minutes.
  VuldoCanonicalWorldTimeV01::SynchronizeForSave(state.Universal.WorldMap,
                                                 state.Dungeon.RestCamp.WorldMinutes);
  ValidateProduction(state);

  // Version and compatibility status are not assigned below, so the payload's own initial values
  // are written.
  VuldoGameStartSavePayloadV01 payload;
  payload.CharacterName = state.CharacterName;
  payload.SexVariant = state.SexVariant;
  payload.PortraitId = state.PortraitId;
  // Race, class, level, location and the two profiles are copies of values in the state. Load
  // compares each of them with the rebuilt state, so a change in how one is derived must be made
  // there too.
  payload.RaceId = state.Rpg.RaceId;
  payload.ClassId = state.Rpg.ClassId;
  payload.DisplayLevel = state.Rpg.DisplayLevel();
  // Read while the automap is still in the state; after the swap below it would come from the
  // payload's default automap.
  payload.LocationId = state.Automap.MapId;
  payload.HudProfile = state.Settings.HudProfile;
  payload.ControlProfile = state.Settings.ControlProfile;
  payload.RpgJson = VuldoGlobalRpgPersistenceV01::Save(state.Rpg);
  payload.DungeonJson = VuldoStartingDungeonPersistenceV01::Save(state.Dungeon, true);
  payload.Settings = state.Settings;
  payload.Journal = state.Journal;
  payload.PlayTimeSeconds = play_time_seconds;
  payload.TimestampUtc = timestamp_utc;
  payload.SelectedSpellId = state.SelectedSpellId;
  payload.ModState = Envelope(state, capture_mod_envelope);
  // The automap and the universal state hold every visited map's cells: lent to the payload while it is
  // written rather than copied, and given back however the writing ends.
  std::swap(payload.Automap, state.Automap);
  std::swap(payload.Universal, state.Universal);
  // Declared after the payload, so it is destroyed first and swaps back while the payload still
  // exists. It runs after the returned text is built, and also when writing throws; without it the
  // caller's running game would be left with a default automap and universal state.
  const ScopeGuard give_back([&]() noexcept {
    std::swap(payload.Automap, state.Automap);
    std::swap(payload.Universal, state.Universal);
  });
  return json::Write(payload, json::Save);
}

VuldoNewGameStateV01 Load(std::string_view json_text) {
  const json::Document document = CheckDocument(json_text);
  // Schema and version alone decide here. A wrong compatibility status gets past this point and
  // fails as invalid data in the metadata comparison near the end.
  if (!document.Read<SaveIdentity>().VersionReadable())
    throw VuldoNativeFileRecoveryV01::IncompatibleData(std::string(IncompatibleSchemaMessage));
  // Not const, because the large members are moved out of it. The fields compared at the end are
  // copied or left in place, so they can still be read then.
  auto payload = document.Read<VuldoGameStartSavePayloadV01>();
  const std::int32_t version = payload.SchemaVersion;

  VuldoNewGameStateV01 state;
  state.CharacterName = payload.CharacterName;
  state.SexVariant = payload.SexVariant;
  state.Rpg = VuldoGlobalRpgPersistenceV01::Load(payload.RpgJson);
  // A blank id becomes the first portrait of the race and sex: race 2 with the variant false gives
  // "VULDO-PORTRAIT-R02-M-00-V01". A race outside 0 to 7 throws.
  state.PortraitId = IsBlank(payload.PortraitId)
                         ? VuldoCharacterCreationRuntimeV01::PortraitId(payload.RaceId, payload.SexVariant, 0)
                         : payload.PortraitId;
  state.Dungeon = VuldoStartingDungeonPersistenceV01::Load(payload.DungeonJson);
  state.Settings = payload.Settings;
  state.Automap = std::move(payload.Automap);
  state.Journal = payload.Journal;
  state.SelectedSpellId = payload.SelectedSpellId;
  const bool universal = ObjectAt(document, {"universal"}).has_value();
  // Version 3, or a document whose universal member is missing or null, keeps the freshly
  // constructed universal state. The later steps fill it in.
  if (version >= 4 && universal) state.Universal = std::move(payload.Universal);
  state.ModState = std::move(payload.ModState);

  // A missing import resume, engines or quest runtime read as fresh ones. A quest runtime that the document
  // lacks claims no refresh phase; one that a kept universal state holds takes the document constructor's
  // values. A state from before accepted artifact quests lost their deadlines is then brought up to date.
  auto& quests = state.QuestRuntime();
  const std::optional<std::string_view> questDocument =
      universal ? ObjectAt(document, {"universal", "engines", "questRuntime"}) : std::nullopt;
  // A version 3 document that does hold a quest runtime takes neither branch, since its universal
  // state was not kept above.
  if (!questDocument)
    quests.OriginalGeneratedQuestRefreshPhase.reset();
  else if (version >= 4)
    quests.ApplyDocumentDefaults(json::Parse(*questDocument, kRead));
  quests.ReconcileAfterLoad();
  // Uses the journal, which must already have been copied into the state.
  VuldoQuestRuntimeV01::ReconcileArtifactInformantDeadlinesAfterLoad(quests, state.Journal);

  auto& world = state.Universal.WorldMap;
  VuldoCanonicalWorldTimeV01::ReconcileAfterLoad(world, state.Dungeon.RestCamp.WorldMinutes, version);

  // Version 3 keeps no universal state, so the audio gains and first-person hands are derived from
  // the settings, the equipped weapon and the selected spell, all loaded above. The family is
  // resolved from the item id set just before it.
  if (version == 3) {
    auto& firstPerson = state.Universal.FirstPerson;
    state.Universal.Audio.Apply(state.Settings);
    firstPerson.EquippedItemDefinitionId = state.Dungeon.Player.EquippedWeaponId;
    firstPerson.Family = VuldoFirstPersonEquipmentResolverV01::Resolve(firstPerson.EquippedItemDefinitionId);
    firstPerson.SelectedSpellId = state.SelectedSpellId;
  }

  auto& gate = state.Universal.ShiftGate;
  // A gate without a chosen destination gets one now, drawing from the saved random stream at its
  // saved position. State and count are written back together; otherwise later rolls would repeat
  // the numbers drawn here.
  if (!gate.DestinationPreselected) {
    VuldoRpgRngV01 rng(state.Rpg.RngState, state.Rpg.RngConsumptionCount);
    gate = VuldoStartingDungeonShiftGateRuntimeV01::Preselect(state.Rpg.RaceId, rng, gate);
    state.Rpg.RngState = rng.State;
    state.Rpg.RngConsumptionCount = rng.ConsumptionCount;
  }
  // Takes the rule state, so it follows the gate step that may have moved its generator on.
  VuldoOriginalWeatherRuntimeV01::Initialize(world, state.Rpg);

  // Compared only now, because the level is computed from the rebuilt rule state. A summary that
  // says level 5 over a state that computes 4 is refused.
  RequireData(payload.CompatibilityStatus == VuldoGameStartSavePayloadV01::Compatible &&
                  payload.RaceId == state.Rpg.RaceId && payload.ClassId == state.Rpg.ClassId &&
                  payload.DisplayLevel == state.Rpg.DisplayLevel() &&
                  payload.LocationId == state.Automap.MapId &&
                  payload.HudProfile == state.Settings.HudProfile &&
                  payload.ControlProfile == state.Settings.ControlProfile,
              "Game-start save metadata does not match its embedded authoritative state.");
  ValidateProduction(state);
  return state;
}

// The rule and dungeon states stay unparsed strings in the result, and the summary is not compared
// with them, so a save listed here may still be refused by Load. A wrong compatibility status is
// reported as incompatible data.
VuldoGameStartSavePayloadV01 Inspect(std::string_view json_text) {
  const json::Document document = CheckDocument(json_text);
  const auto identity = document.Read<SaveIdentity>();
  if (!identity.VersionReadable() || identity.CompatibilityStatus != VuldoGameStartSavePayloadV01::Compatible)
    throw VuldoNativeFileRecoveryV01::IncompatibleData("Game-start save metadata is incompatible.");
  return document.Read<VuldoGameStartSavePayloadV01>();
}

}  // namespace vuldo::VuldoGameStartPersistenceV01
