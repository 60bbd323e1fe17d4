// The mod host: the one place where the rest of the game meets mods.
//
// The shell owns one host and hands it, or a callback over it, to whoever needs mods: the rules and quest
// loaders (patches), the HUD and dialogue (strings, textures and events) and the save writer and loader (the
// envelope). Every consumer asks `HasActiveMods` first and skips all mod work when it is false.
//
// The host itself runs on the main thread. The overrides and the patch index are published as an immutable
// snapshot, which any thread may take and use; the mod log is safe from any thread. Each application of the
// selection, and each reset, raises `SelectionGeneration`, so that registries loaded before can be loaded
// again.
//
// A failure of the file system while the mods folder is read or the selection saved reaches the caller;
// the host then holds what it held before the call (after a failed initialisation: nothing discovered).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/events.h"
#include "mods/host/event_bus.h"
#include "mods/host/mod_log.h"
#include "mods/host/override_tables.h"
#include "mods/host/patcher.h"
#include "mods/host/save_data_store.h"
#include "mods/load_order.h"
#include "mods/user_config.h"

namespace vuldo {

// What the active mods change, as one value that never changes once published.
struct VuldoModSnapshotV01 {
  bool HasActiveMods = false;
  VuldoModOverrideTablesV01 Overrides;
  VuldoModPatcherV01 Patches;
};

class VuldoModRuntimeHostV01 {
 public:
  VuldoModRuntimeHostV01();
  ~VuldoModRuntimeHostV01();
  VuldoModRuntimeHostV01(const VuldoModRuntimeHostV01&) = delete;
  VuldoModRuntimeHostV01& operator=(const VuldoModRuntimeHostV01&) = delete;

  // Queries.
  bool HasActiveMods() const { return !active_mods_.empty(); }
  const std::vector<VuldoLoadedModPackageV01>& DiscoveredMods() const { return discovered_; }
  const std::vector<VuldoLoadedModPackageV01>& ActiveMods() const { return active_mods_; }
  const std::vector<VuldoLoadedModPackageV01>& RejectedMods() const { return rejected_mods_; }
  // The resolver's, then those of script loading.
  const std::vector<VuldoModDiagnosticV01>& Diagnostics() const { return diagnostics_; }
  std::vector<std::string> ModLogs() const { return log_.Lines(); }
  const std::string& ModsDirectory() const { return mods_directory_; }
  const std::string& ConfigPath() const { return config_path_; }
  const VuldoModsUserConfigV01& UserConfig() const { return user_config_; }
  bool IsModEnabled(std::string_view mod_id) const;
  std::uint64_t SelectionGeneration() const { return generation_.load(); }
  std::shared_ptr<const VuldoModSnapshotV01> Snapshot() const { return snapshot_.load(); }

  // Found, the bytes and the supplying mod; `Textures` and `Audio` only.
  std::optional<VuldoModAssetOverrideV01> TryGetAssetOverrideBytes(VuldoModDomainV01 domain,
                                                                   std::string_view asset_key) const;
  std::string GetUiString(std::string_view key, std::string_view fallback) const;
  double GetRuleDouble(std::string_view key, double fallback) const;
  std::int32_t GetRuleInt(std::string_view key, std::int32_t fallback) const;
  bool GetRuleBool(std::string_view key, bool fallback) const;

  // Commands.
  // Reads the folder's packages and the selection file, then applies it. With `enable_all_by_default` and
  // nothing enabled, every valid package is enabled for this run only.
  void InitializeFromDirectories(std::string_view mods_folder, std::string_view config_path,
                                 bool enable_all_by_default);
  // The same from packages already read, with a selection kept in memory only.
  void LoadPackagesDirectly(std::vector<VuldoLoadedModPackageV01> packages,
                            const std::optional<std::vector<std::string>>& enabled_ids,
                            const std::optional<std::vector<std::string>>& preferred_order);
  // Whether the mod is enabled afterwards. Saves and applies the selection.
  bool ToggleModEnabled(std::string_view mod_id);
  // Whether the order changed. Saves and applies the selection when it did.
  bool MoveModInLoadOrder(std::string_view mod_id, int delta);

  // Patches, through the current snapshot (patcher.h).
  bool HasPatchesFor(VuldoModDomainV01 domain, std::string_view target_id) const;
  bool HasAnyPatchesInDomain(VuldoModDomainV01 domain) const;
  std::vector<std::string> ListPatchedTargetIds(VuldoModDomainV01 domain) const;
  std::optional<json::Value> ApplyDataPatchesToNode(VuldoModDomainV01 domain, std::string_view target_id,
                                                    std::optional<json::Value> base) const;
  std::string ApplyDocumentPatches(VuldoModDomainV01 domain, std::string_view target_id,
                                   std::string_view raw) const;
  std::string ApplyRegistryRecordsPatches(VuldoModDomainV01 domain, std::string_view raw,
                                          std::string_view id_property,
                                          const std::optional<std::vector<std::string>>& required_keys) const;
  template <class T>
  T ApplyDataOverride(VuldoModDomainV01 domain, std::string_view target_id, const T& base) const {
    return Snapshot()->Patches.ApplyDataOverride(domain, target_id, base);
  }

  // Events (events.h).
  VuldoModEventArgsV01 DispatchEvent(VuldoModEventKindV01 kind, std::string_view subject_id = {},
                                     const std::function<void(VuldoModEventArgsV01&)>& configure = {});

  // The save envelope (save_envelope.h). Capture raises `SaveWriting` first, restore `SaveLoaded` after.
  std::optional<VuldoModSaveEnvelopeV01> CaptureSaveEnvelope();
  VuldoModSaveCompatibilityReportV01 EvaluateSaveCompatibility(
      const std::optional<VuldoModSaveEnvelopeV01>& envelope) const;
  void RestoreSaveEnvelope(const std::optional<VuldoModSaveEnvelopeV01>& envelope,
                           bool strip_missing_mod_data);

  // Script mods. Loading code from a package is not offered: every script mod ends with
  // "SCRIPT_LOAD_FAILED" and keeps its data content. An entry object made in the process is loaded here:
  // it gets `OnLoad` with a context for the mod, and joins the loaded scripts when that returns.
  void LoadEntryObject(const VuldoLoadedModPackageV01& mod, std::unique_ptr<IVuldoModV01> entry);

 private:
  class ModContextBridge;

  void Reset();
  void ApplyCurrentSelection();
  void TryLoadScriptMod(const VuldoLoadedModPackageV01& mod);
  void UnloadScripts(bool log_failures);
  void AddDiagnostic(std::string_view code, const VuldoLoadedModPackageV01& mod, std::string message);
  // Publishes a copy of the snapshot changed by `change`.
  void ChangeSnapshot(const std::function<void(VuldoModSnapshotV01&)>& change);

  std::vector<VuldoLoadedModPackageV01> discovered_;
  std::vector<VuldoLoadedModPackageV01> active_mods_;
  std::vector<VuldoLoadedModPackageV01> rejected_mods_;
  std::vector<VuldoModDiagnosticV01> diagnostics_;
  std::atomic<std::shared_ptr<const VuldoModSnapshotV01>> snapshot_;
  VuldoModEventBusV01 events_;
  std::vector<std::unique_ptr<IVuldoModV01>> loaded_scripts_;
  std::vector<std::unique_ptr<ModContextBridge>> bridges_;
  VuldoModSaveDataStoreV01 save_data_;
  mutable VuldoModLogV01 log_;
  std::string mods_directory_;
  std::string config_path_;
  VuldoModsUserConfigV01 user_config_;
  std::atomic<std::uint64_t> generation_ = 0;
};

}  // namespace vuldo
