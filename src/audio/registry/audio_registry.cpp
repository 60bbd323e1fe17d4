/*
 * Reads an audio registry from JSON, refuses it unless its counts and cross-references agree, and
 * answers which resource belongs to a music context, a source, a sound table selector or a map
 * position. A complete registry answers from its own lists. A lazy one holds only assets and music
 * contexts, and takes sound tables and triggers from a second, complete registry that
 * TryCompleteRegistry requests on first need, polls and checks against the lazy form. Table and
 * trigger queries go through that method, so their answer may be empty merely because completion
 * is pending.
 */
#include "audio/registry/audio_registry.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "audio/registry/pregame_audio.h"
#include "audio/registry/semantic_events.h"
#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"

namespace vuldo {

// What a lazy registry needs to become complete. Resolver is set while loading; CompleteTask and
// Complete change later, inside const queries, and only under Sync. Complete stays empty until the
// product has passed the checks, and then keeps alive the registry that query results point into.
struct VuldoOriginalAudioRegistryV01::Completion {
  std::mutex Sync;
  VuldoAudioRegistryResolver Resolver;
  Task<VuldoAudioRegistryProduct> CompleteTask;
  VuldoAudioRegistryProduct Complete;
};

namespace {

using Registry = VuldoOriginalAudioRegistryV01;
using Asset = VuldoOriginalAudioAssetV01;

// In seconds: a loop end of 10.0 fits a decoded duration of 10.005 but not one of 10.02.
constexpr double LoopEndTolerance = 0.01;

// Tests the length alone: a SHA-256 written in hexadecimal has 64 characters.
bool IsHash(std::string_view text) { return text.size() == 64; }

// Every check of one validation fails with the same code.
void Check(bool ok, std::string_view code) {
  if (!ok) Throw(ErrorKind::InvalidOperation, std::string(code));
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Ties the declared totals to the list itself. With 10 XMI and 30 VOC sources, the known, decoded
// and imported counts and the number of assets must be 40, and the three disposition counts must
// add up to 40, for example 25 + 10 + 5.
bool AssetCountsAgree(const Registry& r) {
  const auto assets = static_cast<std::int64_t>(r.Assets.size());
  return r.KnownSourceAudioCount >= 1 && r.KnownSourceAudioCount == r.SourceXmiCount + r.SourceVocCount &&
         r.KnownSourceAudioCount == r.DecodedAssetCount && r.KnownSourceAudioCount == r.ImportedAssetCount &&
         r.KnownSourceAudioCount == assets &&
         r.KnownSourceAudioCount == r.ProductBoundNonquestAssetCount + r.ProductBoundQuestAssetCount +
                                        r.QuestCinematicDeferredAssetCount;
}

bool AssetIsValid(const Asset& asset) {
  // The duration test is written as a negated comparison so that a NaN fails as well as zero and
  // negative values.
  if (IsBlank(asset.SourceName) || !IsHash(asset.SourceSha256) || !IsHash(asset.DecodedSha256) ||
      !(asset.DecodedDurationSeconds > 0) || IsBlank(asset.ResourceName))
    return false;
  if (!IsOneOf(asset.Channel, {VuldoAudioChannelMusic, VuldoAudioChannelSoundEffects})) return false;
  // The loop points must match the policy: both absent without a loop, both present with a marked
  // one.
  if (asset.SourceLoopPolicy == VuldoAudioLoopPolicyNone) {
    if (asset.SourceLoopStartSeconds || asset.SourceLoopEndSeconds) return false;
  } else if (asset.SourceLoopPolicy == VuldoAudioLoopPolicyMarked) {
    if (!asset.SourceLoopStartSeconds || !asset.SourceLoopEndSeconds) return false;
    const double start = *asset.SourceLoopStartSeconds;
    const double end = *asset.SourceLoopEndSeconds;
    // The decoded audio has to stop where the loop ends, because a render of a looped piece runs
    // to the loop end with no tail. The negated comparisons refuse NaN here too.
    if (!(start >= 0) || !(end > start) ||
        !(std::abs(asset.DecodedDurationSeconds - end) <= LoopEndTolerance))
      return false;
  } else {
    return false;
  }
  return IsOneOf(asset.Disposition,
                 {VuldoAudioDispositionNonquest, VuldoAudioDispositionQuest, VuldoAudioDispositionDeferred});
}

// The key is copied into a string because the callers' lambdas return temporaries, to which a view
// would not stay valid. Keys are compared exactly, so names that differ only in case count as
// distinct.
template <typename Item, typename Key>
bool AllDistinct(const std::vector<Item>& items, Key key) {
  std::set<std::string, std::less<>> seen;
  for (const Item& item : items)
    if (!seen.insert(std::string(key(item))).second) return false;
  return true;
}

using AssetIndex = std::unordered_map<std::string_view, const Asset*>;

// The keys are views and the values pointers into the registry's asset list, so the index must not
// outlive that list or a change to it. A repeated name would keep its first asset; callers check
// for duplicates beforehand.
AssetIndex IndexAssets(const Registry& r) {
  AssetIndex index;
  for (const Asset& asset : r.Assets) index.emplace(asset.SourceName, &asset);
  return index;
}

const Asset* Find(const AssetIndex& index, std::string_view source_name) {
  const auto found = index.find(source_name);
  return found == index.end() ? nullptr : found->second;
}

// Requires an asset index built from the same registry. Several contexts may share one piece of
// music, but a context id may appear only once, since ResourceForContext stops at the first match.
void ValidateMusicContexts(const Registry& r, const AssetIndex& assets, std::string_view code) {
  for (const VuldoOriginalAudioMusicContextV01& context : r.MusicContexts) {
    const Asset* asset = Find(assets, context.SourceAudio);
    Check(!IsBlank(context.ContextId) && asset != nullptr &&
              asset->Disposition == VuldoAudioDispositionNonquest &&
              asset->Channel == VuldoAudioChannelMusic && asset->ResourceName == context.ResourceName,
          code);
  }
  Check(AllDistinct(r.MusicContexts, [](const auto& c) { return c.ContextId; }), code);
}

// The lazy form must also carry a decoded name and length, which RequireSameIdentity later
// compares with the complete form. The least length, 45, is one byte more than a 44-byte WAV
// header, so a file with no samples fails.
void ValidateAssets(const Registry& r, std::string_view asset_code, std::string_view identity_code,
                    bool lazy) {
  for (const Asset& asset : r.Assets)
    Check(AssetIsValid(asset) && (!lazy || (!IsBlank(asset.DecodedName) && asset.DecodedLength >= 45)),
          asset_code);
  Check(AllDistinct(r.Assets, [](const Asset& a) { return a.SourceName; }), identity_code);
  if (lazy) Check(AllDistinct(r.Assets, [](const Asset& a) { return a.DecodedName; }), identity_code);
  Check(AllDistinct(r.Assets, [](const Asset& a) { return a.ResourceName; }), identity_code);
}

// The stages build on one another: header counts, assets, music contexts, sound tables, map
// bindings, then triggers. Later stages look up names that earlier ones have proved unique, so the
// order matters. The first failed check throws the code of its stage.
void ValidateComplete(const Registry& r) {
  constexpr std::string_view header = "ORIGINAL_AUDIO_REGISTRY_HEADER_INVALID";
  Check(r.Schema == Registry::RequiredSchema && r.Result == "PASS" &&
            r.CompilerId == Registry::RequiredCompiler && IsHash(r.GlobalQdaSha256),
        header);
  Check(AssetCountsAgree(r), header);
  Check(r.MusicContextCount == static_cast<std::int64_t>(r.MusicContexts.size()) &&
            r.ProductTriggerBindingCount == static_cast<std::int64_t>(r.TriggerBindings.size()),
        header);
  // The declared number of tables must be the length of the list and also split into active and
  // audit-required ones: 12 tables with 9 active leave exactly 3 for the audit.
  Check(r.SourceSoundTableCount >= 1 &&
            r.SourceSoundTableCount == static_cast<std::int64_t>(r.SoundTables.size()) &&
            r.ActiveSourceSoundTableCount >= 1 &&
            r.SourceSoundTableCount ==
                r.ActiveSourceSoundTableCount + r.SourceSoundTableReachabilityAuditRequiredCount,
        header);
  Check(r.MapSoundTableBindingCount >= 1 &&
            r.MapSoundTableBindingCount == static_cast<std::int64_t>(r.MapSoundTableBindings.size()),
        header);
  Check(r.PackageCount >= 1 && r.UnresolvedNonquestBindingCount == 0 && r.QuestTriggerDeferredCount == 0 &&
            r.PostDownloadIntegrity == "PASS",
        header);

  ValidateAssets(r, "ORIGINAL_AUDIO_ASSET_INVALID", "ORIGINAL_AUDIO_ASSET_IDENTITY_DUPLICATE", false);
  // Built only after ValidateAssets has ruled out duplicate source names, so a lookup has one
  // possible answer.
  const AssetIndex assets = IndexAssets(r);
  ValidateMusicContexts(r, assets, "ORIGINAL_AUDIO_MUSIC_CONTEXT_INVALID");

  constexpr std::string_view table_code = "ORIGINAL_AUDIO_SOUND_TABLE_INVALID";
  for (const VuldoOriginalAudioSoundTableV01& table : r.SoundTables) {
    Check(!IsBlank(table.SourceInf) && IsHash(table.SourceInfSha256) && !table.Selectors.empty() &&
              IsOneOf(table.ProductBindingDisposition, {VuldoAudioTableBound, VuldoAudioTableAuditRequired}),
          table_code);
    // Selector numbers are unique within one table; another table may give the same number another
    // sound.
    std::set<std::int32_t> numbers;
    for (const VuldoOriginalAudioSoundSelectorV01& selector : table.Selectors) {
      const Asset* asset = Find(assets, selector.SourceAudio);
      Check(selector.Selector >= 0 && selector.Selector <= 255 && asset != nullptr &&
                asset->Channel == VuldoAudioChannelSoundEffects &&
                asset->ResourceName == selector.ResourceName,
            table_code);
      Check(numbers.insert(selector.Selector).second, table_code);
    }
  }
  Check(AllDistinct(r.SoundTables, [](const auto& t) { return t.SourceInf; }), table_code);
  std::unordered_map<std::string_view, const VuldoOriginalAudioSoundTableV01*> tables;
  for (const auto& table : r.SoundTables) tables.emplace(table.SourceInf, &table);

  constexpr std::string_view binding_code = "ORIGINAL_AUDIO_MAP_SOUND_TABLE_BINDING_INVALID";
  // A map may only use a table marked as bound, and the hash stored with the binding must be that
  // of the table, so that a binding made for other contents of the same INF is refused.
  for (const VuldoOriginalAudioMapSoundTableBindingV01& binding : r.MapSoundTableBindings) {
    const auto table = tables.find(binding.SourceInf);
    Check(!IsBlank(binding.MapId) && !IsBlank(binding.MapFamily) && !IsBlank(binding.LevelId) &&
              table != tables.end() && table->second->ProductBindingDisposition == VuldoAudioTableBound &&
              table->second->SourceInfSha256 == binding.SourceInfSha256,
          binding_code);
  }
  // Keyed by map and level together, so a level has at most one sound table. The trigger checks
  // below use the same key.
  std::unordered_map<std::string, const VuldoOriginalAudioMapSoundTableBindingV01*> bindings;
  std::set<std::string_view> bound_infs;
  for (const auto& binding : r.MapSoundTableBindings) {
    Check(bindings.emplace(binding.MapId + "|" + binding.LevelId, &binding).second, binding_code);
    bound_infs.insert(binding.SourceInf);
  }
  // Counts distinct tables and not bindings: three levels that share one INF add one to the active
  // count.
  Check(static_cast<std::int64_t>(bound_infs.size()) == r.ActiveSourceSoundTableCount, binding_code);

  constexpr std::string_view trigger_code = "ORIGINAL_AUDIO_TRIGGER_BINDING_INVALID";
  for (const VuldoOriginalAudioTriggerBindingV01& trigger : r.TriggerBindings) {
    Check(!IsBlank(trigger.EventId) && !IsBlank(trigger.MapId) && !IsBlank(trigger.LevelId) &&
              !IsBlank(trigger.SourceAnchorId) && !IsBlank(trigger.SourceInf) &&
              IsHash(trigger.SourceInfSha256) && trigger.SourceSelector >= 0 &&
              IsOneOf(trigger.Disposition, {VuldoAudioDispositionNonquest, VuldoAudioDispositionQuest}),
          trigger_code);
    const Asset* asset = Find(assets, trigger.SourceAudio);
    Check(asset != nullptr && asset->Channel == VuldoAudioChannelSoundEffects &&
              asset->ResourceName == trigger.ResourceName,
          trigger_code);
    // The trigger repeats the INF and hash of its level, and they must equal what the level is
    // bound to. Otherwise a trigger could play from a table that its map does not use.
    const auto binding = bindings.find(trigger.MapId + "|" + trigger.LevelId);
    Check(binding != bindings.end() && binding->second->SourceInf == trigger.SourceInf &&
              binding->second->SourceInfSha256 == trigger.SourceInfSha256,
          trigger_code);
    const auto table = tables.find(trigger.SourceInf);
    // Number, source and resource must meet in a single entry; finding them spread over several
    // would not do. Since table selectors were limited to 0 through 255 above, a match also bounds
    // the trigger's selector from above.
    const bool selector_found =
        table != tables.end() &&
        std::any_of(table->second->Selectors.begin(), table->second->Selectors.end(), [&](const auto& s) {
          return s.Selector == trigger.SourceSelector && s.SourceAudio == trigger.SourceAudio &&
                 s.ResourceName == trigger.ResourceName;
        });
    Check(selector_found, trigger_code);
  }
  Check(AllDistinct(r.TriggerBindings, [](const auto& t) { return t.EventId; }), trigger_code);
}

// Reading into an optional lets a document without a registry fail with the caller's code. The
// result is not const yet, because LoadLazyMetadata still has to attach its completion state.
std::shared_ptr<Registry> ReadDocument(std::string_view json, std::string_view empty_code) {
  json::ReadOptions options;
  options.IgnoreCase = true;
  std::optional<Registry> read = json::Read<std::optional<Registry>>(json, options);
  Check(read.has_value(), empty_code);
  return std::make_shared<Registry>(std::move(*read));
}

// The checks of step 7 of completion that compare the complete form with the lazy one.
void RequireSameIdentity(const Registry& lazy, const Registry& complete) {
  Check(complete.GlobalQdaSha256 == lazy.GlobalQdaSha256 &&
            complete.KnownSourceAudioCount == lazy.KnownSourceAudioCount &&
            complete.Assets.size() == lazy.Assets.size() &&
            complete.MusicContexts.size() == lazy.MusicContexts.size(),
        "ORIGINAL_AUDIO_COMPLETE_REGISTRY_IDENTITY_MISMATCH");
  const AssetIndex lazy_assets = IndexAssets(lazy);
  for (const Asset& asset : complete.Assets) {
    const Asset* known = Find(lazy_assets, asset.SourceName);
    // Loop points are compared exactly, with no tolerance, and an absent one equals only another
    // absent one.
    Check(known != nullptr && known->SourceSha256 == asset.SourceSha256 &&
              known->DecodedSha256 == asset.DecodedSha256 && known->DecodedName == asset.DecodedName &&
              known->DecodedLength == asset.DecodedLength && known->ResourceName == asset.ResourceName &&
              known->SourceLoopPolicy == asset.SourceLoopPolicy &&
              known->SourceLoopStartSeconds == asset.SourceLoopStartSeconds &&
              known->SourceLoopEndSeconds == asset.SourceLoopEndSeconds,
          "ORIGINAL_AUDIO_COMPLETE_ASSET_IDENTITY_MISMATCH");
  }
}

}  // namespace

std::shared_ptr<const Registry> Registry::Load(std::string_view json) {
  std::shared_ptr<Registry> registry = ReadDocument(json, "ORIGINAL_AUDIO_REGISTRY_EMPTY");
  registry->Validate();
  return registry;
}

std::shared_ptr<const Registry> Registry::LoadLazyMetadata(std::string_view json,
                                                           VuldoAudioRegistryResolver complete_resolver) {
  if (!complete_resolver) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "completeResolver");
  std::shared_ptr<Registry> registry = ReadDocument(json, "ORIGINAL_AUDIO_LAZY_METADATA_EMPTY");
  // Must come before Validate, which picks the lazy rules by the presence of this state; without
  // it the document would be held to the rules for a complete registry.
  registry->completion_ = std::make_shared<Completion>();
  registry->completion_->Resolver = std::move(complete_resolver);
  registry->Validate();
  return registry;
}

// Wraps the builder in a resolver that hands it to the worker pool. Loading does not run it; the
// first query that needs the complete registry does.
std::shared_ptr<const Registry> Registry::LoadLazyMetadata(std::string_view json,
                                                           VuldoAudioRegistryBuilder complete_builder) {
  if (!complete_builder) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "completeResolver");
  return LoadLazyMetadata(json, VuldoAudioRegistryResolver([builder = std::move(complete_builder)] {
                            return Workers().Run(builder);
                          }));
}

