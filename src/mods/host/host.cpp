/*
 * Turns the player's selection into active mods and serves the game from the result. Initialising,
 * toggling and moving all end in ApplyCurrentSelection, which resolves the discovered packages,
 * publishes a new snapshot of overrides and patches, raises the generation and then tries the
 * scripts. Lookups and patch calls read that snapshot, while script mods reach the host through a
 * context bridge that checks capabilities before it changes anything. Events and save data live
 * outside the snapshot, in the bus and the store.
 */
#include "mods/host/host.h"

#include <algorithm>
#include <exception>

#include <fmt/core.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "mods/host/catalog.h"

namespace vuldo {
namespace {

// Finds a list entry ignoring case.
std::vector<std::string>::iterator FindId(std::vector<std::string>& ids, std::string_view id) {
  return std::find_if(ids.begin(), ids.end(),
                      [&](const std::string& entry) { return EqualsIgnoreCase(entry, id); });
}

// This build loads no code from packages: running a package's code would run it unchecked.
[[noreturn]] void LoadEntryCode(const VuldoLoadedModPackageV01&) {
  Throw(ErrorKind::NotSupported, "this build does not load mod code; the mod's data content stays active");
}

}  // namespace

// The context of one script mod: what it may ask of the host, each setter behind a capability.
class VuldoModRuntimeHostV01::ModContextBridge final : public IVuldoModContextV01 {
 public:
  ModContextBridge(VuldoModRuntimeHostV01& host, const VuldoLoadedModPackageV01& mod)
      : host_(host),
        id_(mod.Id()),
        version_(mod.Manifest.Version),
        capabilities_(mod.Manifest.Capabilities) {}

  std::string ModId() const override { return id_; }
  std::string ModVersion() const override { return version_; }
  std::string GameVersion() const override {
    return std::string(VuldoModApiAuthorityV01::CurrentGameVersion);
  }
  std::span<const VuldoModCapabilityV01> Capabilities() const override { return capabilities_; }

  void Subscribe(VuldoModEventKindV01 kind, VuldoModEventHandlerV01 handler) override {
    Require(VuldoModCapabilityV01::GameplayEvents);
    host_.events_.Subscribe(kind, id_, std::move(handler));
  }
  void SetRuleOverride(std::string_view rule_key, std::string_view json_value) override {
    Require(VuldoModCapabilityV01::RulesOverride);
    // The change lands on top of what the packages supplied, so it wins over their value for the
    // same key until the next application or reset builds new tables.
    host_.ChangeSnapshot(
        [&](VuldoModSnapshotV01& snapshot) { snapshot.Overrides.SetRule(rule_key, json_value); });
  }
  void SetUiStringOverride(std::string_view key, std::string_view value) override {
    Require(VuldoModCapabilityV01::UiOverride);
    host_.ChangeSnapshot([&](VuldoModSnapshotV01& snapshot) { snapshot.Overrides.SetUiString(key, value); });
  }
  void SetSaveData(std::string_view key, std::string_view json_value) override {
    Require(VuldoModCapabilityV01::SaveNamespace);
    host_.save_data_.Set(id_, key, json_value);
  }
  // Reading needs no capability, and the id passed along is the bridge's own, so a mod asks only
  // for its own entries.
  std::optional<std::string> TryGetSaveData(std::string_view key) const override {
    return host_.save_data_.TryGet(id_, key);
  }
  void Log(std::string_view message) override { host_.log_.Append(fmt::format("[{}] {}", id_, message)); }

 private:
  // Throws when the manifest did not list the capability. Left uncaught in OnLoad this becomes a
  // SCRIPT_LOAD_FAILED diagnostic, and in an event handler an EVENT_ERROR log line.
  void Require(VuldoModCapabilityV01 capability) const {
    if (std::find(capabilities_.begin(), capabilities_.end(), capability) != capabilities_.end()) return;
    Throw(ErrorKind::InvalidOperation,
          fmt::format("{} capability not declared by {}", EnumName(capability), id_));
  }

