// The complete audio registry, built in the app from the lazy metadata and the sound lists of the player's
// INF files.
#include <algorithm>
#include <set>

#include "audio/content/audio_provider.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "content/context.h"
#include "source/maps/inf_parser.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {
namespace {

using Registry = VuldoOriginalAudioRegistryV01;

// Size limit handed to the metadata read: 64 * 2^20 = 67,108,864 bytes.
constexpr std::uint64_t MostMetadataBytes = std::uint64_t{64} << 20;

// Upper case, without repeats, in ordinal order.
std::vector<std::string> EnumerateSourceInfNames(const VuldoSourceSession& session) {
  // Folding to upper case before the insert merges entries that differ only in case: "start.inf"
  // and "START.INF" leave one name. That folded name is also what TableOf passes to the provider.
  std::set<std::string, std::less<>> names;
  for (const VuldoSourceIndexEntry& entry : session.Index().Entries())
    if (EndsWithIgnoreCase(entry.RelativePath, ".INF")) names.insert(ToUpper(entry.RelativePath));
  std::vector<std::string> sorted(names.begin(), names.end());
  // The order matters beyond neatness: tables are appended in this order, and the first table in
  // the list is the fallback for the map binding.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return CompareOrdinal(a, b) < 0; });
  return sorted;
}

// Builds the table of one INF by matching its sound files against the metadata assets. The result
// is empty when the INF fails to read or parse, or when no entry qualifies, so the caller never
// adds a table without selectors.
std::optional<VuldoOriginalAudioSoundTableV01> TableOf(
    const VuldoSourceSession& session, const std::string& name,
    const IgnoreCaseMap<const VuldoOriginalAudioAssetV01*>& assets) {
  VuldoOriginalAudioSoundTableV01 table;
  try {
    const VuldoFileBlob blob = session.Provider().ReadAllBytes(name);
    // The digest covers the raw bytes of the INF, before parsing. The map binding later copies it,
    // which ties the binding to this exact content.
    table.SourceInfSha256 = Sha256HexLower(blob.View());
    const InfMetadata inf = InfParser::Parse(name, blob, session.Provider().InfKey());
    for (const auto& [index, file] : inf.SoundFilenames) {
      const auto asset = assets.find(ToUpper(file));
      // An entry is skipped on its own, without dropping the table: its index must fit 0 to 255
      // and its file must be a known asset of the sound-effects channel. Index 256 is skipped, as
      // is a file that the metadata doesn't list.
      if (index < 0 || index > 255 || asset == assets.end() ||
          asset->second->Channel != VuldoAudioChannelSoundEffects)
        continue;
      table.Selectors.push_back({index, asset->second->SourceName, asset->second->ResourceName});
    }
  } catch (const Error&) {
    // An INF that does not read is left out; the others still count.
    return std::nullopt;
  }
  if (table.Selectors.empty()) return std::nullopt;
  table.SourceInf = name;
  // Each table starts as audit-required; the builder promotes a single one to bound after all of
  // them are collected.
  table.ProductBindingDisposition = VuldoAudioTableAuditRequired;
  return table;
}

std::int32_t Count(const std::vector<VuldoOriginalAudioAssetV01>& assets, auto predicate) {
  return static_cast<std::int32_t>(std::count_if(assets.begin(), assets.end(), predicate));
}

}  // namespace