bool Registry::IsLazyStructural() const { return completion_ != nullptr; }

void Registry::Validate() const {
  if (IsLazyStructural()) {
    ValidateLazyMetadata();
    return;
  }
  ValidateComplete(*this);
}

// Besides checking its own assets and contexts, it insists that the table, binding, trigger and
// package counts are zero and the matching lists empty. A lazy registry therefore cannot hold
// partial table data that might be taken for the complete form.
void Registry::ValidateLazyMetadata() const {
  constexpr std::string_view header = "ORIGINAL_AUDIO_LAZY_METADATA_HEADER_INVALID";
  Check(Schema == LazyMetadataSchema && Result == "PASS" && CompilerId == LazyMetadataCompiler &&
            IsHash(GlobalQdaSha256),
        header);
  Check(AssetCountsAgree(*this) && MusicContextCount == static_cast<std::int64_t>(MusicContexts.size()),
        header);
  Check(PackageCount == 0 && SourceSoundTableCount == 0 && ActiveSourceSoundTableCount == 0 &&
            SourceSoundTableReachabilityAuditRequiredCount == 0 && MapSoundTableBindingCount == 0 &&
            ProductTriggerBindingCount == 0 && QuestTriggerDeferredCount == 0 &&
            UnresolvedNonquestBindingCount == 0,
        header);
  Check(SoundTables.empty() && MapSoundTableBindings.empty() && TriggerBindings.empty() &&
            PostDownloadIntegrity == "PASS",
        header);
  ValidateAssets(*this, "ORIGINAL_AUDIO_LAZY_METADATA_ASSET_INVALID",
                 "ORIGINAL_AUDIO_LAZY_METADATA_IDENTITY_DUPLICATE", true);
  ValidateMusicContexts(*this, IndexAssets(*this), "ORIGINAL_AUDIO_LAZY_METADATA_CONTEXT_INVALID");
}

