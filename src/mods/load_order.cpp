/*
 * Turns the discovered packages into an ordered list of active mods in three steps that share one
 * `Resolution`. Gathering picks one valid package per id, pruning removes mods until no remaining
 * one has an unmet dependency or a conflict, and ordering sorts the rest topologically. The steps
 * must run in this sequence, since a dependency may be discovered after the mod that needs it, and
 * the ordering only draws edges between surviving candidates.
 */
#include "mods/load_order.h"

#include <algorithm>
#include <climits>

#include <fmt/core.h>

#include "base/text/showable.h"
#include "base/text/strings.h"

namespace vuldo {
namespace VuldoModLoadOrderResolverV01 {
namespace {

// Puts mods that the preferred order does not name behind those it does.
constexpr std::int32_t kUnranked = INT32_MAX;

struct Resolution {
  VuldoModLoadOrderResolutionV01 Result;
  // Keyed by id, ignoring case; sorted so that every walk over it is in id order.
  SortedIgnoreCaseMap<const VuldoLoadedModPackageV01*> Candidates;

  // Only records the rejection; taking the mod out of `Candidates` is left to the caller.
  void Reject(const VuldoLoadedModPackageV01& package, std::string_view code, std::string message) {
    Result.Diagnostics.push_back({std::string(code), "ERROR", package.Id(), std::move(message)});
    Result.RejectedMods.push_back(package);
  }
};

void GatherCandidates(Resolution& r, const std::vector<VuldoLoadedModPackageV01>& discovered,
                      const std::optional<IgnoreCaseSet>& enabled_ids) {
  for (const VuldoLoadedModPackageV01& package : discovered) {
    const std::string id = package.Id();
    if (enabled_ids && !enabled_ids->contains(id)) continue;
    // Validity is tested before duplication, so a broken package does not take an id from a valid
    // one. Among valid packages with the same id, the first discovered wins.
    if (!package.IsValid()) {
      r.Result.RejectedMods.push_back(package);
      r.Result.Diagnostics.insert(r.Result.Diagnostics.end(), package.Diagnostics.begin(),
                                  package.Diagnostics.end());
    } else if (r.Candidates.contains(id)) {
      r.Reject(package, "DUPLICATE_MOD_ID",
               fmt::format("Duplicate mod id '{}' at '{}'.", id, package.SourcePath));
    } else {
      r.Candidates.emplace(id, &package);
    }
  }
}

// True when the mod was removed for one of its dependencies.
bool PruneForDependencies(Resolution& r, const std::string& id, const VuldoLoadedModPackageV01& mod) {
  for (const VuldoModDependencyV01& dependency : mod.Manifest.Dependencies) {
    const auto found = r.Candidates.find(dependency.Id);
    std::optional<std::string> message;
    if (found == r.Candidates.end()) {
      r.Reject(mod, "MISSING_DEPENDENCY",
               fmt::format("Mod '{}' requires missing/disabled dependency '{}' (>= {}).", id, dependency.Id,
                           dependency.MinVersion));
      return true;
    }
    const auto version = VuldoSemVerV01::TryParse(found->second->Manifest.Version);
    const auto minimum = VuldoSemVerV01::TryParse(dependency.MinVersion);
    // A version or minimum that does not parse leaves the whole range unchecked, the maximum
    // included; the dependency then only has to be present.
    if (!version || !minimum) continue;
    // A prerelease sorts below its release: for a minimum of 1.2.0, a found 1.2.0 passes and
    // 1.2.0-beta is rejected.
    if (version->CompareTo(*minimum) < 0) {
      r.Reject(mod, "DEPENDENCY_VERSION_MISMATCH",
               fmt::format("Mod '{}' requires '{}' >= {}, found {}.", id, dependency.Id, minimum->ToString(),
                           version->ToString()));
      return true;
    }
    if (dependency.MaxVersion && !IsBlank(*dependency.MaxVersion)) {
      const auto maximum = VuldoSemVerV01::TryParse(*dependency.MaxVersion);
      if (maximum && version->CompareTo(*maximum) > 0) {
        r.Reject(mod, "DEPENDENCY_VERSION_MISMATCH",
                 fmt::format("Mod '{}' requires '{}' <= {}, found {}.", id, dependency.Id,
                             maximum->ToString(), version->ToString()));
        return true;
      }
    }
  }
  return false;
}

bool PruneForConflicts(Resolution& r, const std::string& id, const VuldoLoadedModPackageV01& mod) {
  // Only the mod that declares the conflict is dropped. When two mods name each other, the first
  // in id order goes, and the other then finds no conflict.
  for (const std::string& conflict : mod.Manifest.Conflicts) {
    if (!r.Candidates.contains(conflict)) continue;
    r.Reject(mod, "CONFLICT_DETECTED", fmt::format("Mod '{}' conflicts with active mod '{}'.", id, conflict));
    return true;
  }
  return false;
}

void Prune(Resolution& r) {
  bool removed = true;
  // Each removal can break a mod already visited, so passes repeat until one removes nothing. If a
  // needs b and b needs an absent c, the first pass keeps a and drops b, the second drops a, and
  // the third ends the loop.
  while (removed) {
    removed = false;
    std::vector<std::string> snapshot;
    // The ids are copied because erasing from the map while walking it would invalidate the
    // iterator.
    for (const auto& [id, package] : r.Candidates) snapshot.push_back(id);
    for (const std::string& id : snapshot) {
      const auto found = r.Candidates.find(id);
      if (found == r.Candidates.end()) continue;
      const VuldoLoadedModPackageV01& mod = *found->second;
      if (PruneForDependencies(r, id, mod) || PruneForConflicts(r, id, mod)) {
        r.Candidates.erase(id);
        removed = true;
      }
    }
  }
}

void Order(Resolution& r, const std::optional<std::vector<std::string>>& preferred_order) {
  IgnoreCaseMap<std::int32_t> rank;
  if (preferred_order) {
    for (std::size_t i = 0; i < preferred_order->size(); ++i) {
      // An id listed twice keeps its first, better rank.
      rank.try_emplace((*preferred_order)[i], static_cast<std::int32_t>(i));
    }
  }
  const auto rank_of = [&](const std::string& id) {
    const auto found = rank.find(id);
    return found == rank.end() ? kUnranked : found->second;
  };

  SortedIgnoreCaseMap<std::vector<std::string>> successors;
  SortedIgnoreCaseMap<int> in_degree;
  for (const auto& [id, package] : r.Candidates) {
    // Gives every candidate an entry, even without edges, so the unchecked `find` calls below
    // cannot miss.
    successors[id];
    in_degree[id];
  }
  const auto edge = [&](const std::string& from, const std::string& to) {
    if (EqualsIgnoreCase(from, to) || !r.Candidates.contains(from) || !r.Candidates.contains(to)) return;
    std::vector<std::string>& after = successors.find(from)->second;
    if (std::any_of(after.begin(), after.end(),
                    [&](const std::string& s) { return EqualsIgnoreCase(s, to); })) {
      return;
    }
    // Stores the candidate's own spelling of the id, not the one in the manifest that named it.
    after.push_back(r.Candidates.find(to)->first);
    ++in_degree.find(to)->second;
  };
  for (const auto& [id, package] : r.Candidates) {
    const VuldoModManifestV01& manifest = package->Manifest;
    for (const VuldoModDependencyV01& dependency : manifest.Dependencies) edge(dependency.Id, id);
    for (const std::string& before : manifest.LoadAfter) edge(before, id);
    for (const std::string& after : manifest.LoadBefore) edge(id, after);
  }

  std::vector<std::string> ready;
  for (const auto& [id, degree] : in_degree) {
    if (degree == 0) ready.push_back(id);
  }
  IgnoreCaseSet ordered;
  while (!ready.empty()) {
    // Sorted again each turn, because a mod just freed may outrank those waiting. With the
    // preferred order c, a, b and c depending on a, the result is a, c, b.
    std::stable_sort(ready.begin(), ready.end(), [&](const std::string& a, const std::string& b) {
      const std::int32_t rank_a = rank_of(a), rank_b = rank_of(b);
      return rank_a != rank_b ? rank_a < rank_b : CompareIgnoreCase(a, b) < 0;
    });
    const std::string id = ready.front();
    ready.erase(ready.begin());
    r.Result.ActiveMods.push_back(*r.Candidates.find(id)->second);
    ordered.insert(id);
    for (const std::string& next : successors.find(id)->second) {
      if (--in_degree.find(next)->second == 0) ready.push_back(next);
    }
  }
  // What is left never reached degree zero: it is on a cycle or behind one. If a and b wait for
  // each other and c loads after a, all three are rejected.
  for (const auto& [id, package] : r.Candidates) {
    if (ordered.contains(id)) continue;
    r.Reject(*package, "DEPENDENCY_CYCLE",
             fmt::format("Mod '{}' participates in a dependency/load-order cycle and was rejected.", id));
  }
}

}  // namespace

VuldoModLoadOrderResolutionV01 Resolve(const std::vector<VuldoLoadedModPackageV01>& discovered,
                                       const std::optional<IgnoreCaseSet>& enabled_ids,
                                       const std::optional<std::vector<std::string>>& preferred_order) {
  Resolution r;
  GatherCandidates(r, discovered, enabled_ids);
  Prune(r);
  Order(r, preferred_order);
  return std::move(r.Result);
}

}  // namespace VuldoModLoadOrderResolverV01
}  // namespace vuldo
