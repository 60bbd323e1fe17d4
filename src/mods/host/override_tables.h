// The overrides of the active mods: replacement textures and sounds, rule values and interface strings.
//
// Built in load order, so a later mod replaces an earlier one's entry of the same key; keys ignore case.
// Lookups of unknown keys give the caller's fallback and never fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/case.h"
#include "mods/package.h"

namespace vuldo {

struct VuldoModAssetOverrideV01 {
  VuldoModBytesV01 Bytes;
  // The mod that supplied them.
  std::string ModId;
};

class VuldoModOverrideTablesV01 {
 public:
  void Add(const VuldoLoadedModPackageV01& mod);
  void SetRule(std::string_view key, std::string_view value) {
    rules_.insert_or_assign(std::string(key), value);
  }
  void SetUiString(std::string_view key, std::string_view value) {
    ui_strings_.insert_or_assign(std::string(key), value);
  }

  // `Textures` looks among textures, `Audio` among sounds; any other domain finds nothing.
  const VuldoModAssetOverrideV01* FindAsset(VuldoModDomainV01 domain, std::string_view key) const;
  std::string GetUiString(std::string_view key, std::string_view fallback) const;
  // Invariant number rules with surrounding blanks; a value that does not parse gives the fallback.
  double GetRuleDouble(std::string_view key, double fallback) const;
  std::int32_t GetRuleInt(std::string_view key, std::int32_t fallback) const;
  // "true" or "false" in any case.
  bool GetRuleBool(std::string_view key, bool fallback) const;

 private:
  const std::string* Rule(std::string_view key) const;

  SortedIgnoreCaseMap<VuldoModAssetOverrideV01> textures_;
  SortedIgnoreCaseMap<VuldoModAssetOverrideV01> sounds_;
  SortedIgnoreCaseMap<std::string> rules_;
  SortedIgnoreCaseMap<std::string> ui_strings_;
};

}  // namespace vuldo
