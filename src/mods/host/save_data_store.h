// The mods' live save data, and the judging of a save's envelope against the active mods.
//
// The data is replaced by every restore, extended by script mods, kept when the selection is applied
// again and dropped when the host is reset.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/package.h"
#include "mods/save_envelope.h"

namespace vuldo {

class VuldoModSaveDataStoreV01 {
 public:
  // A value over 4 MiB of UTF-8 is an invalid-operation error "Mod save payload exceeds limit.".
  void Set(std::string_view mod_id, std::string_view key, std::string_view value);
  std::optional<std::string> TryGet(std::string_view mod_id, std::string_view key) const;
  bool Empty() const { return live_.empty(); }
  void Clear() { live_.clear(); }

  // The records of the active mods and every mod's values; nothing when both are empty.
  std::optional<VuldoModSaveEnvelopeV01> Capture(
      const std::vector<VuldoLoadedModPackageV01>& active_mods) const;
  // Replaces the live data with the envelope's, leaving out inactive mods when `strip_missing` is set.
  void Restore(const std::optional<VuldoModSaveEnvelopeV01>& envelope,
               const std::vector<VuldoLoadedModPackageV01>& active_mods, bool strip_missing);

 private:
  VuldoModSaveDataV01 live_;
};

namespace VuldoModSaveCompatibilityV01 {

// Advice, never a failure: the first of missing mods, other versions and changed content decides.
VuldoModSaveCompatibilityReportV01 Evaluate(const std::optional<VuldoModSaveEnvelopeV01>& envelope,
                                            const std::vector<VuldoLoadedModPackageV01>& active_mods);

}  // namespace VuldoModSaveCompatibilityV01
}  // namespace vuldo
