/*
 * Builds the audio registry that the tests run against, as plain data in memory. LazyMetadata
 * fills the asset list and the music contexts, and CompleteRegistry starts from that result and
 * adds two sound tables and one map binding. Both finish with CountRegistry, which derives the
 * header numbers from the lists, so a list changed after that call leaves the header out of step.
 */
#include "audio/registry_fixture.h"

#include <algorithm>

#include "audio/registry/creature_audio.h"

namespace vuldo::testing {
namespace {

constexpr std::string_view EventSounds[] = {"BACK1.VOC",    "ARROWHT.VOC", "MDIE.VOC",     "FDIE.VOC",
                                            "STPTHIEF.VOC", "HALT.VOC",    "FANFARE1.VOC", "OPENDOOR.VOC"};
// Each number becomes one row of the "START.INF" table, and all the rows name OPENDOOR.VOC, so a
// test can tell whether a selector is bound but not which row answered.
constexpr int EventSelectors[] = {2, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 25};

VuldoOriginalAudioMusicContextV01 Context(std::string_view id, const VuldoOriginalAudioAssetV01& asset) {
  return {std::string(id), asset.SourceName, asset.ResourceName};
}

}  // namespace

void CountRegistry(VuldoOriginalAudioRegistryV01& r) {
  const auto count = [&](std::string_view disposition) {
    return static_cast<std::int32_t>(std::count_if(
        r.Assets.begin(), r.Assets.end(), [&](const auto& a) { return a.Disposition == disposition; }));
  };
  const auto assets = static_cast<std::int32_t>(r.Assets.size());
  r.SourceXmiCount = static_cast<std::int32_t>(std::count_if(
      r.Assets.begin(), r.Assets.end(), [](const auto& a) { return a.Channel == VuldoAudioChannelMusic; }));
  // Whatever is not on the music channel counts as VOC, so the two source counts add up to the
  // asset count.
  r.SourceVocCount = assets - r.SourceXmiCount;
  r.KnownSourceAudioCount = r.DecodedAssetCount = r.ImportedAssetCount = assets;
  r.ProductBoundNonquestAssetCount = count(VuldoAudioDispositionNonquest);
  r.ProductBoundQuestAssetCount = count(VuldoAudioDispositionQuest);
  r.QuestCinematicDeferredAssetCount = count(VuldoAudioDispositionDeferred);
  r.MusicContextCount = static_cast<std::int32_t>(r.MusicContexts.size());
  r.SourceSoundTableCount = static_cast<std::int32_t>(r.SoundTables.size());
  r.ActiveSourceSoundTableCount =
      static_cast<std::int32_t>(std::count_if(r.SoundTables.begin(), r.SoundTables.end(), [](const auto& t) {
        return t.ProductBindingDisposition == VuldoAudioTableBound;
      }));
  // Taken by subtraction: the complete registry has two tables, one of them bound, which leaves 1.
  r.SourceSoundTableReachabilityAuditRequiredCount = r.SourceSoundTableCount - r.ActiveSourceSoundTableCount;
  r.MapSoundTableBindingCount = static_cast<std::int32_t>(r.MapSoundTableBindings.size());
  r.ProductTriggerBindingCount = static_cast<std::int32_t>(r.TriggerBindings.size());
  r.PackageCount = r.MapSoundTableBindings.empty() ? 0 : 1;
}

VuldoOriginalAudioRegistryV01 LazyMetadata() {
  VuldoOriginalAudioRegistryV01 r;
  r.Schema = VuldoOriginalAudioRegistryV01::LazyMetadataSchema;
  r.CompilerId = VuldoOriginalAudioRegistryV01::LazyMetadataCompiler;
  r.Result = r.PostDownloadIntegrity = "PASS";
  r.GlobalQdaSha256 = Hash('c');
  for (std::string_view source : EventSounds) r.Assets.push_back(SoundAsset(source));
  // A creature sound may already be listed, from the events or from an earlier creature, and the
  // lookup keeps it from being added twice.
  for (const auto& [actor, source] : VuldoOriginalCreatureAudioAuthorityV01::Bindings())
    if (r.FindAsset(source) == nullptr) r.Assets.push_back(SoundAsset(source));
  r.Assets.push_back(MusicAsset("PERCNTRO.XMI", VuldoAudioDispositionNonquest));
  r.Assets.push_back(MusicAsset("SHEET.XMI", VuldoAudioDispositionNonquest));
  r.Assets.push_back(MusicAsset("EVLINTRO.XMI", VuldoAudioDispositionQuest));
  r.Assets.push_back(MusicAsset("COMBAT1.XMI", VuldoAudioDispositionNonquest));
  // The lookups are dereferenced unchecked, so these three pieces must be in Assets by now.
  // EVLINTRO.XMI gets no context.
  r.MusicContexts = {Context("PARCHMENT_INTRO", *r.FindAsset("PERCNTRO.XMI")),
                     Context("CHARACTER_AND_INVENTORY_SHEET", *r.FindAsset("SHEET.XMI")),
                     Context("COMBAT", *r.FindAsset("COMBAT1.XMI"))};
  CountRegistry(r);
  return r;
}

VuldoOriginalAudioRegistryV01 CompleteRegistry() {
  VuldoOriginalAudioRegistryV01 r = LazyMetadata();
  r.Schema = VuldoOriginalAudioRegistryV01::RequiredSchema;
  r.CompilerId = VuldoOriginalAudioRegistryV01::RequiredCompiler;
  const VuldoOriginalAudioAssetV01& door = *r.FindAsset("OPENDOOR.VOC");
  // The binding below repeats this table's name and its 'd' hash, so change them together.
  VuldoOriginalAudioSoundTableV01 start{"START.INF", Hash('d'), std::string(VuldoAudioTableBound), {}};
  for (int selector : EventSelectors)
    start.Selectors.push_back({selector, door.SourceName, door.ResourceName});
  VuldoOriginalAudioSoundTableV01 spare{"OTHER.INF",
                                        Hash('e'),
                                        std::string(VuldoAudioTableAuditRequired),
                                        {{3, door.SourceName, door.ResourceName}}};
  r.SoundTables = {start, spare};
  r.MapSoundTableBindings = {{"STARTING_DUNGEON", "STARTING_DUNGEON", "LEVEL_01", "START.INF", Hash('d')}};
  // LazyMetadata counted before the tables and the binding existed. This second count brings the
  // tables to 2, the bound ones to 1 and the package count from 0 to 1.
  CountRegistry(r);
  return r;
}

}  // namespace vuldo::testing
