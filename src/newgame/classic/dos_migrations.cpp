/*
 * Decodes classic quest records kept as base64 text and folds them into the game's quest state,
 * with helpers that other migrations share. The first namespace checks versions, decodes records
 * and looks up families and locations. The main campaign step turns its record into stage phases,
 * revealed places, items and journal entries; the artifact step fills in a history mask. Both ask
 * NeedsMigration first, check the record before touching the quest state, and write their version
 * field last.
 */
#include "newgame/classic/dos_migrations.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/base64.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"

namespace vuldo {

namespace VuldoDosMigrationsV01 {

bool NeedsMigration(const std::optional<VuldoDosLegacyStateV01>& legacy, std::int32_t version,
                    std::string_view unsupported) {
  // The missing record is tested first because callers pass version 0 for it, which would
  // otherwise read as work to do.
  if (!legacy || version == CurrentVersion) return false;
  RequireData(version == 0, "{}", unsupported);
  return true;
}

std::vector<std::uint8_t> DecodeBase64(std::string_view encoded) {
  auto bytes = TryParseBase64(encoded);
  if (!bytes) throw Error(ErrorKind::Format, "BASE64_INVALID");
  return std::move(*bytes);
}

std::optional<std::vector<std::uint8_t>> TryDecodeRecord(std::string_view encoded, std::size_t length) {
  auto bytes = TryParseBase64(encoded);
  if (!bytes || bytes->size() != length) return std::nullopt;
  return bytes;
}

std::vector<std::uint8_t> DecodeRecord(std::string_view encoded, std::size_t length, std::string_view code,
                                       std::string_view shape_code) {
  // Empty text returns before the length check, so a caller must be ready for an empty result even
  // though `length` is not zero.
  if (encoded.empty()) return {};
  std::vector<std::uint8_t> bytes;
  try {
    bytes = DecodeBase64(encoded);
  } catch (const Error& format) {
    Error error(ErrorKind::InvalidData, std::string(code));
    error.CausedBy(format);
    throw error;
  }
  // Kept outside the try block: inside it, a wrong length would be caught as well and reported as
  // text that is not base64.
  RequireData(bytes.size() == length, "{}", shape_code.empty() ? code : shape_code);
  return bytes;
}

std::string JournalText(const VuldoQuestRegistryV01& registry, std::string_view family_id,
                        const VuldoQuestDialogueContextSnapshotV01& context, std::uint32_t quest_rng_state) {
  const auto family = std::ranges::find(registry.GeneratedFamilies, family_id,
                                        &VuldoGeneratedQuestFamilyDefinitionV01::FamilyId);
  RequireOperation(family != registry.GeneratedFamilies.end(), "GENERATED_QUEST_DEFINITION_UNKNOWN:{}",
                   family_id);
  const auto branch = family->DialogueBranches.find(std::string("JOURNAL"));
  RequireOperation(branch != family->DialogueBranches.end(), "GENERATED_QUEST_DEFINITION_UNKNOWN:{}",
                   family_id);
  branch->second.Validate("RUNTIME", "ACTIVE");
  // The generator state was taken by value, so the caller's own state does not advance.
  return context.Resolve(branch->second.Entries.front(), quest_rng_state);
}

const VuldoGeneratedQuestFamilyDefinitionV01* ClassicFamily(const VuldoQuestRegistryV01& registry,
                                                            VuldoQuestFamilyV01 family,
                                                            std::int32_t source_type) {
  const VuldoGeneratedQuestFamilyDefinitionV01* found = nullptr;
  for (const VuldoGeneratedQuestFamilyDefinitionV01& f : registry.GeneratedFamilies) {
    if (f.Family != family || f.SourceTypeIndex != source_type || !f.ActiveOriginalFamily ||
        !f.ProductBindingAllowed || !f.SaveStateAllowed)
      continue;
    if (found != nullptr) return nullptr;
    found = &f;
  }
  return found;
}

const VuldoWorldLocationDefinitionV02* LocationAt(const VuldoWorldLocationRegistryV02& locations,
                                                  std::int32_t packed) {
  const VuldoWorldLocationDefinitionV02* found = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : locations.Locations) {
    // Packed 69 means province 2, slot 5, since 69 = 2 × 32 + 5. Inactive and bootstrap locations
    // are passed over before the uniqueness test, so they cannot make a slot ambiguous.
    if (!location.Active() || location.IsBootstrapLocation || location.ProvinceIndex != packed / 32 ||
        location.SourceSlot != packed % 32)
      continue;
    if (found != nullptr) return nullptr;
    found = &location;
  }
  return found;
}

std::string FirstWord(std::string_view name) {
  // Dropping empty parts takes care of leading spaces: "  Old Gate" gives "Old", not an empty
  // word.
  const std::vector<std::string_view> words = Split(name, ' ', SplitOptions::RemoveEmpty);
  return words.empty() ? std::string() : std::string(words.front());
}

// A block takes 28 + 48 × 25 = 1228 bytes, so province 1, slot 2 starts at 1228 + 28 + 50 = 1306.
// Needs province 0 to 8 and slot 0 to 47; slot 48 would fall on the header of the next block.
std::size_t CityDataEntryOffset(std::int32_t province, std::int32_t slot) {
  return 1228 * static_cast<std::size_t>(province) + 28 + 25 * static_cast<std::size_t>(slot);
}

}  // namespace VuldoDosMigrationsV01