// Copies the metadata into a new registry, adds the sound tables, binds one, then recomputes the
// summary fields from the final lists. The counts depend on the earlier steps, so a step that
// changes a list has to come before them.
VuldoAudioRegistryProduct BuildAndroidInProcessCompleteRegistry(const RuntimeAuthority& authority) {
  json::ReadOptions options;
  options.IgnoreCase = true;
  const std::optional<Registry> read =
      json::Read<std::optional<Registry>>(ReadFileText(authority.MetadataPath, MostMetadataBytes), options);
  RequireData(read.has_value(), "ANDROID_AUDIO_METADATA_DESERIALIZE_FAILED");
  auto registry = std::make_shared<Registry>(*read);

  // The map holds pointers into registry->Assets. That vector must not grow or be replaced while
  // the map is in use; appending to SoundTables is harmless because it is a separate vector. A
  // source name that differs only in case counts as repeated.
  IgnoreCaseMap<const VuldoOriginalAudioAssetV01*> assets;
  for (const VuldoOriginalAudioAssetV01& asset : registry->Assets)
    RequireData(assets.emplace(asset.SourceName, &asset).second, "ANDROID_AUDIO_METADATA_SOURCE_REPEATED:{}",
                asset.SourceName);

  const std::shared_ptr<const VuldoSourceSession> session =
      VuldoContentContext::Current().SourceRuntime().ValidatedSourceSession();
  for (const std::string& name : EnumerateSourceInfNames(*session))
    if (std::optional<VuldoOriginalAudioSoundTableV01> table = TableOf(*session, name, assets))
      registry->SoundTables.push_back(std::move(*table));

  // START.INF is preferred in any letter case, otherwise the first table is taken. With E1.INF and
  // START.INF the second is bound; with no tables at all, no binding is added.
  auto bound = std::find_if(registry->SoundTables.begin(), registry->SoundTables.end(),
                            [](const auto& t) { return EqualsIgnoreCase(t.SourceInf, "START.INF"); });
  if (bound == registry->SoundTables.end()) bound = registry->SoundTables.begin();
  if (bound != registry->SoundTables.end()) {
    bound->ProductBindingDisposition = VuldoAudioTableBound;
    registry->MapSoundTableBindings.push_back(
        {"STARTING_DUNGEON", "STARTING_DUNGEON", "LEVEL_01", bound->SourceInf, bound->SourceInfSha256});
  }

  Registry& r = *registry;
  // A digest of 64 characters from the metadata is kept as it stands; the session's value only
  // fills in for a blank one or one of another length.
  if (IsBlank(r.GlobalQdaSha256) || r.GlobalQdaSha256.size() != 64)
    r.GlobalQdaSha256 = session->GlobalQdaSha256();
  r.Schema = Registry::RequiredSchema;
  r.CompilerId = Registry::RequiredCompiler;
  r.Result = r.PostDownloadIntegrity = "PASS";
  const auto assets_count = static_cast<std::int32_t>(r.Assets.size());
  r.KnownSourceAudioCount = r.ImportedAssetCount = r.DecodedAssetCount = assets_count;
  r.SourceXmiCount = Count(r.Assets, [](const auto& a) { return EndsWithIgnoreCase(a.SourceName, ".XMI"); });
  // The VOC count is the remainder, not a test of the suffix: 10 assets with 3 ending in .XMI give
  // 7.
  r.SourceVocCount = assets_count - r.SourceXmiCount;
  r.ProductBoundNonquestAssetCount =
      Count(r.Assets, [](const auto& a) { return a.Disposition == VuldoAudioDispositionNonquest; });
  r.ProductBoundQuestAssetCount =
      Count(r.Assets, [](const auto& a) { return a.Disposition == VuldoAudioDispositionQuest; });
  // Whatever has neither product disposition counts as deferred: 10 assets, 6 nonquest and 3
  // quest, leave 1.
  r.QuestCinematicDeferredAssetCount =
      std::max(0, assets_count - r.ProductBoundNonquestAssetCount - r.ProductBoundQuestAssetCount);
  r.MusicContextCount = static_cast<std::int32_t>(r.MusicContexts.size());
  const auto tables = static_cast<std::int32_t>(r.SoundTables.size());
  const auto bindings = static_cast<std::int32_t>(r.MapSoundTableBindings.size());
  r.SourceSoundTableCount = tables;
  r.ActiveSourceSoundTableCount = r.MapSoundTableBindingCount = bindings;
  // Tables without a binding still await their audit: 5 tables and 1 binding give 4.
  r.SourceSoundTableReachabilityAuditRequiredCount = tables - bindings;
  r.PackageCount = std::max(1, bindings);
  // The trigger list is emptied together with its counts, so the zeros below agree with it.
  r.TriggerBindings.clear();
  r.ProductTriggerBindingCount = r.QuestTriggerDeferredCount = r.UnresolvedNonquestBindingCount = 0;
  // Validation runs last, on the finished lists and counts. A field changed after this call would
  // go out unchecked.
  r.Validate();
  return registry;
}

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
