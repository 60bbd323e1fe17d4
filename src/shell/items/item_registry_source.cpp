#include "shell/items/item_registry_source.h"

#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"

namespace vuldo {
namespace {

// The item registry is some hundred kilobytes; a larger file is not one of ours.
constexpr std::uint64_t MaximumRegistryBytes = 16ull << 20;

}  // namespace

VuldoItemPrismAdapterV01::RegistrySource ContentItemRegistrySource(VuldoContentContext& content) {
  return [&content](std::string_view resource_id) -> std::optional<std::string> {
    const std::string path = VuldoItemPrismAdapterV01::RelativePath(resource_id);
    try {
      const VuldoDirectContentRequestResultV01 asset =
          VuldoDirectContentRequestV01::RequireAsset(content, path);
      if (!std::filesystem::exists(asset.ArtifactPath)) return std::nullopt;
      return ReadFileText(asset.ArtifactPath, MaximumRegistryBytes);
    } catch (const Error& error) {
      // An unknown key is the content's way of saying it has no such registry.
      if (error.Kind() == ErrorKind::FileNotFound) return std::nullopt;
      throw;
    }
  };
}

}  // namespace vuldo
