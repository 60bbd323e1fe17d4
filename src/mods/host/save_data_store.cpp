/*
 * Holds text values per mod in memory, moves them into and out of a save's envelope, and judges
 * such an envelope against the running mods. Set and TryGet work on `live_`, the one state here;
 * Capture copies it into an envelope beside the active mods' identities, and Restore refills it
 * from one. Evaluate reads only its two arguments, so it does not depend on whether Restore has
 * run.
 */
#include "mods/host/save_data_store.h"

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

void VuldoModSaveDataStoreV01::Set(std::string_view mod_id, std::string_view key, std::string_view value) {
  // Checked before `live_` changes, so a refused value leaves the old one in place. The limit is
  // on this one value: 4194304 bytes pass, 4194305 fail.
  RequireOperation(value.size() <= VuldoModApiAuthorityV01::MaxModDataBytesPerMod,
                   "Mod save payload exceeds limit.");
  auto found = live_.find(mod_id);
  if (found == live_.end())
    found = live_.emplace(std::string(mod_id), SortedIgnoreCaseMap<std::string>{}).first;
  found->second.insert_or_assign(std::string(key), value);
}

std::optional<std::string> VuldoModSaveDataStoreV01::TryGet(std::string_view mod_id,
                                                            std::string_view key) const {
  const auto mod = live_.find(mod_id);
  if (mod == live_.end()) return std::nullopt;
  const auto value = mod->second.find(key);
  if (value == mod->second.end()) return std::nullopt;
  return value->second;
}

std::optional<VuldoModSaveEnvelopeV01> VuldoModSaveDataStoreV01::Capture(
    const std::vector<VuldoLoadedModPackageV01>& active_mods) const {
  VuldoModSaveEnvelopeV01 envelope;
  for (const VuldoLoadedModPackageV01& mod : active_mods) {
    envelope.ActiveMods.push_back({mod.Id(), mod.Manifest.Version, mod.ContentSha256});
  }
  // Walks all live data, not just that of the active mods, so values restored for an inactive mod
  // are written out again rather than lost at the next save.
  for (const auto& [mod_id, values] : live_) {
    if (!values.empty()) envelope.ModData.emplace(mod_id, values);
  }
  if (envelope.IsZeroMod()) return std::nullopt;
  return envelope;
}

void VuldoModSaveDataStoreV01::Restore(const std::optional<VuldoModSaveEnvelopeV01>& envelope,
                                       const std::vector<VuldoLoadedModPackageV01>& active_mods,
                                       bool strip_missing) {
  // Cleared even when there is no envelope, so that values from the game played before do not
  // carry over.
  live_.clear();
  if (!envelope) return;
  IgnoreCaseSet active;
  for (const VuldoLoadedModPackageV01& mod : active_mods) active.insert(mod.Id());
  for (const auto& [mod_id, values] : envelope->ModData) {
    if (strip_missing && !active.contains(mod_id)) continue;
    live_.insert_or_assign(mod_id, values);
  }
}

namespace VuldoModSaveCompatibilityV01 {

VuldoModSaveCompatibilityReportV01 Evaluate(const std::optional<VuldoModSaveEnvelopeV01>& envelope,
                                            const std::vector<VuldoLoadedModPackageV01>& active_mods) {
  using enum VuldoModSaveCompatibilityKindV01;
  VuldoModSaveCompatibilityReportV01 report;
  if (!envelope || envelope->IsZeroMod()) {
    if (active_mods.empty()) {
      report.Summary = "Zero-mod save matches zero-mod runtime.";
    } else {
      report.Kind = ZeroModSaveWithActiveMods;
      report.Summary = fmt::format("Zero-mod save loading with {} active mod(s); baseline state preserved.",
                                   active_mods.size());
    }
    return report;
  }
  IgnoreCaseMap<const VuldoLoadedModPackageV01*> active;
  for (const VuldoLoadedModPackageV01& mod : active_mods) active.try_emplace(mod.Id(), &mod);
  // Each saved mod lands in at most one list: another version hides a changed hash, and a record
  // without a hash is not compared by content. Active mods that the save does not name go
  // unreported.
  for (const VuldoModSaveRecordV01& saved : envelope->ActiveMods) {
    const auto found = active.find(saved.Id);
    if (found == active.end()) {
      report.MissingModIds.push_back(saved.Id + "@" + saved.Version);
    } else if (!EqualsIgnoreCase(found->second->Manifest.Version, saved.Version)) {
      report.VersionMismatchDetails.push_back(
          fmt::format("{}: save={}, active={}", saved.Id, saved.Version, found->second->Manifest.Version));
    } else if (!saved.ContentSha256.empty() &&
               !EqualsIgnoreCase(saved.ContentSha256, found->second->ContentSha256)) {
      report.HashChangedModIds.push_back(saved.Id);
    }
  }
  // The lists all stay filled, but only the first non-empty one sets kind and summary: with one
  // mod missing and two at other versions, the kind is `MissingRequiredMods` and
  // `VersionMismatchDetails` still holds two entries.
  if (!report.MissingModIds.empty()) {
    report.Kind = MissingRequiredMods;
    report.Summary = "Missing mods required by save: " + Join(report.MissingModIds, ", ");
  } else if (!report.VersionMismatchDetails.empty()) {
    report.Kind = VersionMismatch;
    report.Summary = "Mod version mismatch: " + Join(report.VersionMismatchDetails, "; ");
  } else if (!report.HashChangedModIds.empty()) {
    report.Kind = ContentHashChanged;
    report.Summary = "Mod content changed since save: " + Join(report.HashChangedModIds, ", ");
  } else {
    report.Summary = fmt::format("All {} save mod(s) match active runtime.", envelope->ActiveMods.size());
  }
  return report;
}

}  // namespace VuldoModSaveCompatibilityV01
}  // namespace vuldo
