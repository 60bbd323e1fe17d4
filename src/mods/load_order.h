// Which enabled mods become active, and in which order.
//
// A pure function of its inputs. Invalid packages, repeated ids, missing or out-of-range dependencies,
// conflicts and cycles are dropped with one diagnostic each; the rest are ordered so that every dependency
// and every load-after or load-before wish holds, ties going to the player's order and then to the id
// ignoring case. Later mods win every override, and their patches apply after earlier ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text/case.h"
#include "mods/package.h"

namespace vuldo {

struct VuldoModLoadOrderResolutionV01 {
  // In load order.
  std::vector<VuldoLoadedModPackageV01> ActiveMods;
  // Enabled mods that were dropped, in the order they were dropped.
  std::vector<VuldoLoadedModPackageV01> RejectedMods;
  // Every reason in the order found: an invalid package's own diagnostics, then the resolver's.
  std::vector<VuldoModDiagnosticV01> Diagnostics;

  bool HasErrors() const { return AnyModErrors(Diagnostics); }
};

namespace VuldoModLoadOrderResolverV01 {

// No enabled set enables every package; no preferred order is no preference.
VuldoModLoadOrderResolutionV01 Resolve(const std::vector<VuldoLoadedModPackageV01>& discovered,
                                       const std::optional<IgnoreCaseSet>& enabled_ids,
                                       const std::optional<std::vector<std::string>>& preferred_order);

}  // namespace VuldoModLoadOrderResolverV01
}  // namespace vuldo