  VuldoModRuntimeHostV01& host_;
  std::string id_;
  std::string version_;
  std::vector<VuldoModCapabilityV01> capabilities_;
};

// The snapshot is never null from here on: Reset, too, stores an empty one, so lookups dereference
// it without a check.
VuldoModRuntimeHostV01::VuldoModRuntimeHostV01() : snapshot_(std::make_shared<const VuldoModSnapshotV01>()) {}

// Scripts get their OnUnload while the host's members still exist.
VuldoModRuntimeHostV01::~VuldoModRuntimeHostV01() { UnloadScripts(false); }

bool VuldoModRuntimeHostV01::IsModEnabled(std::string_view mod_id) const {
  const auto& ids = user_config_.EnabledModIds;
  return std::any_of(ids.begin(), ids.end(),
                     [&](const std::string& id) { return EqualsIgnoreCase(id, mod_id); });
}

std::optional<VuldoModAssetOverrideV01> VuldoModRuntimeHostV01::TryGetAssetOverrideBytes(
    VuldoModDomainV01 domain, std::string_view asset_key) const {
  // Holding the snapshot keeps the found entry alive until it is copied out, even if another
  // snapshot is published meanwhile.
  const auto snapshot = Snapshot();
  const VuldoModAssetOverrideV01* found = snapshot->Overrides.FindAsset(domain, asset_key);
  if (found == nullptr) return std::nullopt;
  return *found;
}

std::string VuldoModRuntimeHostV01::GetUiString(std::string_view key, std::string_view fallback) const {
  return Snapshot()->Overrides.GetUiString(key, fallback);
}
double VuldoModRuntimeHostV01::GetRuleDouble(std::string_view key, double fallback) const {
  return Snapshot()->Overrides.GetRuleDouble(key, fallback);
}
std::int32_t VuldoModRuntimeHostV01::GetRuleInt(std::string_view key, std::int32_t fallback) const {
  return Snapshot()->Overrides.GetRuleInt(key, fallback);
}
bool VuldoModRuntimeHostV01::GetRuleBool(std::string_view key, bool fallback) const {
  return Snapshot()->Overrides.GetRuleBool(key, fallback);
}

// OnUnload runs before anything is dropped, so a script can still use its context. The bridges go
// last, because the scripts were given references to them in OnLoad.
void VuldoModRuntimeHostV01::UnloadScripts(bool log_failures) {
  for (const auto& script : loaded_scripts_) {
    try {
      script->OnUnload();
    } catch (const std::exception& error) {
      if (log_failures) log_.Append(std::string("UNLOAD_ERROR:") + error.what());
    }
  }
  loaded_scripts_.clear();
  events_.Clear();
  bridges_.clear();
}

// The log, the paths and the selection stay; callers set the new selection afterwards. Scripts
// unload first, so save data they write in OnUnload is cleared with the rest.
void VuldoModRuntimeHostV01::Reset() {
  UnloadScripts(true);
  discovered_.clear();
  active_mods_.clear();
  rejected_mods_.clear();
  diagnostics_.clear();
  snapshot_.store(std::make_shared<const VuldoModSnapshotV01>());
  ++generation_;
  save_data_.Clear();
}

void VuldoModRuntimeHostV01::InitializeFromDirectories(std::string_view mods_folder,
                                                       std::string_view config_path,
                                                       bool enable_all_by_default) {
  Reset();
  mods_directory_ = std::string(mods_folder);
  config_path_ = std::string(config_path);
  user_config_ = VuldoModCatalogV01::LoadOrCreateUserConfig(config_path_);
  discovered_ = VuldoModCatalogV01::Discover(mods_directory_);
  if (enable_all_by_default && user_config_.EnabledModIds.empty()) {
    for (const VuldoLoadedModPackageV01& package : discovered_) {
      // The check against the growing list keeps two packages whose ids differ only in case from
      // adding two entries. The filled list is not written to the file here.
      if (package.IsValid() && !IsModEnabled(package.Id()))
        user_config_.EnabledModIds.push_back(package.Id());
    }
  }
  ApplyCurrentSelection();
}

void VuldoModRuntimeHostV01::LoadPackagesDirectly(
    std::vector<VuldoLoadedModPackageV01> packages,
    const std::optional<std::vector<std::string>>& enabled_ids,
    const std::optional<std::vector<std::string>>& preferred_order) {
  Reset();
  discovered_ = std::move(packages);
  user_config_ = {};
  // An absent list enables every valid package, while a present but empty one enables none.
  if (enabled_ids) {
    user_config_.EnabledModIds = *enabled_ids;
  } else {
    for (const VuldoLoadedModPackageV01& package : discovered_) {
      if (package.IsValid() && !IsModEnabled(package.Id()))
        user_config_.EnabledModIds.push_back(package.Id());
    }
  }
  if (preferred_order) user_config_.LoadOrderIds = *preferred_order;
  ApplyCurrentSelection();
}

bool VuldoModRuntimeHostV01::ToggleModEnabled(std::string_view mod_id) {
  // Works on a copy and saves it before taking it over, so a failed save throws with the selection
  // and the active mods unchanged.
  VuldoModsUserConfigV01 config = user_config_;
  const auto found = FindId(config.EnabledModIds, mod_id);
  const bool was_absent = found == config.EnabledModIds.end();
  if (was_absent) {
    config.EnabledModIds.emplace_back(mod_id);
  } else {
    config.EnabledModIds.erase(found);
  }
  VuldoModCatalogV01::SaveUserConfig(config_path_, config);
  user_config_ = std::move(config);
  ApplyCurrentSelection();
  return was_absent;
}

bool VuldoModRuntimeHostV01::MoveModInLoadOrder(std::string_view mod_id, int delta) {
  VuldoModsUserConfigV01 config = user_config_;
  std::vector<std::string>& order = config.LoadOrderIds;
  // Ids missing from the order are appended first, in discovery order, so that every discovered
  // mod has a position to move from. On a false return this filled-in copy is dropped.
  for (const VuldoLoadedModPackageV01& package : discovered_) {
    if (FindId(order, package.Id()) == order.end()) order.push_back(package.Id());
  }
  const auto found = FindId(order, mod_id);
  if (found == order.end()) return false;
  const auto from = static_cast<std::ptrdiff_t>(found - order.begin());
  // The target is kept within the list, which holds at least the found id here. With A, B, C and A
  // moved by 5, from is 0 and to is 2; erasing leaves B, C and inserting at 2 gives B, C, A.
  const std::ptrdiff_t to =
      std::clamp<std::ptrdiff_t>(from + delta, 0, static_cast<std::ptrdiff_t>(order.size()) - 1);
  if (to == from) return false;
  std::string id = std::move(*found);
  order.erase(found);
  order.insert(order.begin() + to, std::move(id));
  VuldoModCatalogV01::SaveUserConfig(config_path_, config);
  user_config_ = std::move(config);
  ApplyCurrentSelection();
  return true;
}

// Old scripts unload first, while the snapshot and mod lists they ran with are still in place.
// Save data is not cleared here, unlike in Reset.
void VuldoModRuntimeHostV01::ApplyCurrentSelection() {
  UnloadScripts(false);
  const IgnoreCaseSet enabled(user_config_.EnabledModIds.begin(), user_config_.EnabledModIds.end());
  auto resolution = VuldoModLoadOrderResolverV01::Resolve(discovered_, enabled, user_config_.LoadOrderIds);
  active_mods_ = std::move(resolution.ActiveMods);
  rejected_mods_ = std::move(resolution.RejectedMods);
  diagnostics_ = std::move(resolution.Diagnostics);

  // Filled completely before it is published, since readers on other threads may take it at once.
  // Mods are added in load order, which lets a later one replace an earlier one's value.
  auto snapshot = std::make_shared<VuldoModSnapshotV01>();
  snapshot->HasActiveMods = !active_mods_.empty();
  snapshot->Patches = VuldoModPatcherV01(active_mods_);
  for (const VuldoLoadedModPackageV01& mod : active_mods_) snapshot->Overrides.Add(mod);
  snapshot_.store(std::move(snapshot));
  // Raised after the store, so whoever sees the new number also finds the new snapshot or a later
  // one.
  ++generation_;

  for (const VuldoLoadedModPackageV01& mod : active_mods_) {
    if (mod.ScriptAssemblyBytes && mod.Manifest.EntryType && !IsBlank(*mod.Manifest.EntryType))
      TryLoadScriptMod(mod);
  }
}

// Readers keep the snapshot they hold, as only a copy is changed. Load and store are two steps:
// two threads doing this at once would lose one change, so it belongs on the main thread. The
// generation is not raised.
void VuldoModRuntimeHostV01::ChangeSnapshot(const std::function<void(VuldoModSnapshotV01&)>& change) {
  auto copy = std::make_shared<VuldoModSnapshotV01>(*snapshot_.load());
  change(*copy);
  snapshot_.store(std::move(copy));
}

void VuldoModRuntimeHostV01::AddDiagnostic(std::string_view code, const VuldoLoadedModPackageV01& mod,
                                           std::string message) {
  diagnostics_.push_back({std::string(code), "ERROR", mod.Id(), std::move(message)});
}

void VuldoModRuntimeHostV01::TryLoadScriptMod(const VuldoLoadedModPackageV01& mod) {
  try {
    LoadEntryCode(mod);
  } catch (const std::exception& error) {
    AddDiagnostic("SCRIPT_LOAD_FAILED", mod, std::string("Mod script load failed safely: ") + error.what());
  }
}

void VuldoModRuntimeHostV01::LoadEntryObject(const VuldoLoadedModPackageV01& mod,
                                             std::unique_ptr<IVuldoModV01> entry) {
  RequireArgument(entry != nullptr, "entry");
  // The bridge lives behind a pointer, so its address holds when the list grows and the script may
  // keep the reference until it is unloaded.
  ModContextBridge& bridge = *bridges_.emplace_back(std::make_unique<ModContextBridge>(*this, mod));
  try {
    entry->OnLoad(bridge);
  } catch (const std::exception& error) {
    AddDiagnostic("SCRIPT_LOAD_FAILED", mod, std::string("Mod script load failed safely: ") + error.what());
    return;
  }
  // Only an entry whose OnLoad returned is listed, so OnUnload is not called for one whose load
  // failed.
  loaded_scripts_.push_back(std::move(entry));
}

bool VuldoModRuntimeHostV01::HasPatchesFor(VuldoModDomainV01 domain, std::string_view target_id) const {
  return Snapshot()->Patches.HasPatchesFor(domain, target_id);
}
bool VuldoModRuntimeHostV01::HasAnyPatchesInDomain(VuldoModDomainV01 domain) const {
  return Snapshot()->Patches.HasAnyPatchesInDomain(domain);
}
std::vector<std::string> VuldoModRuntimeHostV01::ListPatchedTargetIds(VuldoModDomainV01 domain) const {
  return Snapshot()->Patches.ListPatchedTargetIds(domain);
}
std::optional<json::Value> VuldoModRuntimeHostV01::ApplyDataPatchesToNode(
    VuldoModDomainV01 domain, std::string_view target_id, std::optional<json::Value> base) const {
  return Snapshot()->Patches.ApplyDataPatchesToNode(domain, target_id, std::move(base));
}
std::string VuldoModRuntimeHostV01::ApplyDocumentPatches(VuldoModDomainV01 domain, std::string_view target_id,
                                                         std::string_view raw) const {
  return Snapshot()->Patches.ApplyDocumentPatches(domain, target_id, raw);
}
std::string VuldoModRuntimeHostV01::ApplyRegistryRecordsPatches(
    VuldoModDomainV01 domain, std::string_view raw, std::string_view id_property,
    const std::optional<std::vector<std::string>>& required_keys) const {
  return Snapshot()->Patches.ApplyRegistryRecordsPatches(domain, raw, id_property, required_keys, log_);
}

VuldoModEventArgsV01 VuldoModRuntimeHostV01::DispatchEvent(
    VuldoModEventKindV01 kind, std::string_view subject_id,
    const std::function<void(VuldoModEventArgsV01&)>& configure) {
  return events_.Dispatch(kind, subject_id, configure, log_);
}

std::optional<VuldoModSaveEnvelopeV01> VuldoModRuntimeHostV01::CaptureSaveEnvelope() {
  if (active_mods_.empty() && save_data_.Empty()) return std::nullopt;
  // Handlers get their chance to store data before the capture reads it; the other way round,
  // their writes would miss this save.
  DispatchEvent(VuldoModEventKindV01::SaveWriting);
  return save_data_.Capture(active_mods_);
}

VuldoModSaveCompatibilityReportV01 VuldoModRuntimeHostV01::EvaluateSaveCompatibility(
    const std::optional<VuldoModSaveEnvelopeV01>& envelope) const {
  return VuldoModSaveCompatibilityV01::Evaluate(envelope, active_mods_);
}

void VuldoModRuntimeHostV01::RestoreSaveEnvelope(const std::optional<VuldoModSaveEnvelopeV01>& envelope,
                                                 bool strip_missing_mod_data) {
  // The store is filled first, so that SaveLoaded handlers read the restored data.
  save_data_.Restore(envelope, active_mods_, strip_missing_mod_data);
  DispatchEvent(VuldoModEventKindV01::SaveLoaded);
}

}  // namespace vuldo
