// Data patches: the patches of the active mods by (domain, target id), and their application to JSON.
//
// Loaders of the game's JSON call this as they read their data. The patches are applied after the
// documents' digests were checked, so a patched document is outside input for whoever loads it: it must be
// read with the same bounds and checks as any mod file. With nothing to apply, text comes back byte for
// byte.
//
// Operations on a target's current value, which may be absent: `Merge` deep-merges the payload, `Replace`
// and `Add` take it, `Remove` leaves nothing. A `null` payload counts as absent; a missing payload fails,
// except for `Remove`, which never reads one. Immutable once built, so any thread may use it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "mods/host/mod_log.h"
#include "mods/package.h"

namespace vuldo {

class VuldoModPatcherV01 {
 public:
  VuldoModPatcherV01() = default;
  // Indexes the patches of each mod, in load order and in package order within a mod.
  explicit VuldoModPatcherV01(const std::vector<VuldoLoadedModPackageV01>& active_mods);

  bool HasPatchesFor(VuldoModDomainV01 domain, std::string_view target_id) const;
  bool HasAnyPatchesInDomain(VuldoModDomainV01 domain) const;
  // Upper case, in ordinal order.
  std::vector<std::string> ListPatchedTargetIds(VuldoModDomainV01 domain) const;

  // The base value with every patch of the target applied in order; nothing when the last leaves nothing.
  // A patch without a payload (other than `Remove`) is an invalid-data error.
  std::optional<json::Value> ApplyDataPatchesToNode(VuldoModDomainV01 domain, std::string_view target_id,
                                                    std::optional<json::Value> base) const;

  // A whole document patched as one target, written compact; the raw text when nothing applies or the
  // patches remove it. Malformed text or a patch without a payload reaches the caller.
  std::string ApplyDocumentPatches(VuldoModDomainV01 domain, std::string_view target_id,
                                   std::string_view raw) const;

  // Patches each element of the root's "records" array by its id property, and appends the records that
  // `Add` or `Replace` patches make, in ordinal order of their ids, when they hold every required key. Any
  // failure logs "REGISTRY_PATCH_FALLBACK:<domain>:<message>" and gives the raw text back.
  std::string ApplyRegistryRecordsPatches(VuldoModDomainV01 domain, std::string_view raw,
                                          std::string_view id_property,
                                          const std::optional<std::vector<std::string>>& required_keys,
                                          VuldoModLogV01& log) const;

  // A typed value patched through its camel-case JSON form; the type's empty value when the patches remove
  // it.
  template <class T>
  T ApplyDataOverride(VuldoModDomainV01 domain, std::string_view target_id, const T& base) const {
    if (!HasPatchesFor(domain, target_id)) return base;
    const auto patched =
        ApplyDataPatchesToNode(domain, target_id, json::Parse(json::Write(base, kTypedForm), kTypedRead));
    if (!patched) return T{};
    return json::FromTree<T>(*patched, kTypedRead);
  }

  // Not the standard merge patch: a null member removes, an object merges into an object, anything else is
  // copied whole, and a copied object keeps its null members.
  static std::optional<json::Value> DeepMerge(const std::optional<json::Value>& current,
                                              const std::optional<json::Value>& patch);

 private:
  static constexpr json::WriteOptions kTypedForm{.Indented = false,
                                                 .Names = json::KeyCase::Camel,
                                                 .Enums = json::EnumForm::Names,
                                                 .LineFeedAtEnd = false};
  static constexpr json::ReadOptions kTypedRead{.IgnoreCase = true, .Names = json::KeyCase::Camel};

  struct KeyLess {
    bool operator()(const std::pair<VuldoModDomainV01, std::string>& a,
                    const std::pair<VuldoModDomainV01, std::string>& b) const;
  };
  const std::vector<VuldoModDataPatchRecordV01>* Find(VuldoModDomainV01 domain,
                                                      std::string_view target_id) const;

  bool has_active_mods_ = false;
  std::map<std::pair<VuldoModDomainV01, std::string>, std::vector<VuldoModDataPatchRecordV01>, KeyLess>
      index_;
};

}  // namespace vuldo
