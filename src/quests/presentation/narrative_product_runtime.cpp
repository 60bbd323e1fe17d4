/*
 * Loads the quest and speech registries, either whole from files or on demand through resolvers,
 * and connects them to one game at a time. A bind prepares that game's quest state and carries its
 * reveals to the world map; from then on events go through a single dispatch to the quest rules.
 * Dispatching needs a bound game, while the pending counts simply read zero without one. The
 * remaining checks compare imported content with the registries or classify paths and results, and
 * leave the game untouched.
 */
#include "quests/presentation/narrative_product_runtime.h"

#include <fmt/format.h>

#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "quests/rules/quest_runtime.h"

namespace vuldo {

namespace {

// 64 shifted left by 20 is 67,108,864; the same cap applies separately to each registry file.
constexpr std::uint64_t RegistryFileLimit = std::uint64_t{64} << 20;

// Drops the folders and the last extension only: "films/a.b.flc" gives "a.b".
std::string FileStem(std::string_view name) {
  return std::filesystem::path(std::string(name)).stem().string();
}

std::unique_ptr<VuldoOriginalSpeechRegistryV01> RequireSpeech(
    std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech) {
  // Both constructors call this from their initialiser lists, so a null or invalid registry is
  // refused before `speech_` takes ownership and before either constructor body runs.
  RequireArgument(speech != nullptr, "speechRegistry", "ARGUMENT_NULL");
  speech->Validate();
  return speech;
}

}  // namespace

std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> VuldoQuestNarrativeProductRuntimeV01::LoadCanonical(
    std::string_view streaming_assets_path) {
  // A blank root would otherwise turn the registry paths into ones relative to the working
  // directory.
  RequireArgument(!IsBlank(streaming_assets_path), "streamingAssetsPath",
                  "StreamingAssets path is required.");
  const std::filesystem::path root(std::string{streaming_assets_path});
  const std::string quests = ReadFileText(root / RegistryDirectoryName / RegistryFileName, RegistryFileLimit);
  const std::string speech =
      ReadFileText(root / SpeechRegistryDirectoryName / SpeechRegistryFileName, RegistryFileLimit);
  // Both files have been read by now, but C++ leaves the order of the two parses open: when both
  // documents are bad, either error may surface first.
  return std::make_unique<VuldoQuestNarrativeProductRuntimeV01>(VuldoQuestRegistryLoaderV01::Load(quests),
                                                                VuldoOriginalSpeechRegistryV01::Load(speech));
}

std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> VuldoQuestNarrativeProductRuntimeV01::LoadOnDemand(
    RegistryResolver quest_registry, VuldoOriginalSpeechRegistryV01::ShardResolver speech_sections,
    std::string source_program_sha256, std::string template_dat_sha256, const VuldoModRuntimeHostV01* mods) {
  return std::make_unique<VuldoQuestNarrativeProductRuntimeV01>(
      std::move(quest_registry),
      VuldoOriginalSpeechRegistryV01::CreateOnDemand(
          std::move(speech_sections), std::move(source_program_sha256), std::move(template_dat_sha256)),
      mods);
}

VuldoQuestNarrativeProductRuntimeV01::VuldoQuestNarrativeProductRuntimeV01(
    VuldoQuestRegistryV01 registry, std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech)
    : loaded_registry_(std::make_unique<VuldoQuestRegistryV01>(std::move(registry))),
      speech_(RequireSpeech(std::move(speech))) {
  // With `loaded_registry_` already filled, `Registry()` returns early and never needs the
  // resolver, which stays empty here.
  loaded_registry_->Validate();
  ResetTransientPresentation();
}

VuldoQuestNarrativeProductRuntimeV01::VuldoQuestNarrativeProductRuntimeV01(
    RegistryResolver registry, std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech,
    const VuldoModRuntimeHostV01* mods)
    : registry_resolver_(std::move(registry)),
      registry_mods_(mods),
      speech_(RequireSpeech(std::move(speech))) {
  RequireArgument(static_cast<bool>(registry_resolver_), "registryJsonResolver", "ARGUMENT_NULL");
  ResetTransientPresentation();
}

const VuldoQuestRegistryV01& VuldoQuestNarrativeProductRuntimeV01::Registry() {
  // The lock is held while the resolver runs, so the resolver must not call back into
  // `Registry()`: the mutex is not recursive. The returned reference outlives the lock because a
  // registry once loaded is not replaced here.
  const std::lock_guard lock(registry_sync_);
  if (loaded_registry_) return *loaded_registry_;
  const std::optional<std::string> document = registry_resolver_ ? registry_resolver_() : std::nullopt;
  // A failure here or in the parse leaves `loaded_registry_` null, so the next call asks the
  // resolver again.
  RequireOperation(document.has_value(), "QUEST_NARRATIVE_LAZY_RESOLVER_MISSING");
  loaded_registry_ =
      std::make_unique<VuldoQuestRegistryV01>(VuldoQuestRegistryLoaderV01::Load(*document, registry_mods_));
  return *loaded_registry_;
}

void VuldoQuestNarrativeProductRuntimeV01::Bind(VuldoQuestNarrativeGameV01 game,
                                                const VuldoQuestClassicMigrationsV01& migrations) {
  // Checked before `game_` is overwritten, so a refused bind leaves the previous binding in place.
  RequireArgument(game.Quests != nullptr && game.Journal != nullptr && game.WorldMap != nullptr, "state",
                  "ARGUMENT_NULL");
  game_ = std::move(game);
  const auto& registry = Registry();
  game_.Quests->EnsureInitialized(registry);
  // Migrations run on initialised state, and before the two steps below, so that what they change
  // is validated and the reveals they add reach the map. An empty function is skipped, since
  // calling it would throw.
  if (migrations) migrations(game_, registry);
  game_.Quests->ValidatePersistenceShape();
  ProjectDurableWorldMapReveals(*game_.Quests, *game_.WorldMap, &registry);
  ResetTransientPresentation();
}

void VuldoQuestNarrativeProductRuntimeV01::Unbind() {
  game_ = {};
  ResetTransientPresentation();
}

std::size_t VuldoQuestNarrativeProductRuntimeV01::ProjectDurableWorldMapReveals(
    const VuldoQuestRuntimeStateV01& quests, VuldoWorldMapRuntimeStateV01& world_map,
    const VuldoQuestRegistryV01* registry) {
  // Without a registry nothing is removed. With one, only locations named by main stages can be
  // erased; other reveals on the map stay even if the quests do not know them.
  if (registry != nullptr)
    for (const auto& stage : registry->MainStages)
      for (const std::string* id : {&stage.SupportLocationId, &stage.MainLocationId})
        if (!quests.RevealedLocationIds.contains(*id)) world_map.RevealedLocationIds.erase(*id);
  // Counted after the removals, so the result holds additions alone. With map {A, B}, quests {B,
  // C} and A a stage location, A goes, the count is 1, C is added and the result is 1.
  const std::size_t before = world_map.RevealedLocationIds.size();
  for (const auto& id : quests.RevealedLocationIds)
    if (!IsBlank(id)) world_map.RevealedLocationIds.insert(id);
  return world_map.RevealedLocationIds.size() - before;
}

VuldoQuestNarrativeGameV01& VuldoQuestNarrativeProductRuntimeV01::RequireGame() {
  RequireOperation(Bound(), "QUEST_PRODUCT_RUNTIME_GAME_STATE_REQUIRED");
  return game_;
}

VuldoQuestTransactionResultV01 VuldoQuestNarrativeProductRuntimeV01::Dispatch(VuldoQuestEventV01 event) {
  auto& game = RequireGame();
  if (IsBlank(event.EventId)) event.EventId = DefaultQuestEventId(event.Kind);
  // The default id builds on the number of completed transactions, so it must be made before the
  // rules handle the event and may change that number.
  if (IsBlank(event.TransactionId))
    event.TransactionId = DefaultQuestTransactionId(game.Quests->CompletedTransactionIds.size(), event.Kind);
  return VuldoQuestRuntimeV01::Handle(Registry(), *game.Quests, *game.Journal, event);
}

std::size_t VuldoQuestNarrativeProductRuntimeV01::PendingCinematicCount() const {
  return Bound() ? game_.Quests->Cinematics.Pending.size() : 0;
}

std::size_t VuldoQuestNarrativeProductRuntimeV01::PendingTextCount() const {
  return Bound() ? game_.Quests->PendingTextRequests.size() : 0;
}

std::size_t VuldoQuestNarrativeProductRuntimeV01::PendingAudioCount() const {
  return Bound() ? game_.Quests->PendingAudioRequests.size() : 0;
}

void VuldoQuestNarrativeProductRuntimeV01::ValidateImportedCinematicFrames(
    const std::function<std::int32_t(std::string_view stem)>& frame_count) {
  RequireArgument(static_cast<bool>(frame_count), "frameCount", "ARGUMENT_NULL");
  for (const auto& cinematic : Registry().Cinematics) {
    // The callback receives a view of this local string and must copy it to keep it past the call.
    const std::string stem = FileStem(cinematic.SourceName);
    const std::int32_t found = frame_count(stem);
    RequireData(found == cinematic.DecodedFrameCount, "QUEST_CINEMATIC_FRAME_COUNT_MISMATCH:{}:{}:{}", stem,
                cinematic.DecodedFrameCount, found);
  }
}

void VuldoQuestNarrativeProductRuntimeV01::ValidateImportedSpeechResources(
    const std::function<bool(std::string_view resource)>& resource_exists) {
  RequireArgument(static_cast<bool>(resource_exists), "resourceExists", "ARGUMENT_NULL");
  // Only the section ids are used here; the clips checked are those the section itself lists, and
  // the first missing one ends the check.
  for (const auto& required : VuldoOriginalSpeechRegistryV01::RequiredClipCounts())
    for (const auto& clip : speech_->Section(required.SectionId).Clips)
      RequireData(resource_exists(clip.ResourceName), "ORIGINAL_SPEECH_RESOURCE_MISSING:{}",
                  clip.ResourceName);
}

std::string VuldoQuestNarrativeProductRuntimeV01::UserSaveRoot(std::string_view persistent_data_path) {
  RequireArgument(!IsBlank(persistent_data_path), "persistentDataPath",
                  "OS-user persistent data path is required.");
  return (std::filesystem::path(std::string(persistent_data_path)) / UserSaveDirectoryName).string();
}

bool VuldoQuestNarrativeProductRuntimeV01::IsForbiddenPackagedSavePath(std::string_view relative_path) {
  if (IsBlank(relative_path)) return false;
  std::string path = ReplaceAll(relative_path, "\\", "/");
  // For a path made only of slashes the search finds nothing and the erase empties the whole
  // string.
  path.erase(0, path.find_first_not_of('/'));
  const auto segments = Split(path, '/');
  // The folder name counts at any depth and in any letter case, whatever the file below it is
  // called.
  for (const auto segment : segments)
    if (EqualsIgnoreCase(segment, UserSaveDirectoryName)) return true;
  const std::string_view file = segments.empty() ? std::string_view() : segments.back();
  const std::string extension = std::filesystem::path(std::string(file)).extension().string();
  // ".review-save.json" has 17 characters and is compared as a suffix because `extension()` would
  // yield just ".json". The size test comes first, as the subtraction would wrap on a shorter
  // name.
  return StartsWithIgnoreCase(file, "vuldo-game-start-save-slot-") ||
         (file.size() >= 17 && EqualsIgnoreCase(file.substr(file.size() - 17), ".review-save.json")) ||
         EqualsIgnoreCase(extension, ".sav") || EqualsIgnoreCase(extension, ".save");
}

bool VuldoQuestNarrativeProductRuntimeV01::IsForcedKessokTravelQueued(
    const VuldoQuestTransactionResultV01* result) {
  // The code alone is not enough: a result that did not commit gives false, as does null.
  return result != nullptr && result->Committed && result->Code == "KESSOK_ENCOUNTER_FORCED_PLAYBACK_QUEUED";
}

bool VuldoQuestNarrativeProductRuntimeV01::IsForcedKessokTravelCompleted(
    const VuldoQuestTransactionResultV01* result) {
  return result != nullptr && result->Committed &&
         result->Code == "KESSOK_ENCOUNTER_COMMITTED_AFTER_PLAYBACK";
}

}  // namespace vuldo
