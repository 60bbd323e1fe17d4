/*
 * Builds the fixed names of the population documents' inputs and matches asset keys against the
 * contract paths, without reading a file or keeping state. Two token tables yield the humanoid
 * file names, and the compiler keys list those same names as their sources, so a changed token
 * alters both. A requested key is normalised before it is compared, so backslashes or another
 * letter case still find the document.
 */
#include "compilers/population/population_graph.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

constexpr std::array<std::string_view, 33> kFirstDirectionTokens = {
    "AXE",    "BARATT", "BARWLK", "BAXE",   "BMACE",  "BSWORD", "CHNATT", "CHNBOW", "CHNWLK",
    "LTRATT", "LTRBOW", "LTRWLK", "MACE",   "MAGATT", "MAGSPL", "MAGSTF", "MAGSWD", "MAGWLK",
    "MNKATT", "MNKKIC", "MNKWLK", "PAXE",   "PLTATT", "PLTBOW", "PLTWLK", "PMACE",  "PSHLD",
    "PSWORD", "SHIELD", "SWORD",  "UNAATT", "UNABOW", "UNAWLK"};
constexpr std::array<std::string_view, 7> kWalkTokens = {"BARWLK", "CHNWLK", "LTRWLK", "MAGWLK",
                                                         "MNKWLK", "PLTWLK", "UNAWLK"};

// Female pictures carry the prefix digit 1 and have no plate bodies or plate weapons.
bool FemaleHasToken(std::string_view token) { return !token.starts_with('P'); }

}  // namespace

std::string AnimationFamilyId(const CreatureSpec& creature) {
  return fmt::format("VULDO-ACTOR-ANIMATION-{}-V01", creature.Slug);
}

std::vector<std::string> HumanoidComponentFiles() {
  std::vector<std::string> files;
  for (const int sex : {0, 1}) {
    // Sex 0 takes all 33 tokens and sex 1 the 26 that do not start with P, 59 names from 01AXE.CFA
    // to 11UNAWLK.CFA; the walk loop below adds 13 for each of four directions, 111 in all.
    for (const std::string_view token : kFirstDirectionTokens)
      if (sex == 0 || FemaleHasToken(token)) files.push_back(fmt::format("{}1{}.CFA", sex, token));
    for (int direction = 2; direction <= 5; ++direction)
      for (const std::string_view token : kWalkTokens)
        if (sex == 0 || FemaleHasToken(token))
          files.push_back(fmt::format("{}{}{}.CFA", sex, direction, token));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string NormalizeKey(std::string_view asset_key) {
  std::string key = ReplaceAll(Trim(asset_key), "\\", "/");
  // In a key of slashes alone the search gives npos; the minimum turns that into the key's size,
  // so the erase leaves an empty key.
  key.erase(0, std::min(key.find_first_not_of('/'), key.size()));
  return key;
}

bool SupportsAsset(std::string_view asset_key) {
  const std::string key = NormalizeKey(asset_key);
  if (!StartsWithIgnoreCase(key, Prefix)) return false;
  const std::string_view path = std::string_view(key).substr(Prefix.size());
  return std::any_of(ContractRelativePaths.begin(), ContractRelativePaths.end(),
                     [&](std::string_view known) { return EqualsIgnoreCase(known, path); });
}

std::vector<VuldoCompilerKey> Keys() {
  std::vector<std::string> files = {std::string(ModuleFile), std::string(PaletteFile), std::string(RandFile)};
  for (std::string& name : HumanoidComponentFiles()) files.push_back(std::move(name));
  std::vector<VuldoCompilerKey> keys;
  // One build makes every document, so each key gets its own copy of the same 114 files, not just
  // those behind its own document.
  for (const std::string_view path : ContractRelativePaths)
    keys.push_back({fmt::format("{}{}", Prefix, path), std::string(GlobalRpgProducer), files});
  return keys;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
