#include "compilers/rpg/global_rpg_compiler.h"

#include <algorithm>

#include "base/text/strings.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"

namespace vuldo::VuldoInProcessGlobalRpgCompilerV01 {
namespace {

namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;

// One build makes every document, and it reads and authenticates the same files for all of them.
std::vector<std::string> ReadFiles() {
  std::vector<std::string> files = {"KVD.EXE"};
  for (const SourceSpec& source : Sources) files.emplace_back(source.Name);
  return files;
}

}  // namespace

bool OwnsAsset(std::string_view asset_key) {
  if (IsBlank(asset_key) || !asset_key.starts_with(AssetPrefix)) return false;
  const std::string_view name = asset_key.substr(AssetPrefix.size());
  if (Contains(name, "/") || Contains(name, "\\")) return false;
  return std::find(ContractNames.begin(), ContractNames.end(), name) != ContractNames.end();
}

bool SupportsAsset(std::string_view asset_key) {
  return Dialogue::SupportsAsset(asset_key) || OwnsAsset(asset_key);
}

std::vector<VuldoCompilerKey> Keys() {
  std::vector<VuldoCompilerKey> keys;
  for (const std::string_view name : ContractNames)
    keys.push_back(
        {std::string(AssetPrefix) + std::string(name), std::string(GlobalRpgProducer), ReadFiles()});
  return keys;
}

}  // namespace vuldo::VuldoInProcessGlobalRpgCompilerV01
