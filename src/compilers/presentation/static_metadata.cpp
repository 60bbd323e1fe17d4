#include "compilers/presentation/static_metadata.h"

#include <fmt/format.h>

#include "base/text/strings.h"
#include "compilers/canonical_json.h"

namespace vuldo::VuldoInProcessPresentationStaticMetadataV01 {

std::string AssetKey(std::size_t index) { return fmt::format("{}{}.json", KeyPrefix, Documents.at(index)); }

bool SupportsAsset(std::string_view asset_key) {
  if (IsBlank(asset_key)) return false;
  std::string key = NormalizeCompilerKey(asset_key, {.Trim = false});
  while (key.starts_with('/')) key.erase(0, 1);
  for (std::size_t index = 0; index < Documents.size(); ++index)
    if (key == AssetKey(index)) return true;
  return false;
}

}  // namespace vuldo::VuldoInProcessPresentationStaticMetadataV01