// Answered from this registry's own list, so it works on a lazy one before completion. The
// reference points into the registry and is valid only as long as it is.
const std::string& Registry::ResourceForContext(std::string_view context_id) const {
  for (const VuldoOriginalAudioMusicContextV01& context : MusicContexts)
    if (context.ContextId == context_id) return context.ResourceName;
  Throw(ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_MUSIC_CONTEXT_UNBOUND:" + std::string(context_id));
}

const std::string& Registry::ResourceForSource(std::string_view source_name) const {
  if (const Asset* asset = FindAsset(source_name)) return asset->ResourceName;
  Throw(ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_SOURCE_UNBOUND:" + std::string(source_name));
}

// Matches the name exactly, case included, and gives null for an unknown source, where
// ResourceForSource throws.
const Asset* Registry::FindAsset(std::string_view source_name) const {
  for (const Asset& asset : Assets)
    if (asset.SourceName == source_name) return &asset;
  return nullptr;
}

// Null means that completion is still running, and the caller may ask again later. The lock is
// held throughout, so threads that arrive together start one task and check its product once; the
// others wait and then get the stored registry.
const Registry* Registry::TryCompleteRegistry() const {
  if (!IsLazyStructural()) return this;
  Completion& completion = *completion_;
  const std::lock_guard lock(completion.Sync);
  if (completion.Complete) return completion.Complete.get();
  // A valid task is kept and never requested twice. The resolver runs under the lock, which is not
  // recursive, so it must not ask this same registry for its complete form on the calling thread.
  if (!completion.CompleteTask.IsValid()) {
    completion.CompleteTask = completion.Resolver();
    Check(completion.CompleteTask.IsValid(), "ORIGINAL_AUDIO_COMPLETE_REGISTRY_TASK_EMPTY");
  }
  // Returning here keeps the query from waiting on a task that has not finished.
  if (!completion.CompleteTask.IsDone()) return nullptr;
  const VuldoAudioRegistryProduct& result = completion.CompleteTask.Get();
  Check(result != nullptr, "ORIGINAL_AUDIO_COMPLETE_REGISTRY_EMPTY");
  // A lazy product has no tables or triggers of its own, so it could not answer the queries passed
  // on to it.
  Check(!result->IsLazyStructural(), "ORIGINAL_AUDIO_COMPLETE_REGISTRY_STILL_LAZY");
  // The product comes from a caller's function that need not have used Load, so it is validated
  // here. RequireSameIdentity relies on this for unique source names.
  result->Validate();
  RequireSameIdentity(*this, *result);
  VuldoOriginalPregameAudioAuthorityV01::Validate(*result);
  VuldoOriginalAudioSemanticEventV01::Validate(*result);
  // Stored last, so that a product that fails a check is never handed out. As the task is kept,
  // later calls check the same product again and throw again.
  completion.Complete = result;
  return result.get();
}

// For callers that cannot go on without the tables: it does not wait, but turns a pending
// completion into an error.
const Registry& Registry::RequireCompleteRegistry() const {
  const Registry* complete = TryCompleteRegistry();
  Check(complete != nullptr, "ORIGINAL_AUDIO_COMPLETE_REGISTRY_PENDING");
  return *complete;
}

// Settling completion first keeps the two failures apart: PENDING when the tables are not here
// yet, UNBOUND when the level has none. The inner call on the complete registry then returns at
// once with that registry itself.
const VuldoOriginalAudioSoundTableV01& Registry::SoundTableFor(std::string_view map_id,
                                                               std::string_view level_id) const {
  const Registry& complete = RequireCompleteRegistry();
  if (std::optional<BoundTable> bound = complete.TrySoundTableFor(map_id, level_id); bound && bound->Table)
    return *bound->Table;
  Throw(ErrorKind::InvalidOperation,
        fmt::format("ORIGINAL_AUDIO_MAP_SOUND_TABLE_UNBOUND:{}:{}", map_id, level_id));
}

// Nothing means either that completion is pending or that the level has no binding. The pointers
// in the result lead into the complete registry and are valid only while it is alive.
std::optional<Registry::BoundTable> Registry::TrySoundTableFor(std::string_view map_id,
                                                               std::string_view level_id) const {
  const Registry* complete = TryCompleteRegistry();
  if (complete == nullptr) return std::nullopt;
  for (const VuldoOriginalAudioMapSoundTableBindingV01& binding : complete->MapSoundTableBindings) {
    if (binding.MapId != map_id || binding.LevelId != level_id) continue;
    BoundTable bound{.Binding = &binding};
    // The loop needs no early exit, because validation allows an INF name only once and so at most
    // one table matches.
    for (const VuldoOriginalAudioSoundTableV01& table : complete->SoundTables)
      if (table.SourceInf == binding.SourceInf && table.SourceInfSha256 == binding.SourceInfSha256)
        bound.Table = &table;
    return bound;
  }
  return std::nullopt;
}

// Ignores case, unlike the lookup by map and level. Validation compares INF names exactly, so two
// that differ only in case may both be present; the first in the list then wins.
const VuldoOriginalAudioSoundTableV01* Registry::TrySoundTableForSourceInf(
    std::string_view source_inf) const {
  // Tested before completion, so that a blank name does not start the task.
  if (IsBlank(source_inf)) return nullptr;
  const Registry* complete = TryCompleteRegistry();
  if (complete == nullptr) return nullptr;
  for (const VuldoOriginalAudioSoundTableV01& table : complete->SoundTables)
    if (EqualsIgnoreCase(table.SourceInf, source_inf)) return &table;
  return nullptr;
}

namespace {
// Accepts a null table so that callers can pass on a failed lookup directly. The name is returned
// as a copy and does not depend on the registry's lifetime.
std::optional<std::string> SelectorResource(const VuldoOriginalAudioSoundTableV01* table,
                                            std::int32_t selector) {
  if (table == nullptr) return std::nullopt;
  for (const VuldoOriginalAudioSoundSelectorV01& entry : table->Selectors)
    if (entry.Selector == selector) return entry.ResourceName;
  return std::nullopt;
}
}  // namespace

// An empty result has three possible causes: completion is pending, the level has no table, or its
// table lacks the selector. SoundTableFor tells the first two apart.
std::optional<std::string> Registry::TryResourceForSelector(std::string_view map_id,
                                                            std::string_view level_id,
                                                            std::int32_t selector) const {
  const std::optional<BoundTable> bound = TrySoundTableFor(map_id, level_id);
  return SelectorResource(bound ? bound->Table : nullptr, selector);
}

std::optional<std::string> Registry::TryResourceForSourceInfSelector(std::string_view source_inf,
                                                                     std::int32_t selector) const {
  return SelectorResource(TrySoundTableForSourceInf(source_inf), selector);
}

// Nothing means pending, while an empty list means that no trigger is bound to that cell. The
// triggers are copies, so the caller may keep them.
std::optional<std::vector<VuldoOriginalAudioTriggerBindingV01>> Registry::TryAt(std::string_view map_id,
                                                                                std::string_view level_id,
                                                                                std::int32_t x,
                                                                                std::int32_t y) const {
  const Registry* complete = TryCompleteRegistry();
  if (complete == nullptr) return std::nullopt;
  std::vector<VuldoOriginalAudioTriggerBindingV01> found;
  for (const VuldoOriginalAudioTriggerBindingV01& trigger : complete->TriggerBindings)
    if (trigger.MapId == map_id && trigger.LevelId == level_id && trigger.X == x && trigger.Y == y)
      found.push_back(trigger);
  // Event ids are unique in a validated registry, so the order of triggers on one cell depends
  // only on their ids and not on their place in the document.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return CompareOrdinal(a.EventId, b.EventId) < 0; });
  return found;
}

// Gives an empty list while completion is pending as well, so a caller that must know the
// difference has to use TryAt.
std::vector<VuldoOriginalAudioTriggerBindingV01> Registry::At(std::string_view map_id,
                                                              std::string_view level_id, std::int32_t x,
                                                              std::int32_t y) const {
  return TryAt(map_id, level_id, x, y).value_or(std::vector<VuldoOriginalAudioTriggerBindingV01>{});
}

}  // namespace vuldo