namespace VuldoDosMainCampaignMigrationV01 {

namespace {

using Phase = VuldoMainQuestStagePhaseV01;

// What one stage receives: the phase it must at least reach, and the places, items and journal
// text that come with it. The defaults grant nothing.
struct Target {
  Phase To = Phase::Unavailable;
  bool Support = false;
  bool Main = false;
  bool Lead = false;
  bool Piece = false;
  // 0 none, 1 the support reveal text, 2 the main reveal text.
  int Text = 0;
};

// Chooses the target of stage `n`. Stages up to `pieces` are finished, the next one is judged by
// the record's bytes, and later ones get nothing. The tests run from the furthest progress down,
// so the first that fits decides. With pieces 2, r[7] = 1 and r[5] = 0, stages 1 and 2 get
// StaffPieceAcquired, stage 3 gets LeadItemAcquired and stages 4 to 8 stay as they are.
Target TargetFor(std::int32_t n, std::int32_t pieces, bool started, const std::vector<std::uint8_t>& r) {
  if (n <= pieces) return {Phase::StaffPieceAcquired, true, true, true, true, 2};
  if (n != pieces + 1 || !started) return {};
  if (r[7] != 0 && r[5] != 0) return {Phase::MainLocationRevealed, true, true, true, false, 2};
  if (r[7] != 0) return {Phase::LeadItemAcquired, true, false, true, false, 1};
  if (r[3] != 0) return {Phase::LeadActive, true, false, false, false, 1};
  // A lead that is merely offered or available brings no place, item or text, so it gets no
  // journal entry.
  if (r[5] != 0) return {Phase::LeadOffered};
  return {Phase::LeadAvailable};
}

}  // namespace

void RetainItem(VuldoQuestRuntimeStateV01& quests, const std::string& quest_id, const std::string& stage_id,
                const std::string& item_id) {
  // An existing entry wins, so an item already marked as consumed is not handed out again.
  if (quests.QuestItems.contains(item_id)) return;
  quests.QuestItems.insert_or_assign(item_id,
                                     VuldoQuestItemRuntimeStateV01{item_id, quest_id, stage_id, true, false});
}

bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry) {
  auto& legacy = game.Universal.DosLegacy;
  if (!VuldoDosMigrationsV01::NeedsMigration(legacy, legacy ? legacy->MainCampaignMigrationVersion : 0,
                                             "DOS_SAVE_MAIN_QUEST_MIGRATION_VERSION_UNSUPPORTED"))
    return false;
  // There is nothing to convert, but the version is still marked so that later loads end at the
  // version test.
  if (legacy->MainQuestBase64.empty()) {
    legacy->MainCampaignMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
    return false;
  }
  // Text that is not base64 fails with the decoder's own format error.
  const std::vector<std::uint8_t> r = VuldoDosMigrationsV01::DecodeBase64(legacy->MainQuestBase64);
  // The size is tested first, which makes reading r[1] valid. Values 0 to 8 count staff pieces,
  // and 9 marks a finished campaign.
  RequireData(r.size() == 10 && r[1] <= 9, "DOS_SAVE_MAIN_QUEST_RECORD_INVALID");

  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
  quests.EnsureInitialized(registry);
  VuldoMainCampaignRuntimeStateV01& campaign = quests.MainCampaign;
  const bool started = r[0] != 0 || r[1] != 0;
  // 9 still means eight pieces; what it adds is handled after the loop.
  const std::int32_t pieces = std::min<std::int32_t>(8, r[1]);
  if (started) campaign.FirstCampaignStarted = true;
  if (game.Universal.DosImportResume.Pending) campaign.StartingDungeonExited = true;
  // Progress already in the game is not lowered: the count takes the larger value, phases can only
  // rise and the sets only grow. A run that fails midway can therefore be repeated.
  campaign.StaffPieceCount = std::max(campaign.StaffPieceCount, pieces);

  for (std::int32_t n = 1; n <= 8; ++n) {
    const VuldoQuestStageDefinitionV01& stage = registry.Stage(n);
    auto state = std::find_if(campaign.Stages.begin(), campaign.Stages.end(),
                              [&](const auto& s) { return s.StageId == stage.StageId; });
    RequireData(state != campaign.Stages.end(), "DOS_SAVE_MAIN_QUEST_RECORD_INVALID");
    const Target target = TargetFor(n, pieces, started, r);
    // Phases are compared by numeric value, so the enumerators must stay in order of progress.
    if (static_cast<std::int32_t>(state->Phase) < static_cast<std::int32_t>(target.To))
      state->Phase = target.To;
    if (target.Support) quests.RevealedLocationIds.insert(stage.SupportLocationId);
    if (target.Main) quests.RevealedLocationIds.insert(stage.MainLocationId);
    if (target.Lead) RetainItem(quests, registry.MainQuestId, stage.StageId, stage.LeadItemId);
    if (target.Piece) RetainItem(quests, registry.MainQuestId, stage.StageId, stage.StaffPieceItemId);
    if (target.Text == 0) continue;
    // Stage 3 gives "VULDO-JOURNAL-MAIN-LEAD-03-V01". This fixed id is what prevents a second
    // entry for the same stage, so its format must not change.
    const std::string id = fmt::format("VULDO-JOURNAL-MAIN-LEAD-{:02}-V01", n);
    auto& entries = game.Journal.Entries;
    if (std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.StableId == id; }))
      continue;
    VuldoJournalEntryV01 entry;
    entry.StableId = id;
    // Looks at the phase after the raise above, not at the target, so a stage that the game had
    // already finished gets a completed entry.
    entry.Status = state->Phase == Phase::StaffPieceAcquired ? VuldoJournalStatusV01::Completed
                                                             : VuldoJournalStatusV01::Active;
    entry.Text = target.Text == 2 ? stage.MainRevealText : stage.SupportRevealText;
    entry.TimeToken = game.Universal.WorldMap.WorldMinutes;
    entry.SemanticReferences = {registry.MainQuestId, stage.StageId,
                                target.Text == 2 ? stage.MainLocationId : stage.SupportLocationId};
    entries.push_back(std::move(entry));
  }
  // Holds for r[1] of 8 and of 9, so a finished campaign has the palace revealed too.
  if (pieces == 8) {
    campaign.CastrelPalaceRevealed = true;
    quests.RevealedLocationIds.insert(std::string(CastrelPalaceLocationId));
  }
  if (r[1] == 9) {
    campaign.CinderStoneActivated = true;
    campaign.CampaignComplete = true;
  }
  legacy->MainCampaignMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
  return true;
}

}  // namespace VuldoDosMainCampaignMigrationV01

namespace VuldoDosArtifactSelectionHistoryMigrationV01 {

bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry) {
  auto& legacy = game.Universal.DosLegacy;
  if (!VuldoDosMigrationsV01::NeedsMigration(legacy,
                                             legacy ? legacy->ArtifactSelectionHistoryMigrationVersion : 0,
                                             "DOS_SAVE_ARTIFACT_HISTORY_MIGRATION_VERSION_UNSUPPORTED"))
    return false;
  // No shape code is passed, so a wrong length reports the same code as text that is not base64.
  const std::vector<std::uint8_t> record = VuldoDosMigrationsV01::DecodeRecord(
      legacy->ArtifactQuestBase64, 19, "DOS_SAVE_ARTIFACT_HISTORY_RECORD_INVALID");
  bool set = false;
  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
  // A mask that is already set stays as it is, and the record is then ignored.
  if (!record.empty() && !quests.ArtifactQuestSelectionHistoryMask) {
    // Bytes 10 and 11 form a word with the low byte first: 0x04 and 0x01 give 0x0104.
    const auto saved = static_cast<std::uint16_t>(record[10] | (record[11] << 8));
    // The saved bits and those derived from the current quest state are joined by OR, so neither
    // source erases the other.
    quests.ArtifactQuestSelectionHistoryMask =
        static_cast<std::uint16_t>(saved | VuldoQuestRuntimeV01::ArtifactSelectionHistory(registry, quests));
    set = true;
  }
  // Also reached without a record or with a mask already set: the work then counts as done, and
  // the result is false.
  legacy->ArtifactSelectionHistoryMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
  return set;
}

}  // namespace VuldoDosArtifactSelectionHistoryMigrationV01
}  // namespace vuldo
